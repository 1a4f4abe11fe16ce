// The user's identity: the user from USER, else LOGNAME, else the password
// database entry of the real user ID; the host from HOSTNAME, else the
// system's host name. A part no source gives keeps "???".
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform.h"
#include "layout_write.h"

namespace {

// Copies a value cut to the field; an empty value counts as none.
bool CopyValue(const char* v, char* field, size_t size) {
  if (!v || !*v) return false;
  size_t n = strnlen(v, size - 1);
  memcpy(field, v, n);
  field[n] = '\0';
  return true;
}

bool CopyEnv(const char* name, char* field, size_t size) { return CopyValue(getenv(name), field, size); }

bool CopyAccountName(char* field, size_t size) {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 4096);
  struct passwd entry, *found = nullptr;
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found) return false;
  return CopyValue(found->pw_name, field, size);
}

bool CopyHostName(char* field, size_t size) {
  char host[256];
  if (gethostname(host, sizeof host) != 0) return false;
  host[sizeof host - 1] = '\0';
  return CopyValue(host, field, size);
}

}  // namespace

void GetName() {
  if (!CopyEnv("USER", Lay.UserID, sizeof Lay.UserID) && !CopyEnv("LOGNAME", Lay.UserID, sizeof Lay.UserID))
    CopyAccountName(Lay.UserID, sizeof Lay.UserID);
  if (!CopyEnv("HOSTNAME", Lay.Host, sizeof Lay.Host)) CopyHostName(Lay.Host, sizeof Lay.Host);
}
