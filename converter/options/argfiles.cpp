// Where options come from: zebo.adm beside the program, then zebo.cfg, then
// the command line; the search for the support files; and what an argument
// file may hold, by the place it was found in.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "options.h"
#include "platform.h"
#include "settings_write.h"
#include "zebo.h"

namespace {

// Argument files are read in line pieces of this many characters.
constexpr size_t LinePiece = 259;

}  // namespace

namespace {

// A support file found outside the installation is obeyed only when the
// user running zebo could have written it alone: it belongs to that user
// or to root, and neither its group nor others may write to it. An argument
// file can delete the files it prints (-dl). Anything else is skipped with
// a warning, and the search goes on.
FILE* Trusted(FILE* f, const char* path) {
  struct stat st;
  if (!f || fstat(fileno(f), &st) != 0) return f;
  if (st.st_uid != getuid() && st.st_uid != 0)
    Say("%sSkipping %s: it belongs to user %u, not to you or root\n", Out.VerString, path,
        static_cast<unsigned>(st.st_uid));
  else if (st.st_mode & (S_IWGRP | S_IWOTH))
    Say("%sSkipping %s: its group or others may write to it\n", Out.VerString, path);
  else
    return f;
  fclose(f);
  return nullptr;
}

// Where a support file is looked for, which decides what an argument file
// found there may hold. Files of every place but the installation's are
// checked by Trusted first.
enum class Place {
  Installation,  // the origin: the installation's own files
  User,          // ZEBOCFG and the user's configuration directory: any option
  // The current directory: a cloned repository or an unpacked archive is
  // the user's but was written by someone else. Layout options only.
  Elsewhere,
};

// A support file found: open, with its path and place.
struct Found {
  FILE* f = nullptr;
  std::string path;
  Place place = Place::Installation;
};

// Opens `name` in directory `dir`. A path the system cannot open (one
// longer than it takes too) is skipped with the system's reason.
Found OpenIn(const std::string& dir, const char* name, Place place) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  bool irregular = false;
  FILE* f = OpenRegular(path.c_str(), &irregular);
  if (!f && (irregular || errno != ENOENT)) {
    // There but not readable: the search goes on, and says why.
    Say("%sSkipping %s: %s\n", Out.VerString, path.c_str(),
        irregular ? "not a regular file" : strerror(errno));
    return {};
  }
  f = place == Place::Installation ? f : Trusted(f, path.c_str());
  if (!f) return {};
  return {f, path, place};
}

bool SameDirectory(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The user's configuration directory for zebo: $XDG_CONFIG_HOME/zebo, or
// ~/.config/zebo; empty when neither is known. A relative XDG_CONFIG_HOME
// is not a configuration directory and is passed over.
std::string UserConfigDir() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zebo";
  const char* home = getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/zebo";
  return "";
}

[[noreturn]] void SyntaxError(int line, int column, const char* text) {
  Say("\nSyntax error in config file on line %d, column %d.\n\n-> %s", line, column, text);
  // A last line or a line piece brings no line end of its own; the caret
  // still goes on the next line.
  size_t len = strlen(text);
  if (len == 0 || text[len - 1] != '\n') Say("\n");
  Say("%*s^\n", column + 2, "");
  MyExit(1, 1);
}

[[noreturn]] void UnbalancedQuotes(int line, const char* text) {
  Say("\nUnbalanced quotes in config file at line %d.\n\n-> %s\n", line, text);
  MyExit(1, 1);
}

bool Skipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A; }

// Applies one argument, of any length, as the command line would.
void Apply(const char* arg) {
  Job.Argum = arg;
  ProcessArg(Job.Argum.c_str());
}

