// Temporary files: made by mkstemp in $TMPDIR (default /tmp) under a name
// no other run can have, and unlinked at once, so that they can never
// follow a planted link or be left behind, however the run ends.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform.h"

int MakeTempFile(const char* stem, char* name, size_t size) {
  const char* dir = getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  size_t len = strlen(dir);
  while (len > 1 && dir[len - 1] == '/') --len;
  int n = snprintf(name, size, "%.*s/%s.XXXXXX", static_cast<int>(len), dir, stem);
  if (n < 0 || static_cast<size_t>(n) + 1 >= size) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = mkostemp(name, O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    memcpy(name + n - 6, "XXXXXX", 6);  // the name as asked for
    errno = err;
    return -1;
  }
  unlink(name);
  return fd;
}
