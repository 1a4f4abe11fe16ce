// The paper: a row of the paper table, or a size libpaper knows, chosen by
// -sz or by the system (PAPERSIZE, PAPERCONF, /etc/papersize).
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "options.h"
#include "platform.h"
#include "settings_write.h"
#include "texts.h"
#include "zebo.h"

namespace {

// The largest side the layout holds: 65535/20 points.
constexpr double LargestSide = 65535 / 20.0;

// The table's row with the name: its code (only for -sz), its own name or
// libpaper's name for it, in any case.
const PaperRow* TableRow(const char* name, bool codes) {
  for (const PaperRow& row : PaperStats)
    if ((codes && strcasecmp(name, row.shortname) == 0) || strcasecmp(name, row.name) == 0 ||
        strcasecmp(name, row.sysname) == 0)
      return &row;
  return nullptr;
}

void Copy(char* field, size_t size, const char* text) { snprintf(field, size, "%s", text); }

// The PageSize keyword PPD files give a paper of libpaper's: its name with
// a capital, "A3", "Tabloid"; the C envelopes, the architectural and the
// ANSI sheets have names of their own there.
void PpdKeyword(const char* name, char* keyword, size_t size) {
  if (name[0] == 'c' && isdigit(static_cast<unsigned char>(name[1]))) {
    snprintf(keyword, size, "EnvC%.16s", name + 1);
  } else if (strncmp(name, "arch", 4) == 0) {
    snprintf(keyword, size, "ARCH%.16s", name + 4);
  } else if (strcmp(name + 1, "sheet") == 0) {
    snprintf(keyword, size, "Ansi%c", toupper(static_cast<unsigned char>(name[0])));
  } else if (strncmp(name, "half", 4) == 0) {
    snprintf(keyword, size, "Half%c%.16s", toupper(static_cast<unsigned char>(name[4])), name + 5);
  } else {
    snprintf(keyword, size, "%c%.20s", toupper(static_cast<unsigned char>(name[0])), name + 1);
  }
}

// The paper libpaper knows by the name, or why there is none.
PaperFound LibraryRecord(const char* given, PaperSize* paper) {
  char name[sizeof paper->name];
  double width, height;
  if (!LibraryPaper(given, name, sizeof name, &width, &height)) return PaperFound::kUnknown;
  if (width > LargestSide || height > LargestSide) return PaperFound::kTooLarge;
  if (const PaperRow* row = TableRow(name, false)) {
    *paper = TablePaper(*row);
    return PaperFound::kFound;
  }
  Copy(paper->name, sizeof paper->name, name);
  PpdKeyword(name, paper->keyword, sizeof paper->keyword);
  paper->height = static_cast<uint16_t>(lround(height * 20));
  paper->width = static_cast<uint16_t>(lround(width * 20));
  paper->mediaheight = static_cast<uint16_t>(lround(height));
  paper->mediawidth = static_cast<uint16_t>(lround(width));
  const unsigned scale = TwoUpScale(paper->height, paper->width);
  if (scale >= 100)
    Copy(paper->scale, sizeof paper->scale, "1");
  else
    snprintf(paper->scale, sizeof paper->scale, ".%.2u", scale);
  return PaperFound::kFound;
}

}  // namespace

PaperSize TablePaper(const PaperRow& row) {
  PaperSize paper;
  Copy(paper.name, sizeof paper.name, row.name);
  Copy(paper.keyword, sizeof paper.keyword, row.keyword);
  paper.height = row.height;
  paper.width = row.width;
  paper.mediaheight = row.mediaheight;
  paper.mediawidth = row.mediawidth;
  Copy(paper.scale, sizeof paper.scale, row.scale);
  return paper;
}

// 2-up turns the sheet and puts two pages side by side on it: a page must
// fit half the paper's height across and the paper's width high. The
// smaller of the two ratios, to the nearest hundredth (letter's .647 is
// .65), as the table's scales are.
unsigned TwoUpScale(uint16_t height, uint16_t width) {
  const uint64_t h = height, w = width;
  if (h == 0 || w == 0) return 1;
  const uint64_t across = (100 * h + w) / (2 * w);
  const uint64_t high = (200 * w + h) / (2 * h);
  const uint64_t scale = across < high ? across : high;
  return scale ? static_cast<unsigned>(scale) : 1;
}

PaperFound LookUpPaper(const char* name, PaperSize* paper) {
  if (const PaperRow* row = TableRow(name, true)) {
    *paper = TablePaper(*row);
    return PaperFound::kFound;
  }
  return LibraryRecord(name, paper);
}

void SetPaper(const PaperSize& paper) {
  Cfg.Paper = paper;
  Cfg.PaperWarning.clear();
}

void SetDefaultPaper() {
  char name[64];
  std::string source;
  PaperSize paper = TablePaper(PaperStats[0]);
  PaperFound found = PaperFound::kFound;
  if (SystemPaperName(name, sizeof name, &source)) {
    if (const PaperRow* row = TableRow(name, false))
      paper = TablePaper(*row);
    else
      found = LibraryRecord(name, &paper);
  }
  SetPaper(found == PaperFound::kFound ? paper : TablePaper(PaperStats[0]));
  if (found == PaperFound::kFound) return;
  char why[400];
  snprintf(why, sizeof why, "%s names the paper \"%s\", %s: printing on %s\n", source.c_str(), name,
           found == PaperFound::kTooLarge ? "which is too large for zebo" : "which zebo does not know",
           PaperStats[0].keyword);
  Cfg.PaperWarning = why;
}

// A name that is not a paper's is refused, saying so: the system's paper
// is never put in its place.
void PaperForm(const OptionArg& a) {
  PaperSize paper;
  switch (LookUpPaper(a.value, &paper)) {
    case PaperFound::kFound:
      SetPaper(paper);
      return;
    case PaperFound::kUnknown:
      if (PaperLibraryMissing())
        Say("%sNo paper is called \"%s\" (only zebo's own sizes: built without libpaper)\n",
            Out.VerString, a.value);
      else
        Say("%sNo paper is called \"%s\" (\"paperconf -a\" lists the names)\n", Out.VerString, a.value);
      break;
    case PaperFound::kTooLarge:
      Say("%sThe paper \"%s\" is too large for zebo: %d points a side at most\n", Out.VerString, a.value,
          65535 / 20);
      break;
  }
  BadArg(a.argum);
}

void PaperSizeMinus(const OptionArg&) { SetDefaultPaper(); }
