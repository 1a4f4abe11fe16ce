// Which file is which. The output's device and inode are kept so that no
// input can be the output (a document that reads itself grows until the
// disk is full, or is emptied before it is read); an input is deleted only
// when its name still leads to the file that was read, and only once the
// whole document is written and closed.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform.h"
#include "zebo.h"

bool IdentifyInput(FILE* fp, const char* name) {
  Job.InputDev = Job.InputIno = 0;
  struct stat st;
  if (fstat(fileno(fp), &st) != 0) return true;
  Job.InputDev = st.st_dev;
  Job.InputIno = st.st_ino;
  if (!Out.bOutputIsFile || st.st_dev != Out.OutputDev || st.st_ino != Out.OutputIno) return true;
  Say("%sCannot use %s as input: it is the output file\n", Out.VerString, name);
  Job.bRunFailed = 1;
  return false;
}

namespace {

// The file the document will go to, before it is opened: standard output
// when it is redirected to a regular file (appended to, perhaps), or the
// regular file -of names. False when it is no regular file or not there yet.
bool FutureOutput(struct stat* out) {
  if (Out.OutputFP == stdout) return !Out.bStdoutClosed && fstat(STDOUT_FILENO, out) == 0 && S_ISREG(out->st_mode);
  return OutputIsFileName(Cfg.OName.c_str()) && stat(Cfg.OName.c_str(), out) == 0 && S_ISREG(out->st_mode);
}

}  // namespace

// Before anything is written: when any input, by name, as a match of a
// pattern or as standard input, is the file the document goes to, the run
// ends. Refusing that input alone would not help: the document written
// into the output would still destroy it.
void RefuseOutputAmongInputs(int argc, char** argv) {
  struct stat out, in;
  if (!FutureOutput(&out)) return;
  auto refuse = [](const char* name) {
    Say("%sCannot use %s as input: it is the output file\n", Out.VerString, name);
    MyExit(1, 0);
  };
  auto stdin_is_output = [&] {
    return !Out.bStdinClosed && fstat(STDIN_FILENO, &in) == 0 && S_ISREG(in.st_mode) &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  };
  if (Job.ArgNum >= argc && stdin_is_output()) refuse("stdin");
  std::string match;
  for (int i = Job.ArgNum; i < argc; ++i) {
    if (strcmp(argv[i], "-") == 0) {
      if (stdin_is_output()) refuse("stdin");
    } else if (PatternMatchesFile(argv[i], out.st_dev, out.st_ino, &match)) {
      refuse(match.c_str());
    }
  }
}

void NoteInputRead(FILE* fp) {
  struct stat st;
  if (fstat(fileno(fp), &st) != 0) {
    Job.InputReadSize = -1;  // unknown: never matches
    return;
  }
  Job.InputReadSize = st.st_size;
  Job.InputMtimeSec = st.st_mtim.tv_sec;
  Job.InputMtimeNsec = st.st_mtim.tv_nsec;
}

void RememberDeletion(const char* name) {
  // A file named twice is deleted once.
  for (const Deletion& d : Job.Deletions)
    if (d.dev == Job.InputDev && d.ino == Job.InputIno) return;
  Job.Deletions.push_back(
      {name, Job.InputDev, Job.InputIno, Job.InputReadSize, Job.InputMtimeSec, Job.InputMtimeNsec});
}

// Between the reading and now the name may have come to mean another file
// (one renamed over it), or the file may have been written to (a log that
// grew): what was not printed stays. A run that failed (an input missing,
// unreadable or refused) deletes nothing.
void DeleteInputs() {
  for (const Deletion& d : Job.Deletions) {
    const char* name = d.name.c_str();
    struct stat st;
    if (Job.bRunFailed) {
      Say("%s not deleted: the run failed\n", name);
    } else if (stat(name, &st) != 0) {
      Say("Could not delete %s: %s\n", name, strerror(errno));
    } else if (st.st_dev != d.dev || st.st_ino != d.ino) {
      Say("%s not deleted: it is no longer the file that was printed\n", name);
    } else if (st.st_size != d.size || st.st_mtim.tv_sec != d.mtime_sec ||
               st.st_mtim.tv_nsec != d.mtime_nsec) {
      Say("%s not deleted: it changed after it was printed\n", name);
    } else if (unlink(name) != 0) {
      Say("Could not delete %s: %s\n", name, strerror(errno));
    } else {
      SayInfo("%s deleted\n", name);
    }
  }
  Job.Deletions.clear();
}
