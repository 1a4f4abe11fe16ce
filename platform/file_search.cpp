// Wildcard file search and the program's origin directory.
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <ctime>

#include "platform.h"

PlatformState Plat;

namespace {

glob_t Found;
bool FoundValid = false;
size_t FoundNext = 0;

// Fills the found-file record from the next regular file of the search.
int NextMatch() {
  while (FoundValid && FoundNext < Found.gl_pathc) {
    const char* path = Found.gl_pathv[FoundNext++];
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (strlen(path) >= sizeof Job.FndFile.fname) continue;
    FoundFile& f = Job.FndFile;
    strcpy(f.fname, path);
    struct tm tmv;
    localtime_r(&st.st_mtime, &tmv);
    f.fsecs = static_cast<uint16_t>(tmv.tm_sec);
    f.fmins = static_cast<uint16_t>(tmv.tm_min);
    f.fhour = static_cast<uint16_t>(tmv.tm_hour);
    f.fday = static_cast<uint16_t>(tmv.tm_mday);
    f.fmonth = static_cast<uint16_t>(tmv.tm_mon + 1);
    f.fyear = static_cast<uint16_t>(tmv.tm_year + 1900);
    f.fsize = static_cast<int64_t>(st.st_size);
    return 1;
  }
  return 0;
}

}  // namespace

void ResetFileSearch() {
  if (FoundValid) globfree(&Found);
  FoundValid = false;
  FoundNext = 0;
}

int MyFindFirst(const char* pattern) {
  ResetFileSearch();
  const char* slash = strrchr(pattern, '/');
  size_t dirlen = slash ? static_cast<size_t>(slash - pattern + 1) : 0;
  if (dirlen >= sizeof Plat.DirPath) return 0;
  memcpy(Plat.DirPath, pattern, dirlen);
  Plat.DirPath[dirlen] = '\0';
  if (glob(pattern, 0, nullptr, &Found) != 0) {
    globfree(&Found);
    return 0;
  }
  FoundValid = true;
  return NextMatch();
}

int MyFindNext() { return NextMatch(); }

void GetOrigin(const char* Orig) {
  char path[sizeof Plat.Origin];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) {
    path[n] = '\0';
  } else if (Orig && strlen(Orig) < sizeof path) {
    strcpy(path, Orig);
  } else {
    Plat.Origin[0] = '\0';
    return;
  }
  char* slash = strrchr(path, '/');
  if (slash) slash[1] = '\0';
  strcpy(Plat.Origin, slash ? path : "");
}
