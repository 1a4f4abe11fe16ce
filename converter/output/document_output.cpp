// The document's output as a whole: opened (a file, the spooler or
// standard output) and handed to the writer, its identity noted so that no
// input can be it, checked for failed writes, and closed when complete.
// Both page writers, PostScript and PDF, open and close it here.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform.h"
#include "zebo.h"

namespace {

[[noreturn]] void WriteFailed(int err) {
  Say("%sCould not write the output %s: %s\n", Out.VerString, Cfg.OName.c_str(), strerror(err));
  MyExit(1, 0);
}

}  // namespace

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

int CopyStream(FILE* in, char* last) {
  size_t n;
  *last = '\n';
  do {
    n = fread(Out.StreamBuf, 1, 4096, in);
    Out.Writer.Write(Out.StreamBuf, n);
    if (n) *last = Out.StreamBuf[n - 1];
  } while (n == 4096);
  int err = ferror(in) ? (errno ? errno : EIO) : 0;
  fclose(in);
  return err;
}

// Opens the document's output (a file, the spooler or standard output)
// and hands its descriptor to the writer; ppf is closed on a failure.
void OpenDocumentOutput(FILE* ppf) {
  if (Out.OutputFP != stdout) {
    Out.OutputFP = OpenOutput(Cfg.OName.c_str());
    if (!Out.OutputFP) {
      int err = errno;
      if (ppf) fclose(ppf);
      Say("%sCan not open %s %s for output: %s\n", Out.VerString, ArrowR, Cfg.OName.c_str(),
          strerror(err));
      MyExit(1, 0);
    }
  } else if (Out.bStdoutClosed) {
    if (ppf) fclose(ppf);
    WriteFailed(EBADF);  // the document would vanish into /dev/null
  } else {
    SetInterruptNote(": the document on standard output is not complete");
  }
  NoteOutput();
  // The stream itself is never written: the writer takes its descriptor.
  fflush(Out.OutputFP);
  Out.Writer.Attach(fileno(Out.OutputFP));
}

// A failure still in the buffer shows when it is written out; the cause
// is that of the first write that failed.
void CheckOutput() {
  OutputWriter& o = Out.Writer;
  if (!o.Attached()) return;
  o.Flush();  // a failure of the sort file is ReversePages' to report
  if (o.Failed()) WriteFailed(o.Error());
}

// The document is complete: it is put on the disk when inputs are to be
// deleted or an earlier file is replaced, takes its name or goes to the
// spooler, and only then counts as written.
void CloseOutput() {
  FILE* o = Out.OutputFP;
  bool failed = !Out.Writer.Flush();
  int err = Out.Writer.Error();
  // Inputs to delete and an earlier file to replace must not go before the
  // document is on the disk; a new name loses nothing if the system stops
  // first. Pipes and terminals cannot be synchronised (EINVAL) and need not
  // be; nor does a print job, which the spooler's status answers for.
  if (!failed && (!Job.Deletions.empty() || OutputReplacesFile()) && !OutputIsSpooled() &&
      fsync(fileno(o)) != 0 && errno != EINVAL && errno != EROFS) {
    failed = true;
    err = errno;
  }
  if (failed) WriteFailed(err ? err : EIO);  // the run's end closes o and undoes it
  if (!HandOverToSpooler(o)) MyExit(1, 0);
  Out.Writer.Detach();
  Out.OutputFP = nullptr;
  if (fclose(o) != 0) WriteFailed(errno ? errno : EIO);
  if (!CommitOutputFile()) WriteFailed(errno ? errno : EIO);
  if (!CloseSpooler()) MyExit(1, 0);
}
