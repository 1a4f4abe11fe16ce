// Wildcard file search and the program's origin directory.
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform.h"

PlatformState Plat;

namespace {

// The matches of the current pattern, in the order glob returns them.
glob_t Found;
bool FoundValid = false;
size_t FoundNext = 0;

// Fills the found-file record from path when it is a regular file.
bool TakeFile(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FoundFile& f = Job.FndFile;
  f.fname = path;
  struct tm tmv = {};
  time_t mtime = st.st_mtime;
  if (!localtime_r(&mtime, &tmv)) tmv = {};
  SetFoundTime(tmv);
  f.fsize = static_cast<int64_t>(st.st_size);
  return true;
}

int NextMatch() {
  while (FoundValid && FoundNext < Found.gl_pathc)
    if (TakeFile(Found.gl_pathv[FoundNext++])) return 1;
  return 0;
}

}  // namespace

void SetFoundTime(const struct tm& t) {
  FoundFile& f = Job.FndFile;
  f.fsecs = static_cast<uint16_t>(t.tm_sec);
  f.fmins = static_cast<uint16_t>(t.tm_min);
  f.fhour = static_cast<uint16_t>(t.tm_hour);
  f.fday = static_cast<uint16_t>(t.tm_mday);
  f.fmonth = static_cast<uint16_t>(t.tm_mon + 1);
  f.fyear = static_cast<uint16_t>(t.tm_year + 1900);
}

void ResetFileSearch() {
  if (FoundValid) globfree(&Found);
  FoundValid = false;
  FoundNext = 0;
}

int MyFindFirst(const char* pattern) {
  ResetFileSearch();
  // The directory part as typed, up to its last "/"; found names keep it.
  const char* slash = strrchr(pattern, '/');
  size_t dirlen = slash ? static_cast<size_t>(slash - pattern + 1) : 0;
  Plat.DirPath.assign(pattern, dirlen);
  if (glob(pattern, 0, nullptr, &Found) == 0) {
    FoundValid = true;
    return NextMatch();
  }
  globfree(&Found);
  // A pattern that glob does not match but that names a file as written
  // (brackets or a backslash in a real name) is that one file.
  return TakeFile(pattern) ? 1 : 0;
}

int MyFindNext() { return NextMatch(); }

bool PatternMatchesFile(const char* pattern, uint64_t dev, uint64_t ino, std::string* match) {
  auto same = [&](const char* path) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != dev || st.st_ino != ino)
      return false;
    *match = path;
    return true;
  };
  glob_t g;
  bool found = false;
  if (glob(pattern, 0, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc && !found; ++i) found = same(g.gl_pathv[i]);
  } else {
    found = same(pattern);  // a name as written, as MyFindFirst takes it
  }
  globfree(&g);
  return found;
}

namespace {

// The target of a symbolic link, however long; empty when it cannot be read.
std::string LinkTarget(const char* link) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t n = readlink(link, &target[0], target.size());
    if (n <= 0) return "";
    if (static_cast<size_t>(n) < target.size()) {
      target.resize(static_cast<size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);  // it may have been cut: again, with room
  }
}

}  // namespace

void GetOrigin(const char* Orig) {
  Plat.Origin.clear();
  std::string path = LinkTarget("/proc/self/exe");
  if (path.empty() && Orig) path = Orig;
  // Keep the directory with its final "/"; a bare program name found
  // through PATH leaves the origin unknown.
  const size_t last = path.rfind('/');
  if (last == std::string::npos) return;
  path.resize(last);
  // An installed program keeps its argument files with the installation's
  // other configuration, not beside the executable.
  char* bindir = realpath(ZEBO_INSTALL_BINDIR, nullptr);
  const bool installed = path == ZEBO_INSTALL_BINDIR || (bindir && path == bindir);
  free(bindir);
  Plat.Origin = installed ? std::string(ZEBO_INSTALL_SYSCONFDIR) + "/zebo/" : path + "/";
}
