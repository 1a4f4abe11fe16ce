// The console screens: the settings summary before the first file, the
// help screen and the font list, and the pager the two lists share. Their
// frames are code page 437, put in the console's character set once when
// the screen is shown.
#include <cstdio>
#include <string>

#include "complex_text.h"
#include "font_subset.h"
#include "highlight.h"
#include "options.h"
#include "pdf_deflate.h"
#include "pdf_writer.h"
#include "platform.h"
#include "texts.h"
#include "unicode.h"

#define ZEBO_BUILD_LABEL "POSIX  Mode"
#define D5 "\xCD\xCD\xCD\xCD\xCD"  // five double bars
#define D10 D5 D5

// The title: ZEBO in block letters of double lines, a diamond, the words,
// and a framed version number at the right. "%-7s" takes the version, and
// each row is then 79 columns.
#define FLASH_TEXT                                                                        \
  " \xCD\xCD\xCD\xBB \xC9\xCD\xCD\xCD \xCB\xCD\xCD\xBB \xC9\xCD\xCD\xBB"                   \
  "                                                 "                                     \
  "\xC9" D5 "\xCD\xCD\xCD\xBB\n"                                                          \
  " \xC9\xCD\xCD\xBC \xCC\xCD\xCD  \xCC\xCD\xCD\xB9 \xBA  \xBA"                            \
  "   \x04   T E X T   T O   P O S T S C R I P T       "                                  \
  "\xBAV%-7s\xBA\n"                                                                       \
  " \xC8\xCD\xCD\xCD \xC8\xCD\xCD\xCD \xCA\xCD\xCD\xBC \xC8\xCD\xCD\xBC"                   \
  "                                                 "                                     \
  "\xC8" D5 "\xCD\xCD\xCD\xBC\n"
const char Flash[] = FLASH_TEXT;
static_assert(sizeof Flash - 1 == 3 * 80 - 3, "three rows of 79 columns with \"V%-7s\" filled");

namespace {

const char BuildLabel[] = ZEBO_BUILD_LABEL;
static_assert(sizeof BuildLabel - 1 == 11, "the build label fills 11 columns");

// The borders: 32 columns, a junction below or above the bars of the
// summary lines, and the rest of the 80 columns. Each is written without a
// line end: the 80-column console wraps to the next row by itself.
const char FirstPart[] = D10 D10 D10 "\xCD\xCD";
const char TopJoin[] = "\xCB";
const char LastPartT[] = D10 D10 D10 D10 D5 "\xCD\xCD";
const char BotJoin[] = "\xCA";
const char LastPartB[] = D10 D10 D10 "\xCD\xCD\xCD" "\xB5" ZEBO_BUILD_LABEL "\xC6" "\xCD";
static_assert(sizeof FirstPart - 1 == 32 && sizeof LastPartT - 1 == 47, "80-column top border");
static_assert(sizeof LastPartB - 1 == 47, "80-column bottom border");
const char Bar437[] = "\xBA\x10";  // between a summary label and its value
const char MoreString[] = "--More-- (q = Quit)";
const char BlankMore[] = "\r                   \r";

}  // namespace