// A file of the current directory is shown as such in messages.
std::string Shown(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

// Closes the argument file however ParseConfig ends.
struct FileCloser {
  FILE* f;
  ~FileCloser() { fclose(f); }
};

// The printer's system password for the error handler download is an
// installation setting: ZEBOPASSWORD, a number from 0 to 65535. Its value
// is never shown.
void ReadPrinterPassword() {
  const char* v = getenv("ZEBOPASSWORD");
  if (!v || !*v) return;
  char* end = nullptr;
  errno = 0;
  unsigned long n = strtoul(v, &end, 10);
  if (errno || *end || n > 65535 || !(*v >= '0' && *v <= '9')) {
    Say("%sZEBOPASSWORD must be a number from 0 to 65535.\n", Out.VerString);
    MyExit(1, 0);
  }
  Cfg.PrinterPassword = static_cast<uint16_t>(n);
}

// The piece that fgets read fills the buffer and the line goes on past it.
// A line end just beyond it is taken with the line.
bool LineTooLong(FILE* cfg, const char* piece) {
  const size_t len = strlen(piece);
  if (len < LinePiece || piece[len - 1] == '\n') return false;
  const int next = getc(cfg);
  if (next == EOF || next == '\n') return false;
  ungetc(next, cfg);
  return true;
}

// Applies the arguments of an argument file found at `path` in `place`
// (the path empty for a file of unknown origin, trusted as the caller's).
void ReadArgFile(FILE* cfg, const std::string& path, Place place) {
  FileCloser closer{cfg};
  char line[LinePiece + 1];
  int lineno = 0;
  Flag quoting = 0;
  while (fgets(line, sizeof line, cfg)) {
    ++lineno;
    if (LineTooLong(cfg, line)) {
      // A piece of a longer line could be taken for an argument of its own.
      Say("%sLine %d of %s is too long (more than %zu characters)\n", Out.VerString, lineno,
          path.empty() ? "an argument file" : Shown(path).c_str(), LinePiece);
      MyExit(1, 1);
    }
    size_t i = 0;
    while (line[i]) {
      const char c = line[i];
      if (Skipped(c)) {
        ++i;
        continue;
      }
      if (c == '"') {
        quoting = 1;
        ++i;
        continue;
      }
      if (c != '-') SyntaxError(lineno, static_cast<int>(i) + 1, line);

      // Copy the argument up to the character that ends it: a closing
      // quote, or anything below "!" (bytes 0x80 and up too) outside quotes.
      char arg[LinePiece + 2];
      size_t n = 0, pos = i, end;
      for (;;) {
        const char ch = line[pos];
        arg[n++] = ch;
        if (ch == '\0') {  // only reached inside quotes
          end = pos;
          break;
        }
        const char next = line[pos + 1];
        if (next == '"') {
          if (quoting) {
            quoting = 0;
            end = pos + 1;
            break;
          }
          // An opening quote inside the argument: the character after it
          // is taken whatever it is.
          quoting = 1;
          pos += 2;
          continue;
        }
        if (static_cast<signed char>(next) < '!' && !quoting) {
          end = pos + 1;
          break;
        }
        ++pos;
      }
      if (quoting) UnbalancedQuotes(lineno, line);
      arg[n] = '\0';
      if (place == Place::Elsewhere && ActsBeyondLayout(arg))
        Say("%sIgnoring %s in %s: an argument file outside your configuration directory may set "
            "layout options only\n",
            Out.VerString, arg, Shown(path).c_str());
      else
        Apply(arg);
      i = end;
      if (line[i]) ++i;  // the character that ended the argument
    }
  }
  // An argument file read only in part could leave out what its owner
  // meant (a -dl-, a page range): a read error ends the run.
  int err = errno;
  if (ferror(cfg)) {
    Say("%sCould not read %s: %s\n", Out.VerString, path.empty() ? "an argument file" : path.c_str(),
        strerror(err ? err : EIO));
    MyExit(1, 0);
  }
}

// The current directory's files are the user's or the installation's when
// it is the configuration directory or the origin.
Place CurrentDirectoryPlace(const std::string& user) {
  if (!Plat.Origin.empty() && SameDirectory(".", Plat.Origin.c_str())) return Place::Installation;
  if (!user.empty() && SameDirectory(".", user.c_str())) return Place::User;
  return Place::Elsewhere;
}

// The support file of a kind, searched for in its places in turn. A CUPS
// filter runs for whoever sent the job, in a directory of the spooler's:
// it reads the installation's files only.
Found Search(const char* fileextent) {
  char kind[4] = {};
  for (size_t k = 0; k < 3 && fileextent[k]; ++k) {
    char c = fileextent[k];
    kind[k] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  char name[13], variable[8];
  snprintf(name, sizeof name, "zebo.%s", kind);
  snprintf(variable, sizeof variable, "ZEBO%s", kind);
  for (char* p = variable; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');

  if (!Out.bCupsFilter) {
    // A variable set to an empty value counts as unset. The directory it
    // names is the user's choice, as the configuration directory is.
    const char* dir = getenv(variable);
    if (dir && *dir) {
      Found found = OpenIn(dir, name, Place::User);
      if (found.f) return found;
    }
    const std::string user = UserConfigDir();
    Found found = OpenIn("", name, CurrentDirectoryPlace(user));
    // A preparation file is PostScript that runs on the printer ahead of the
    // job: one that a stranger left in the current directory is not sent.
    if (found.f && found.place == Place::Elsewhere && strcmp(kind, "ppf") == 0) {
      Say("%sSkipping %s: a preparation file outside your configuration directory is not sent "
          "(name it with -pp to send it)\n",
          Out.VerString, Shown(found.path).c_str());
      fclose(found.f);
      found = {};
    }
    if (found.f) return found;
    if (!user.empty()) {
      found = OpenIn(user, name, Place::User);
      if (found.f) return found;
    }
  }
  if (Plat.Origin.empty()) return {};
  return OpenIn(Plat.Origin, name, Place::Installation);
}

}  // namespace

bool ActsBeyondLayout(const char* argum) {
  const OptionRow* row = FindOption(argum);
  if (!row) return false;
  const char* value = argum + 3;
  const bool minus = value[0] == '-';
  switch (row->acts) {
    case Acts::Never:
      return false;
    case Acts::AnyForm:
      return true;
    case Acts::ValueForm:
      return !minus;
    case Acts::WithValue:
      return !minus && value[0];
    case Acts::OutputUnchanged:
      return (value[0] | 0x20) == 'o';
  }
  return false;
}

void ParseConfig(FILE* cfg) { ReadArgFile(cfg, "", Place::Installation); }

FILE* FindFile(const char* fileextent) { return Search(fileextent).f; }

void ReadArgFiles() {
  if (!Plat.Origin.empty()) {
    Found adm = OpenIn(Plat.Origin, "zebo.adm", Place::Installation);
    if (adm.f) ReadArgFile(adm.f, adm.path, adm.place);
  }
  Found cfg = Search("cfg");
  if (cfg.f) ReadArgFile(cfg.f, cfg.path, cfg.place);
}

void GetArgs(int number, char** arguments) {
  ReadPrinterPassword();
  // --help and --version among the options answer at once, before an
  // argument file can stop the run.
  for (int i = 1; i < number; ++i) {
    const char* a = arguments[i];
    if (a[0] != '-' || strcmp(a, "-") == 0 || strcmp(a, "--") == 0) break;
    if (strcmp(a, "--help") == 0) ShowUsage(0);
    if (strcmp(a, "--version") == 0) ShowVersion();
  }
  ReadArgFiles();

  // Options end at the first argument without a leading minus sign: it and
  // everything after it are input files. So does "-", the name of standard
  // input; "--" ends them too and is itself skipped.
  for (Job.ArgNum = 1; Job.ArgNum < number; ++Job.ArgNum) {
    const char* a = arguments[Job.ArgNum];
    if (a[0] != '-' || a[1] == '\0') break;
    if (strcmp(a, "--") == 0) {
      ++Job.ArgNum;
      break;
    }
    Apply(a);
  }
  // Messages that go to a log are those of -qu: no summary, no progress.
  if (Plat.bLog) Cfg.bQuiet = 1;
  if (Job.ArgNum == number) {
    if (Out.Stdin_Tty) {
      Say("%sNo files specified and no stdin available.\n", Out.VerString);
      MyExit(1, 1);
    }
    Cfg.bMemSortAllow = 0;
    Cfg.bDeleteInput = 0;
  }
  SettleOptions();
}

void SettleOptions() {
  // The gaudy first-page banner followed by the no-banner option: the later
  // option wins, so no file turns the banner back on.
  if (Cfg.bGaudy1 && !Cfg.bBannerOn) Cfg.bGaudy1 = Cfg.bGaudyMode = 0;
}
