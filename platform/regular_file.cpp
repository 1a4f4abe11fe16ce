// Opening a file that must be a regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform.h"

// Anything but a regular file (a directory, a FIFO, a device) counts as not
// there: reading it could fail, block or never end. The descriptor is
// opened without blocking, so a FIFO without a writer does not hang here.
FILE* OpenRegular(const char* path, bool* irregular) {
  if (irregular) *irregular = false;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (irregular) *irregular = true;
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}
