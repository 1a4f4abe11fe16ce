// optfix's run: the command line, the input and the output file (replaced
// only once complete), the overwrite question, the messages and the exit
// status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "optfix.h"

const char VerString[] = "optfix V1.01: ";

void ShowUsage() {
  printf(" %s          Convert old style ZEBO arguments to new style.\n"
         "\n"
         " Usage: %s [-d] <infile> [outfile]\n"
         "\n"
         " All arguments in <infile> which match the old style ZEBO arguments\n"
         " will be converted to the new arguments and written to [outfile].\n"
         " If no [outfile] is specified, output will be written to the same\n"
         " file name as the input file, but with a \".new\" extent replacing\n"
         " the old, or added if the input file has no extent.\n"
         "\n"
         " The normal running mode is \"SMART\" in that it will only process\n"
         " lines that are calling zebo or zebod.  To process .cfg or .adm files\n"
         " a \"DUMB\" mode is available with the \"-d\" argument.\n"
         "\n"
         " It is not recommended to use this dumb mode on command files such as\n"
         " DOS batch files or Unix shell scripts as this will covert ALL arguments\n"
         " no matter what line they appear on.  This could be bad news if you\n"
         " are calling other programs with arguments similar to ZEBO.\n"
         "\n",
         VerString, "optfix");
}

