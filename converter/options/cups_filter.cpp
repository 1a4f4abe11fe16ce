// zebo as a CUPS filter. CUPS runs a filter as "printer job-id user title
// copies options [file]" with the job's environment; the document goes to
// standard output and the messages to CUPS's log on standard error. The
// options are CUPS's, mapped onto zebo's where they mean the same thing.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "options.h"
#include "platform.h"
#include "settings_write.h"
#include "texts.h"
#include "zebo.h"

namespace {

bool IsNumber(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

bool IsSet(const char* variable) {
  const char* v = getenv(variable);
  return v && *v;
}

bool Is(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Applies an option that zebo builds itself, and so knows to be valid.
void Apply(const std::string& arg) {
  Job.Argum = arg;
  ProcessArg(Job.Argum.c_str());
}

void CannotHonour(const CupsOption& o) {
  Say("%sIgnoring the CUPS option %s=%s: zebo cannot print that\n", Out.VerString, o.name.c_str(),
      o.value.c_str());
}

// The IPP names of zebo's papers that the table does not give (its PPD
// keyword, its name and the system's name are matched too).
struct MediaName {
  const char* name;
  const char* code;
};
constexpr MediaName PwgNames[] = {
    {"iso_a4_210x297mm", "a4"},          {"na_letter_8.5x11in", "lt"},
    {"na_legal_8.5x14in", "lg"},         {"na_executive_7.25x10.5in", "ex"},
    {"na_number-10_4.125x9.5in", "co"},  {"na_monarch_3.875x7.5in", "mo"},
    {"iso_dl_110x220mm", "d1"},
};

const PaperRow* MediaPaper(const std::string& name) {
  for (const PaperRow& row : PaperStats)
    if (Is(name, row.keyword) || Is(name, row.name) || Is(name, row.sysname)) return &row;
  for (const MediaName& m : PwgNames)
    if (Is(name, m.name)) return FindPaper(m.code, strlen(m.code));
  return nullptr;
}

// Sets the paper a CUPS media name stands for, when zebo has it: a size of
// the table by any of its names, else one that libpaper knows, by its name
// or by the size name inside a PWG name ("iso_a3_297x420mm").
bool ApplyMedia(const std::string& name) {
  if (const PaperRow* row = MediaPaper(name)) {
    Apply(std::string("-sz") + row->shortname);
    return true;
  }
  std::string size = name;
  const size_t first = name.find('_'), last = name.rfind('_');
  if (first != std::string::npos && last > first) size = name.substr(first + 1, last - first - 1);
  PaperSize paper;
  if (size.empty() || size.find_first_of(" \t\"") != std::string::npos ||
      LookUpPaper(size.c_str(), &paper) != PaperFound::kFound)
    return false;
  Apply("-sz" + size);
  return true;
}

// media (or PageSize) lists the size with the type and the source, in any
// order: "A4,Plain,Tray1". The first size zebo has is taken.
void SetMedia(const CupsOption& o) {
  size_t start = 0;
  while (start <= o.value.size()) {
    size_t comma = o.value.find(',', start);
    if (comma == std::string::npos) comma = o.value.size();
    if (ApplyMedia(o.value.substr(start, comma - start))) return;
    start = comma + 1;
  }
  Say("%sIgnoring the CUPS option %s=%s: no paper zebo has\n", Out.VerString, o.name.c_str(),
      o.value.c_str());
}

// -dp alone keeps a tumble set before: the minus form clears it first.
void SetSides(const CupsOption& o) {
  if (Is(o.value, "one-sided") || Is(o.value, "None")) {
    Apply("-dp-");
  } else if (Is(o.value, "two-sided-long-edge") || Is(o.value, "DuplexNoTumble")) {
    Apply("-dp-");
    Apply("-dp");
  } else if (Is(o.value, "two-sided-short-edge") || Is(o.value, "DuplexTumble")) {
    Apply("-dpt");
  } else {
    CannotHonour(o);
  }
}

// A whole number of points that a margin holds (-ma), else -1. A margin of
// 0 is the paper's own, as for -ma.
long Points(const std::string& value) {
  if (!IsNumber(value.c_str()) || value.size() > 4) return -1;
  long n = strtol(value.c_str(), nullptr, 10);
  return n <= 65535 / 20 ? n : -1;
}

// A positive number, as CUPS writes cpi and lpi ("10", "12.5"); 0 when it is none.
double Positive(const std::string& value) {
  char* end = nullptr;
  double d = strtod(value.c_str(), &end);
  return end && !*end && !value.empty() && std::isfinite(d) && d > 0 ? d : 0;
}

// Characters per inch of a fixed-width font, whose characters are 0.6 of
// its size wide: the size is 120 points over the cpi.
void SetCpi(const CupsOption& o) {
  const double cpi = Positive(o.value);
  const long tenths = cpi > 0 ? std::lround(1200 / cpi) : 0;
  const bool fixed = strcmp(Cfg.Font[1], "IBMPCFont") == 0 || strncmp(Cfg.Font[1], "Courier", 7) == 0;
  if (tenths < 10 || tenths > 65535 || !fixed) {
    Say("%sIgnoring the CUPS option cpi=%s: %s\n", Out.VerString, o.value.c_str(),
        fixed ? "no font size gives it" : "the body font is not of fixed width");
    return;
  }
  Apply("-fo" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
}

// Lines per inch: the line spacing, in per cent of the font size as it is
// once every other option is applied.
void SetLpi(const CupsOption& o) {
  const double lpi = Positive(o.value);
  const long percent = lpi > 0 ? std::lround(72000 / (lpi * Cfg.FontSizeBy10)) : 0;
  if (percent < 1 || percent > 65535) {
    Say("%sIgnoring the CUPS option lpi=%s: no line spacing gives it\n", Out.VerString, o.value.c_str());
    return;
  }
  Apply("-lf" + std::to_string(percent));
}

// Applies one option; *turned is set when it asks for landscape, whose
// pages CUPS turns.
void ApplyCupsOption(const CupsOption& o, bool* turned) {
  const std::string& v = o.value;
  if (Is(o.name, "media") || Is(o.name, "PageSize") || Is(o.name, "media-size-name")) {
    SetMedia(o);
  } else if (Is(o.name, "sides") || Is(o.name, "Duplex")) {
    SetSides(o);
  } else if (Is(o.name, "page-left") || Is(o.name, "page-right") || Is(o.name, "page-top") ||
             Is(o.name, "page-bottom")) {
    const long points = Points(v);
    if (points < 0) return CannotHonour(o);
    Apply(std::string("-ma") + static_cast<char>(o.name[5] | 0x20) + std::to_string(points));
  } else if (Is(o.name, "columns")) {
    if (v != "1" && v != "2") return CannotHonour(o);
    Apply(v == "2" ? "-2c" : "-2c-");
  } else if (Is(o.name, "cpi")) {
    SetCpi(o);
  } else if (Is(o.name, "landscape")) {
    *turned = !Is(v, "false");
    Apply(*turned ? "-ro" : "-ro-");
  } else if (Is(o.name, "orientation-requested")) {
    // Which way the page turns (5 and 6, the reverse ones) is CUPS's.
    if (v != "3" && v != "4" && v != "5" && v != "6") return CannotHonour(o);
    *turned = v == "4" || v == "5";
    Apply(*turned ? "-ro" : "-ro-");
  }
  // Everything else is CUPS's own (copies, page-ranges, number-up, job-*)
  // or the next filter's, or has no meaning for text (prettyprint).
}

// The job's title names the document and heads its banner, as -fn would.
void SetTitle(const char* title) {
  if (!*title) return;
  Cfg.Title = title;
  Cfg.bFNSpecified = 1;
  Cfg.AltFileNameRaw = title;
  Cfg.AltFileName = title;
  ConvertText(Cfg.AltFileName);
}

// Whether a filter follows: CUPS runs pstops (or the PDF filters) on
// PostScript bound for a printer, unless the queue takes it as it is.
bool FiltersFollow() {
  const char* final_type = getenv("FINAL_CONTENT_TYPE");
  return !final_type || strcmp(final_type, "application/postscript") != 0;
}

// Copies are made by the filters after this one; only when none follows is
// the copy count the document's to ask for.
uint16_t Copies(const char* copies) {
  if (FiltersFollow()) return 1;
  long n = strtol(copies, nullptr, 10);
  return n >= 1 && n <= 65535 ? static_cast<uint16_t>(n) : 1;
}

// The queue's paper, its PPD's DefaultPageSize, unless the job names one:
// CUPS passes the options a job gives, not the printer's defaults.
void SetQueuePaper() {
  const char* ppd = getenv("PPD");
  FILE* f = ppd && *ppd ? OpenRegular(ppd) : nullptr;
  if (!f) return;
  // Lines are read whole: the end of a long line is no line of its own.
  char* line = nullptr;
  size_t cap = 0;
  while (getline(&line, &cap, f) >= 0) {
    if (strncmp(line, "*DefaultPageSize:", 17) != 0) continue;
    const char* name = line + 17;
    name += strspn(name, " \t");
    const std::string keyword(name, strcspn(name, " \t\r\n/"));
    if (!keyword.empty()) ApplyMedia(keyword);
    break;
  }
  free(line);
  fclose(f);
}

}  // namespace

bool IsCupsFilterCall(int argc, char** argv) {
  // CUPS gives every filter the document's type and the queue's name.
  return (argc == 6 || argc == 7) && IsNumber(argv[1]) && IsNumber(argv[4]) && IsSet("CONTENT_TYPE") &&
         IsSet("PRINTER");
}

std::vector<CupsOption> ParseCupsOptions(const char* text) {
  // As cupsParseOptions reads them: name=value separated by blanks, quotes
  // and backslashes in a value, a collection in braces kept whole; a name
  // alone is true, "noname" false.
  std::vector<CupsOption> options;
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    if (!*p) break;
    CupsOption o;
    while (*p && *p != '=' && *p != ' ' && *p != '\t' && *p != '\n') o.name += *p++;
    if (*p != '=') {
      const bool no = o.name.size() > 2 && strncasecmp(o.name.c_str(), "no", 2) == 0;
      o.value = no ? "false" : "true";
      if (no) o.name.erase(0, 2);
    } else {
      ++p;
      int depth = 0;
      char quote = 0;
      while (*p && (quote || depth || (*p != ' ' && *p != '\t' && *p != '\n'))) {
        const char c = *p++;
        if (c == '\\' && *p) {
          o.value += *p++;
        } else if (quote) {
          if (c == quote)
            quote = 0;
          else
            o.value += c;
        } else if ((c == '\'' || c == '"') && !depth) {
          quote = c;
        } else {
          depth += c == '{' ? 1 : c == '}' && depth ? -1 : 0;
          o.value += c;
        }
      }
    }
    if (!o.name.empty()) options.push_back(o);
  }
  return options;
}

bool ApplyCupsOptions(const char* text) {
  const std::vector<CupsOption> options = ParseCupsOptions(text);
  bool turned = false;
  for (const CupsOption& o : options)
    if (!Is(o.name, "lpi")) ApplyCupsOption(o, &turned);
  for (const CupsOption& o : options)
    if (Is(o.name, "lpi")) SetLpi(o);
  return turned;
}

void CupsFilterArgs(int argc, char** argv) {
  // The document is the next filter's, on standard output; the messages
  // are a log, CUPS's: no summary screen, no propeller, no question.
  Out.Display = stderr;
  Out.OutputFP = stdout;
  Cfg.OName = "stdout";
  Plat.bLog = 1;
  // The job's owner, not the spooler's user, is the user of the tag and
  // of the document's creator line.
  setenv("USER", argv[2], 1);
  ReadArgFiles();  // the installation's only
  // Whatever an argument file said: the output stays standard output, the
  // spool file is not deleted, and CUPS typed the input as text.
  Out.OutputFP = stdout;
  Cfg.OName = "stdout";
  Cfg.bDeleteInput = 0;
  Cfg.bQuiet = 1;
  if (!Cfg.DefAction) Cfg.DefAction = 'p';
  Cfg.Copies = Copies(argv[4]);
  SetQueuePaper();
  // pstops turns the pages of a landscape job onto the paper.
  const bool turned = ApplyCupsOptions(argv[5]);
  Cfg.bTurnedLater = turned && FiltersFollow();
  SetTitle(argv[3]);
  Job.ArgNum = 6;  // the file, or with none standard input
  if (argc == 6) Cfg.bMemSortAllow = 0;  // reverse order of standard input: the temporary file
  SettleMessages(false);  // what the setup said did not stop it
}