void ShowScreen() {
  const Settings& c = Cfg;
  char title[sizeof Flash + 8];
  snprintf(title, sizeof title, FLASH_TEXT, ZEBO_VERSION);
  const std::string top = ConsoleText((std::string(FirstPart) + TopJoin + LastPartT).c_str());
  const std::string bottom = ConsoleText((std::string(FirstPart) + BotJoin + LastPartB).c_str());
  const std::string bar_text = ConsoleText(Bar437);
  const char* Bar = bar_text.c_str();
  Say("%s", ConsoleText(title).c_str());
  Say("%s", top.c_str());
  Say(" Page Size/Orientation/Mode.\t%s %s, %s%s%s.\n", Bar, Lay.PaperName,
      c.bLandscape ? "Landscape" : "Portrait", c.bDuplex ? ", Duplex" : "", c.bTumble ? "/Tumble" : "");
  Say(" Page Style.................\t%s %c Column, %d-Up.\n", Bar, c.bTwoCol ? '2' : '1', c.PagesUp);
  Say(" Page Order/Feed/Boxing.....\t%s %s, %s, %sBoxed.\n", Bar, c.bPrintInv ? "Reverse" : "Normal",
      c.bManualFeed || c.bManualFeedPage1 ? "Manual\a" : "Continuous", c.bBoxPage ? "" : "Non-");
  Say(" Banner style...............\t%s ", Bar);
  if (!c.bBannerOn)
    Say("No banner.\n");
  else if (c.bGaudyMode)
    Say("!!GAUDY!!%s%s\n", c.bPageOfTotal ? ", page n of m" : "",
        c.bGaudy1 ? " on the first page only." : "");
  else
    Say("Normal text%s.\n", c.bPageOfTotal ? ", page n of m" : "");
  Say(" Font details...............\t%s %s, %u.%u point%s.\n", Bar, c.Font[1], c.FontSizeBy10 / 10u,
      c.FontSizeBy10 % 10u, c.bManMode ? ", man page mode" : c.bMailMode ? ", mail mode" : "");
  if (c.bUtf8Input) Say(" Input character set........\t%s UTF-8.\n", Bar);
  // The usable line length: the 16-bit difference, as the counters wrap;
  // no limit shows as 65535.
  uint16_t chars = static_cast<uint16_t>(c.bLineNumbers ? Lay.MaxLineLength - c.LineNumberWidth - 1u
                                                        : Lay.MaxLineLength);
  const char* wrap = !c.bWrapLine   ? "Truncated"
                     : !c.bWordWrap ? "Wrapped"
                     : c.bWrapMark  ? "Wrapped at words, marked"
                                    : "Wrapped at words";
  Say(" Line print mode >%u chars..\t%s %s%s.\n", chars, Bar, wrap,
      c.bShade ? ", with background shading" : "");
  if (c.Copies > 1) Say(" Number of copies...........\t%s %d.\n", Bar, c.Copies);
  if (c.bSpaceTabs) Say(" Tabstops every.............\t%s %u columns.\n", Bar, c.TabSpace);
  if (c.bBackText) Say(" Background text............\t%s \"%s\"\n", Bar, Lay.BackText.c_str());
  if (c.bLineNumbers) Say(" Lines will be numbered to..\t%s %u Digits.\n", Bar, c.LineNumberWidth);
  if (c.bTray) {
    Say(" Paper Tray(s)..............\t%s Start: %s\n", Bar, c.PaperTray1);
    if (c.TraySwPage != 0)
      Say(" Paper Tray(s)..............\t%s  Then: %s after %d page(s).\n", Bar, c.PaperTray2,
          c.TraySwPage);
  }
  if (c.bManMargin)
    Say(" Paper Margins..............\t%s L = %u  R = %u  T = %u  B = %u  (points)\n", Bar,
        Lay.Left / 20u, Lay.Right / 20u, Lay.Top / 20u, Lay.Bot / 20u);
  if (c.LinesPerPage != 65535) Say(" Number of lines per page...\t%s %u.\n", Bar, c.LinesPerPage);
  if (c.bPrint2nd) Say(" Print every other page mode\t%s %s Pages.\n", Bar, c.EvenOrOdd ? "Odd" : "Even");
  if (c.bSwap) Say(" Swap margins on............\t%s %s pages.\n", Bar, c.SwapEO ? "Odd" : "Even");
  if (c.bRanging)
    for (size_t i = 0; i < c.Ranges.size(); ++i) {
      const PageRange& r = c.Ranges[i];
      // A range to the end shows the "$" it was given as, not the counter's top.
      char end[12];
      snprintf(end, sizeof end, r.EndPage == LastPage ? "$" : "%u", r.EndPage);
      Say(" Print page ranges..........\t%s %5u - %-5s\t%s\n", Bar, r.StartPage, end,
          i + 1 < c.Ranges.size() ? "AND" : "");
    }
  Say(" Output PostScript filename.\t%s %s%s\n", Bar, c.OName.c_str(), PdfOutputAsked() ? " (PDF)" : "");
  Say("%s", bottom.c_str());
  fflush(Out.Display);
}

int DoMore() {
  fflush(stdout);  // the page comes before the prompt below it
  ConsolePrintf(stderr, "%s", MoreString);
  int c = ReadKeyNoEcho();
  ConsolePrintf(stderr, "%s", BlankMore);
  fflush(stderr);
  // No key can come any more (the terminal is gone): stop the listing.
  return c == EOF || (c | 32) == 'q';
}

void ShowUsage(uint16_t level) {
  ConsolePrintf(stdout, "\n%s %s\t\t", Out.VerString, BuildLabel);
  ConsolePrintf(stdout, "\n");
  int count = 2;
  for (const std::string& line : HelpLines()) {
    ConsolePrintf(stdout, "%s\n", line.c_str());
    if (Out.Stdout_Tty && count > Out.Rows - 2) {
      if (DoMore()) break;
      count = 0;
    }
    ++count;
  }
  fflush(stdout);
  MyExit(level, 0);
}

void ShowVersion() {
  ConsolePrintf(stdout, "zebo %s\n", ZEBO_VERSION);
  // One line of what this build or this system lacks, when it lacks something.
  // With the system's fonts, PDF output needs the subsetter to embed them,
  // and right-to-left and shaped text FriBidi and HarfBuzz; without them
  // neither is named apart.
  const char* fonts = SystemFontsUnavailable();
  const char* subsets = fonts ? nullptr : FontSubsetsUnavailable();
  const char* complex = fonts ? nullptr : ComplexTextUnavailable();
  std::string lacks;
  for (const char* what : {fonts, subsets, complex, PaperLibraryMissing(), HighlightUnavailable(),
                           DeflateLibraryMissing()})
    if (what) lacks += (lacks.empty() ? "" : "; ") + std::string(what);
  if (!lacks.empty()) ConsolePrintf(stdout, "%s\n", lacks.c_str());
  fflush(stdout);
  MyExit(0, 0);
}

void ListFonts() {
  int count = 0;
  for (const FontEntry& f : FontList) {
    if (count == 0) ConsolePrintf(stdout, "\nFontCode\tFont\n--------\t----\n\n");
    ConsolePrintf(stdout, "%s\t\t%s\n", f.FontIndex, f.FontName);
    ++count;
    if (Out.Stdout_Tty && count > Out.Rows - 5) {
      if (DoMore()) break;
      count = 0;
    }
  }
  fflush(stdout);
  MyExit(1, 0);
}
