#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Opens the output without emptying it first, so that a file that turns out
// to be the input (through a link made after the first check) is left alone.
// Returns nullptr after writing the message.
FILE* OpenOutput(const char* out, FILE* input) {
  int fd = open(out, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    Fail(" %sCannot open %s for write\n", VerString, out);
    return nullptr;
  }
  struct stat si, so;
  if (fstat(fileno(input), &si) == 0 && fstat(fd, &so) == 0 && SameFile(si, so)) {
    close(fd);
    RefuseSameFile(out);
    return nullptr;
  }
  FILE* fp = nullptr;
  if (fstat(fd, &so) == 0 && (!S_ISREG(so.st_mode) || ftruncate(fd, 0) == 0))
    fp = fdopen(fd, "w");
  if (fp == nullptr) {
    close(fd);
    Fail(" %sCannot open %s for write\n", VerString, out);
  }
  return fp;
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

}  // namespace

int OptfixMain(int argc, char** argv) {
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

  FILE* in = fopen(inName, "r");
  struct stat st;
  if (in != nullptr && fstat(fileno(in), &st) == 0 && S_ISDIR(st.st_mode)) {
    fclose(in);
    in = nullptr;
  }
  if (in == nullptr) {
    Fail(" %sCannot open %s for read\n", VerString, inName);
    return 1;
  }

  if (!MayOverwrite(out)) {
    fclose(in);
    return 1;
  }
  FILE* fp = OpenOutput(out, in);
  if (fp == nullptr) {
    fclose(in);
    return 1;
  }

  // Lines of any length come through whole; each is converted as one line.
  char* buf = nullptr;
  size_t cap = 0;
  ssize_t n;
  std::string line;
  int writeErr = 0;
  int readErr = 0;
  for (;;) {
    errno = 0;
    n = getline(&buf, &cap, in);
    if (n < 0) {
      if (ferror(in)) readErr = errno != 0 ? errno : EIO;
      break;
    }
    line.assign(buf, static_cast<size_t>(n));
    if (dumb || IsZeboCall(line)) ConvertArgs(line);
    if (fwrite(line.data(), 1, line.size(), fp) != line.size()) {
      writeErr = errno != 0 ? errno : EIO;
      break;
    }
  }
  free(buf);
  fclose(in);
  if (fflush(fp) != 0 && writeErr == 0) writeErr = errno != 0 ? errno : EIO;
  if (ferror(fp) && writeErr == 0) writeErr = EIO;
  if (fclose(fp) != 0 && writeErr == 0) writeErr = errno != 0 ? errno : EIO;

  if (readErr != 0) {
    Fail(" %sCannot read %s: %s\n", VerString, inName, std::strerror(readErr));
    return 1;
  }
  if (writeErr != 0) {
    Fail(" %sCannot write %s: %s\n", VerString, out, std::strerror(writeErr));
    return 1;
  }
  printf(" (%s mode) File %s processed - Output to %s\n", dumb ? "DUMB" : "SMART", inName, out);
  return 0;
}
