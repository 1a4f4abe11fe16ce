// A named output file: the document is written under a temporary name in
// the same directory and renamed over the name once it is complete, so
// that a run that fails or is interrupted never leaves half a document
// under the name, nor loses the file that had it before.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio_ext.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pending_output.h"
#include "platform.h"

namespace {

// The name the document takes when complete (a link's target, resolved).
std::string FinalPath;
bool Replaces = false;  // an earlier file of the name is replaced

// Writes the named file itself: a device, a FIFO, or a file where no
// temporary file can be made beside it. A regular file is emptied if the
// run fails, since what it held before is gone already.
FILE* OpenInPlace(const char* name) {
  FILE* fp = fopen(name, "wb");
  if (!fp) return nullptr;
  struct stat st;
  bool regular = fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode);
  EndSignalsBlocked blocked;
  Pending.EmptyFd = regular ? fileno(fp) : -1;
  SetInterruptNote(regular ? ": the output file was emptied" : ": the document is not complete");
  return fp;
}

// The permissions a new file gets: those the umask leaves of 0666.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FILE* OpenOutputFile(const char* name) {
  std::string target = name;
  struct stat st;
  bool exists = lstat(name, &st) == 0;
  if (!exists && errno != ENOENT) return OpenInPlace(name);
  if (exists && S_ISLNK(st.st_mode)) {
    char* real = realpath(name, nullptr);  // a dangling link is written through
    bool regular = real && stat(real, &st) == 0 && S_ISREG(st.st_mode);
    if (regular) target = real;
    free(real);
    if (!regular) return OpenInPlace(name);
  } else if (exists && !S_ISREG(st.st_mode)) {
    return OpenInPlace(name);
  }
  // Replacing a file one may not write is refused, as opening it would be.
  if (exists && access(target.c_str(), W_OK) != 0) return nullptr;
  // Another user's file that one may write keeps its owner, which only
  // root could give a new file (nor may a file in a sticky directory such
  // as /tmp be replaced by another user).
  if (exists && st.st_uid != geteuid() && geteuid() != 0) return OpenInPlace(target.c_str());
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // A hidden name, which no plain wildcard picks up as an input; a long
  // name would pass the file system's limit with the suffix.
  std::string temp = dir + "." + (base.size() <= 200 ? base : std::string("zebo")) + ".XXXXXX";
  if (temp.size() >= sizeof Pending.TempPath) return OpenInPlace(name);
  EndSignalsBlocked blocked;  // no signal between making the file and noting it
  char path[sizeof Pending.TempPath];
  memcpy(path, temp.c_str(), temp.size() + 1);
  int fd = mkostemp(path, O_CLOEXEC);
  if (fd < 0) return OpenInPlace(name);
  fchmod(fd, exists ? (st.st_mode & 0777) : NewFileMode());
  if (exists && fchown(fd, st.st_uid, st.st_gid) != 0) {
    // a user cannot give the file away: it is the user's, as a new one is
  }
  FILE* fp = fdopen(fd, "wb");
  if (!fp) {
    int err = errno;
    close(fd);
    unlink(path);
    errno = err;
    return nullptr;
  }
  memcpy(Pending.TempPath, path, sizeof path);
  Pending.bTemp = 1;
  FinalPath = target;
  Replaces = exists;
  SetInterruptNote(exists ? ": the output file was left as it was" : ": the output file was not written");
  return fp;
}

bool CommitOutputFile() {
  if (!Pending.bTemp) return true;
  EndSignalsBlocked blocked;
  if (rename(Pending.TempPath, FinalPath.c_str()) != 0) return false;
  Pending.bTemp = 0;
  SetInterruptNote("");
  return true;
}

const char* PendingOutputPath() { return Pending.bTemp ? Pending.TempPath : nullptr; }

bool OutputReplacesFile() { return Pending.bTemp && Replaces; }

void AbandonOutput(FILE* fp) {
  EndSignalsBlocked blocked;
  if (fp && Pending.EmptyFd >= 0 && fileno(fp) == Pending.EmptyFd) {
    __fpurge(fp);  // what waits in the buffer would be written after the emptying
    if (ftruncate(Pending.EmptyFd, 0) != 0) {
      // the file may not be shortened (a full disk shortens it anyway)
    }
  }
  Pending.EmptyFd = -1;
  if (fp && fp != stdout) fclose(fp);
  if (Pending.bTemp) unlink(Pending.TempPath);
  Pending.bTemp = 0;
  ResetSpooler();  // a print job not handed over is dropped with its file
  SetInterruptNote("");
}

void ResetOutputFile() {
  if (Pending.bTemp) unlink(Pending.TempPath);
  Pending.bTemp = 0;
  Pending.EmptyFd = -1;
  FinalPath.clear();
  ResetSpooler();
}
