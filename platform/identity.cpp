// The user's identity: the user from USER, else LOGNAME, else the password
// database entry of the real user ID; the host from HOSTNAME, else the
// system's host name. A part no source gives keeps "???".
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform.h"
#include "layout_write.h"

namespace {

// Takes a value whole; an empty value counts as none.
bool CopyValue(const char* v, std::string& field) {
  if (!v || !*v) return false;
  field = v;
  return true;
}

bool CopyEnv(const char* name, std::string& field) { return CopyValue(getenv(name), field); }

bool CopyAccountName(std::string& field) {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 4096);
  struct passwd entry, *found = nullptr;
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found) return false;
  return CopyValue(found->pw_name, field);
}

bool CopyHostName(std::string& field) {
  char host[256];  // more than any host name the system allows (HOST_NAME_MAX)
  if (gethostname(host, sizeof host) != 0) return false;
  host[sizeof host - 1] = '\0';
  return CopyValue(host, field);
}

}  // namespace

void GetName() {
  if (!CopyEnv("USER", Lay.UserID) && !CopyEnv("LOGNAME", Lay.UserID)) CopyAccountName(Lay.UserID);
  if (!CopyEnv("HOSTNAME", Lay.Host)) CopyHostName(Lay.Host);
}
