// The user's identity: user and host names from the environment of the
// common network clients, or the host name from a network client's
// start-up file.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform.h"

namespace {

// An empty value counts as unset; values are cut to the field.
bool CopyEnv(const char* name, char* field, size_t size) {
  const char* v = getenv(name);
  if (!v || !*v) return false;
  strncpy(field, v, size - 1);
  field[size - 1] = '\0';
  return true;
}

const char* Env(const char* name) {
  const char* v = getenv(name);
  return v && *v ? v : nullptr;
}

// Takes the host name from every "NET START RDR <host>" line of the file.
void ReadStartupFile(const std::string& path) {
  FILE* fp = fopen(path.c_str(), "r");
  if (!fp) return;
  char line[260];  // lines are read in pieces of at most 259 characters
  while (fgets(line, sizeof line, fp)) {
    for (char* p = line; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    if (strncmp(line, "NET START RDR", 13) != 0 || line[13] == '\0') continue;
    // The character after the command is skipped; the name runs to the
    // first blank or the end of the line (a DOS file ends it with "\r\n").
    const char* name = line + 14;
    size_t len = strcspn(name, " \t\r\n");
    if (len == 0) continue;  // no name: keep what we have
    if (len > sizeof Cfg.Host - 1) len = sizeof Cfg.Host - 1;
    memcpy(Cfg.Host, name, len);
    Cfg.Host[len] = '\0';
  }
  fclose(fp);
}

}  // namespace

void GetName() {
  if (CopyEnv("USER", Cfg.UserID, sizeof Cfg.UserID)) {
    CopyEnv("HOSTNAME", Cfg.Host, sizeof Cfg.Host);
    return;
  }
  if (CopyEnv("USERNAME", Cfg.UserID, sizeof Cfg.UserID)) {
    CopyEnv("USERDOMAIN", Cfg.Host, sizeof Cfg.Host);
    return;
  }
  CopyEnv("USERID", Cfg.UserID, sizeof Cfg.UserID);
  // The network client's start-up file: in the NFSPATH directory, else in
  // the NFS directory of the file system NFSDRIVE names (where that drive
  // is mounted here). There is no drive C: to fall back on.
  if (const char* dir = Env("NFSPATH"))
    ReadStartupFile(std::string(dir) + "/NETWORK.BAT");
  else if (const char* drive = Env("NFSDRIVE"))
    ReadStartupFile(std::string(drive) + "/NFS/NETWORK.BAT");
}
