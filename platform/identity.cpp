// The user's identity: user and host names from the environment.
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

bool CopyEnv(const char* name, char* field, size_t size) {
  const char* v = getenv(name);
  if (!v || !*v) return false;
  strncpy(field, v, size - 1);
  field[size - 1] = '\0';
  return true;
}

}  // namespace

void GetName() {
  if (CopyEnv("USER", Cfg.UserID, sizeof Cfg.UserID)) {
    CopyEnv("HOSTNAME", Cfg.Host, sizeof Cfg.Host);
  } else if (CopyEnv("USERNAME", Cfg.UserID, sizeof Cfg.UserID)) {
    CopyEnv("USERDOMAIN", Cfg.Host, sizeof Cfg.Host);
  } else {
    CopyEnv("USERID", Cfg.UserID, sizeof Cfg.UserID);
  }
}
