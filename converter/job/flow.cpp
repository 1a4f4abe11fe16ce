// The converter's main sequence, its start-up and the one way out.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pdf_writer.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// The run's start time; SOURCE_DATE_EPOCH fixes it for reproducible documents.
int64_t StartTime() {
  const char* epoch = getenv("SOURCE_DATE_EPOCH");
  if (epoch && *epoch) {
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(epoch, &end, 10);
    if (errno == 0 && end && *end == '\0' && v >= 0) return v;
  }
  return static_cast<int64_t>(time(nullptr));
}

// A standard descriptor left closed would be taken by the next file the
// program opens: the output would become standard error, and every message
// would land in the document. Each closed one is opened on /dev/null; a
// closed standard input or output is remembered, since neither can then
// be the input or the output it stands for.
void OpenClosedStandardFiles() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got < 0) MyExit(1, 0);  // nothing safe to write to
    if (got != fd) {
      dup2(got, fd);
      close(got);
    }
    if (fd == 0) Out.bStdinClosed = 1;
    if (fd == 1) Out.bStdoutClosed = 1;
  }
}

}  // namespace

void DoStartup(int argc) {
  OpenClosedStandardFiles();
  // A reader that goes away (zebo ... | head) makes the next write fail,
  // which the output checks report, instead of ending the run unseen.
  signal(SIGPIPE, SIG_IGN);
  // Beyond a file size limit (ulimit -f) a write fails and is reported the
  // same way, rather than the signal ending the run unexplained.
  signal(SIGXFSZ, SIG_IGN);
  // A parent that ignores SIGCHLD would make the spooler's status unreadable.
  signal(SIGCHLD, SIG_DFL);
  Out.Rows = ConsoleRows();
  // Messages of a failed start-up go to standard error, where Display goes
  // until the terminals are known.
  Out.Display = stderr;
  Out.TextCap = 1024;
  Out.TextBuf = NewTextBuf(Out.TextCap);
  Out.MiscBuf = Out.TextBuf ? static_cast<char*>(malloc(1024)) : nullptr;
  Out.StreamBuf = Out.MiscBuf ? static_cast<char*>(malloc(4096)) : nullptr;
  if (!Out.StreamBuf) {
    fprintf(stderr, "%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  ResetLine();
  snprintf(Out.VerString, sizeof Out.VerString, "ZEBO V%s:", ZEBO_VERSION);
  Out.Stdin_Tty = isatty(STDIN_FILENO) ? 1 : 0;
  Out.Stdout_Tty = isatty(STDOUT_FILENO) ? 1 : 0;
  if (argc == 1 && Out.Stdin_Tty) {
    Out.Display = Out.Stdout_Tty ? stdout : stderr;
    ConsoleInit();
    ShowUsage();
  }
  if (Out.Stdout_Tty) {
    Out.Display = stdout;
  } else {
    Out.Display = stderr;
    static char OutBuf[1 << 16];  // few, large writes for the document
    setvbuf(stdout, OutBuf, _IOFBF, sizeof OutBuf);
    Out.OutputFP = stdout;
  }
  ConsoleInit();
  CatchEndSignals();
  Out.Elapsedtime = StartTime();
}

void FileLoop(int argc, char** argv) {
  RefuseOutputAmongInputs(argc, argv);
  // The setup defines the glyphs the text needs beyond the document's set:
  // they, and each input's encoding unless an option gives it, are found
  // before the first input is converted.
  if (!Cfg.bByteInput) ScanInputs(argc, argv);
  if (PdfOutputAsked()) RefusePdfGlyphs();
  if (Job.ArgNum == argc) {
    GetCurrentDate();
    ProcessFile(nullptr);
  } else {
    while (Job.ArgNum < argc) {
      const char* pattern = argv[Job.ArgNum++];
      if (strcmp(pattern, "-") == 0) {
        GetCurrentDate();
        ProcessFile(nullptr);
        continue;
      }
      if (!MyFindFirst(pattern)) {
        Say("%sNo file matching \"%s\"\n", Out.VerString, pattern);
        Job.bRunFailed = 1;
        continue;
      }
      do {
        ProcessFile(Job.FndFile.fname.c_str());
      } while (MyFindNext());
    }
  }
  if (Out.bPrologDone) {
    Out.Pages->EndDocument();
    CloseOutput();
    DeleteInputs();  // only now is every printed input safe in the output
  }
  SayInfo("\n");
}

int ZeboMain(int argc, char** argv) {
  try {
    if (IsCupsFilterCall(argc, argv)) Out.bCupsFilter = 1;
    DoStartup(argc);
    GetOrigin(argv[0]);
    SetDefaults();
    if (Out.bCupsFilter) {
      CupsFilterArgs(argc, argv);
    } else {
      GetArgs(argc, argv);
      WarnIgnoredOutput();
    }
    GetReady();
    if (PdfOutputAsked()) {
      RefusePdfLimits();
      Out.Pages = PdfPages();
    }
    if (!Cfg.bQuiet && !Cfg.bNoDisplay) ShowScreen();
    FileLoop(argc, argv);
    MyExit(Job.bRunFailed ? 1 : 0, 0);
  } catch (const ZeboExit& e) {
    ReleaseSortState();  // never leave the temporary sort file behind
    ReleaseGlyphs();
    if (e.level != 0) {
      Out.Writer.Detach();  // what it holds is not written
      AbandonOutput(Out.OutputFP == stdout ? nullptr : Out.OutputFP);
      Out.OutputFP = nullptr;
    }
    if (Out.bCupsFilter) SettleMessages(e.level != 0);
    if (Out.Display) fflush(Out.Display);
    return e.level;
  }
}