namespace {

void Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void Fail(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writing to the input would empty it before it is read.
bool IsInputFile(const char* in, const char* out) {
  if (std::strcmp(in, out) == 0) return true;
  struct stat si, so;
  return stat(in, &si) == 0 && stat(out, &so) == 0 && SameFile(si, so);
}

void RefuseSameFile(const char* out) {
  Fail(" %sCannot write %s: it is the input file\n", VerString, out);
}

// Where the converted text goes. A regular file (or a new one) is written
// as a temporary file beside it and renamed over it only once every byte
// is written and on the disk, so a read error, a full disk or an
// interruption leaves the old output as it was. Anything else (a device, a
// FIFO) is written directly.
struct Output {
  FILE* fp = nullptr;
  std::string target;  // the file the temporary one replaces
  std::string temp;    // empty when writing directly
};

// The temporary file of the run, removed by the signals that end it.
char TempPath[4096] = "";

void RemoveTempAndRaise(int sig) {
  if (TempPath[0]) unlink(TempPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

void CatchEndSignals(bool on) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (!on) {
      signal(sig, SIG_DFL);
      continue;
    }
    if (signal(sig, RemoveTempAndRaise) == SIG_IGN) signal(sig, SIG_IGN);
  }
}

void DropTemp(Output& o) {
  if (o.temp.empty()) return;
  unlink(o.temp.c_str());
  CatchEndSignals(false);
  TempPath[0] = '\0';
}

// The new file gets the old one's permissions, or those a new file would have.
void TakeMode(int fd, const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (fchown(fd, st.st_uid, st.st_gid) != 0) { /* keeping our own owner is fine */ }
    fchmod(fd, st.st_mode & 07777);
    return;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
}

// Opens the output; returns false after writing the message.
bool OpenOutput(const char* out, FILE* input, Output& o) {
  struct stat st, si;
  bool exists = stat(out, &st) == 0;
  bool dangling = !exists && lstat(out, &si) == 0;  // a link to a file yet to be made
  if ((exists && !S_ISREG(st.st_mode)) || dangling) {
    int fd = open(out, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || (o.fp = fdopen(fd, "w")) == nullptr) {
      int err = errno;
      if (fd >= 0) close(fd);
      Fail(" %sCannot open %s for write: %s\n", VerString, out, std::strerror(err));
      return false;
    }
    return true;
  }
  // Through a symbolic link the file it leads to is replaced, not the link.
  o.target = out;
  if (exists) {
    char* real = realpath(out, nullptr);
    if (real) o.target = real;
    free(real);
    if (fstat(fileno(input), &si) == 0 && SameFile(si, st)) {
      RefuseSameFile(out);
      return false;
    }
  }
  std::string::size_type slash = o.target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : o.target.substr(0, slash + 1);
  o.temp = dir + ".optfix.XXXXXX";
  if (o.temp.size() >= sizeof TempPath) {
    Fail(" %sCannot open %s for write: %s\n", VerString, out, std::strerror(ENAMETOOLONG));
    return false;
  }
  std::strcpy(TempPath, o.temp.c_str());
  CatchEndSignals(true);
  int fd = mkostemp(TempPath, O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    CatchEndSignals(false);
    TempPath[0] = '\0';
    Fail(" %sCannot open %s for write: %s\n", VerString, out, std::strerror(err));
    return false;
  }
  o.temp = TempPath;
  TakeMode(fd, o.target);
  o.fp = fdopen(fd, "w");
  if (o.fp == nullptr) {
    int err = errno;
    close(fd);
    DropTemp(o);
    Fail(" %sCannot open %s for write: %s\n", VerString, out, std::strerror(err));
    return false;
  }
  return true;
}

// Ends the output: every byte written, flushed and on the disk, then the
// temporary file renamed over the target. Returns the cause of a failure,
// 0 when the output is complete; on a failure the temporary file is gone.
int CloseOutput(Output& o, int err, FILE* input, const char* out) {
  if (fflush(o.fp) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  if (ferror(o.fp) && err == 0) err = EIO;
  if (err == 0 && !o.temp.empty() && fsync(fileno(o.fp)) != 0) err = errno;
  if (fclose(o.fp) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  o.fp = nullptr;
  if (o.temp.empty()) return err;
  // The name may have come to lead to the input since it was checked.
  struct stat st, si;
  if (err == 0 && stat(o.target.c_str(), &st) == 0 && fstat(fileno(input), &si) == 0 &&
      SameFile(st, si)) {
    DropTemp(o);
    RefuseSameFile(out);
    return -1;
  }
  if (err == 0 && rename(o.temp.c_str(), o.target.c_str()) != 0) err = errno;
  if (err != 0)
    DropTemp(o);
  else {
    CatchEndSignals(false);
    TempPath[0] = '\0';
  }
  return err;
}

// Asks before an existing output is replaced. Only "y" goes on; anything
// else, the end of standard input included, aborts.
bool MayOverwrite(const char* out) {
  struct stat st;
  if (lstat(out, &st) != 0) return true;
  fprintf(stderr, " Output file %s already exists.  Overwrite (y/n)? ", out);
  if (getchar() == 'y') return true;
  fprintf(stderr, " Aborted.\n");
  return false;
}

// Opens the input for reading; a directory is refused as such. Says why
// when it cannot, and gives null.
FILE* OpenInput(const char* inName) {
  FILE* in = fopen(inName, "r");
  struct stat st;
  if (in != nullptr && fstat(fileno(in), &st) == 0 && S_ISDIR(st.st_mode)) {
    fclose(in);
    in = nullptr;
    errno = EISDIR;
  }
  if (in == nullptr)
    Fail(" %sCannot open %s for read: %s\n", VerString, inName, std::strerror(errno));
  return in;
}

// Converts every line of the input into the output. Lines of any length
// come through whole; each is converted as one line. Gives the cause of a
// failed write (0 when none) and leaves that of a failed read in readErr.
int ConvertAll(FILE* in, FILE* out, bool dumb, int& readErr) {
  char* buf = nullptr;
  size_t cap = 0;
  int writeErr = 0;
  for (;;) {
    errno = 0;
    ssize_t n = getline(&buf, &cap, in);
    if (n < 0) {
      if (ferror(in)) readErr = errno != 0 ? errno : EIO;
      break;
    }
    std::string line = ConvertLine(std::string(buf, static_cast<size_t>(n)), dumb);
    if (fwrite(line.data(), 1, line.size(), out) != line.size()) {
      writeErr = errno != 0 ? errno : EIO;
      break;
    }
  }
  free(buf);
  return writeErr;
}

}  // namespace

int OptfixMain(int argc, char** argv) {
  // Beyond a file size limit a write fails and is reported, rather than
  // the signal ending the run with the temporary file left behind.
  signal(SIGXFSZ, SIG_IGN);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    printf("optfix %s\n", ZEBO_VERSION);
    return 0;
  }
  printf("\n");
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    ShowUsage();
    return 0;
  }
  bool dumb = argc > 1 && std::strcmp(argv[1], "-d") == 0;
  int first = dumb ? 2 : 1;
  if (argc <= first) {
    ShowUsage();
    return 1;
  }
  const char* inName = argv[first];
  std::string outName = argc > first + 1 ? argv[first + 1] : DefaultOutputName(inName);
  const char* out = outName.c_str();

  if (IsInputFile(inName, out)) {
    RefuseSameFile(out);
    return 1;
  }

  FILE* in = OpenInput(inName);
  if (in == nullptr) return 1;

  if (!MayOverwrite(out)) {
    fclose(in);
    return 1;
  }
  Output o;
  if (!OpenOutput(out, in, o)) {
    fclose(in);
    return 1;
  }

  int readErr = 0;
  int writeErr = ConvertAll(in, o.fp, dumb, readErr);
  // A read error keeps the old output too: the new one would be cut short.
  int err = CloseOutput(o, readErr != 0 ? readErr : writeErr, in, out);
  fclose(in);

  if (readErr != 0) {
    Fail(" %sCannot read %s: %s\n", VerString, inName, std::strerror(readErr));
    return 1;
  }
  if (err < 0) return 1;  // refused, and said so
  if (err != 0) {
    Fail(" %sCannot write %s: %s\n", VerString, out, std::strerror(err));
    return 1;
  }
  printf(" (%s mode) File %s processed - Output to %s\n", dumb ? "DUMB" : "SMART", inName, out);
  return 0;
}
