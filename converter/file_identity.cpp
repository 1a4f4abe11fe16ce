// Which file is which. The output's device and inode are kept so that no
// input can be the output (a document that reads itself grows until the
// disk is full, or is emptied before it is read); an input is deleted only
// when its name still leads to the file that was read, and only once the
// whole document is written and closed.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform.h"
#include "zebo.h"

void NoteOutput() {
  Out.bOutputIsFile = 0;
  struct stat st;
  int fd = Out.OutputFP ? fileno(Out.OutputFP) : -1;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    Out.bOutputIsFile = 1;
    Out.OutputDev = st.st_dev;
    Out.OutputIno = st.st_ino;
  }
}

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

// Before the document is begun: whether the input is the file the document
// would go to, standard output appended to it or the file -of names. It is
// refused before a byte is written, so that an input refused for being the
// output stays as it was (once the document is begun, a later input is
// compared with the open output instead).
bool RefusedAsTheOutput(const char* name) {
  struct stat in, out;
  if ((name ? stat(name, &in) : fstat(STDIN_FILENO, &in)) != 0 || !S_ISREG(in.st_mode)) return false;
  bool known = Out.OutputFP == stdout ? fstat(STDOUT_FILENO, &out) == 0
                                      : OutputIsFileName(Cfg.OName) && stat(Cfg.OName, &out) == 0;
  if (!known || !S_ISREG(out.st_mode) || in.st_dev != out.st_dev || in.st_ino != out.st_ino)
    return false;
  Say("%sCannot use %s as input: it is the output file\n", Out.VerString, name ? name : "stdin");
  Job.bRunFailed = 1;
  return true;
}

void RememberDeletion(const char* name) {
  // A file named twice is deleted once.
  for (const Deletion& d : Job.Deletions)
    if (d.dev == Job.InputDev && d.ino == Job.InputIno) return;
  Job.Deletions.push_back({name, Job.InputDev, Job.InputIno});
}

// Between the reading and now the name may have come to mean another file
// (one renamed over it): that one was never printed and stays. A run that
// failed (an input missing, unreadable or refused) deletes nothing.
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
    } else if (unlink(name) != 0) {
      Say("Could not delete %s: %s\n", name, strerror(errno));
    } else {
      SayInfo("%s deleted\n", name);
    }
  }
  Job.Deletions.clear();
}
