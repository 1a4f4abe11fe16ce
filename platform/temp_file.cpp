// Temporary files: made by mkstemp in $TMPDIR (default /tmp) under a name
// no other run can have, and unlinked at once, so that they can never
// follow a planted link or be left behind, however the run ends.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform.h"

int MakeTempFile(const char* stem, std::string* name) {
  const char* dir = getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  size_t len = strlen(dir);
  while (len > 1 && dir[len - 1] == '/') --len;
  // A directory of any length: one the system cannot take fails as it says.
  std::string& path = *name;
  path.assign(dir, len);
  path += '/';
  path += stem;
  path += ".XXXXXX";
  int fd = mkostemp(&path[0], O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    path.replace(path.size() - 6, 6, "XXXXXX");  // the name as asked for
    errno = err;
    return -1;
  }
  unlink(path.c_str());
  return fd;
}
