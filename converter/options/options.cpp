// The options: one argument "-xx[value]" applied to the settings. Each
// option is a row of OptionTable with its value form, its minus form
// (character 3 a minus sign) and its lines of the help screen.
#include "options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "highlight.h"
#include "platform.h"
#include "settings_write.h"
#include "texts.h"
#include "zebo.h"

namespace {

using S = Settings;

void DefaultFonts() {
  Cfg.bIBMPCFont = DefaultSettings.bIBMPCFont;
  memcpy(Cfg.Font, DefaultSettings.Font, sizeof Cfg.Font);
}

// The body size that goes with the column setting while no size was given.
void ColumnFontSize() {
  if (!Cfg.bManualFontSize)
    Cfg.FontSizeBy10 = Cfg.bTwoCol ? TwoColumnSizeBy10 : DefaultSettings.FontSizeBy10;
}

void SortMethod(Flag memory, Flag offsets) {
  Cfg.bMemSortAllow = memory;
  Cfg.bNewRev = offsets;
}

// The kinds of form that many options share.

// The value is ignored; the setting takes V.
template <Flag S::*M, Flag V>
void Set(const OptionArg&) {
  Cfg.*M = V;
}

// The settings back to their defaults.
template <auto... M>
void Restore(const OptionArg&) {
  ((Cfg.*M = DefaultSettings.*M), ...);
}

// A number, 1 to 65535.
template <uint16_t S::*M>
void Number(const OptionArg& a) {
  Cfg.*M = NonZero(a.argum);
}

// On, for the odd or the even pages as the first value character says.
template <Flag S::*On, uint16_t S::*Which>
void OddEven(const OptionArg& a) {
  Cfg.*On = 1;
  Cfg.*Which = OddOrEven(a);
}

// The forms of their own, in the table's order. Both forms of -he and -ls
// show their screen and end the run.

void Help(const OptionArg&) { ShowUsage(); }
void Fonts(const OptionArg&) { ListFonts(); }

void Copies(const OptionArg& a) {
  Cfg.Copies = a.first ? NonZero(a.argum) : DefaultSettings.Copies;
}

// What to do with an input that already is PostScript; case kept.
void PostScriptInput(const OptionArg& a) {
  if (!a.first || !strchr("SsOoPp", a.first)) BadArg(a.argum);
  Cfg.DefAction = static_cast<uint8_t>(a.first);
}

// The PC font for the body and the header: the Danish fix needs its glyphs.
// The minus form leaves the fonts as they are.
void Danish(const OptionArg&) {
  Cfg.bDanishFix = 1;
  Cfg.bIBMPCFont = 1;
  strcpy(Cfg.Font[1], "IBMPCFont");
  strcpy(Cfg.Font[0], "IBMPCFont");
}

void Duplex(const OptionArg& a) {
  Cfg.bDuplex = 1;
  if (a.folded == 't') Cfg.bTumble = 1;  // -dp alone keeps a tumble asked for before
}

void DateFormat(const OptionArg& a) {
  if (a.first < '1' || a.first > '3') BadArg(a.argum);
  Cfg.DateFormat = static_cast<uint8_t>(a.first - '0');
}

// u declares the input UTF-8, b bytes as they are; without either each
// input's encoding is found. The printer encoding stays as chosen.
void Encoding(const OptionArg& a) {
  if (a.folded == 'i' || a.folded == 'e') {
    Cfg.bISO8859 = a.folded == 'i';
  } else if (a.folded == 'u' || a.folded == 'b') {
    Cfg.bUtf8Input = a.folded == 'u';
    Cfg.bByteInput = a.folded == 'b';
  } else {
    BadArg(a.argum);
  }
}

void EncodingMinus(const OptionArg& a) {
  Cfg.bISO8859 = 0;  // the European encoding, not the default
  Restore<&S::bUtf8Input, &S::bByteInput>(a);
}

void FileName(const OptionArg& a) {
  if (!a.first) BadArg(a.argum);
  Cfg.bFNSpecified = 1;
  Cfg.AltFileName = Unquoted(a, &Cfg.AltFileNameRaw);
}

// The code is everything before the first digit, the size the rest.
void Font(const OptionArg& a) {
  const char* digit = a.value;
  while (*digit && !IsNum(static_cast<unsigned char>(*digit))) ++digit;
  const std::string code(a.value, digit);
  if (*digit) {
    Cfg.bManualFontSize = 1;
    Cfg.FontSizeBy10 = ParseSize(digit);
    if (Cfg.FontSizeBy10 == 0) BadArg(a.argum);
  }
  LoadFontCode(code.c_str());
}

void FontMinus(const OptionArg&) {
  Cfg.bManualFontSize = DefaultSettings.bManualFontSize;
  DefaultFonts();
  ColumnFontSize();
}

void GaudyBanner(const OptionArg& a) {
  Cfg.bGaudyMode = 1;
  Cfg.bBannerOn = 1;
  Cfg.FileComment = Unquoted(a, &Cfg.FileCommentRaw);
}

// -ga after it keeps it; only the minus form clears it.
void GaudyFirstPage(const OptionArg& a) {
  Cfg.bGaudy1 = 1;
  GaudyBanner(a);
}

void Identify(const OptionArg& a) {
  Cfg.bPrintName = 1;
  if (!a.first) return;
  Cfg.IDFontSizeBy10 = ParseSize(a.value);
  if (Cfg.IDFontSizeBy10 < 30) BadArg(a.argum);
}

// The minus form keeps the method for a later -in.
void Inverse(const OptionArg& a) {
  Cfg.bPrintInv = 1;
  if (!a.first)
    SortMethod(1, 1);
  else if (a.folded == 'f')
    SortMethod(0, 1);
  else if (a.folded == 'o')
    SortMethod(0, 0);
  else
    BadArg(a.argum);
}

// The minus form derives the limit from the page again.
void LineLimit(const OptionArg& a) {
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = a.first ? NonZero(a.argum) : NoLineLimit;
}

void LineNumbers(const OptionArg& a) {
  Cfg.bLineNumbers = 1;
  Cfg.LineNumberWidth = a.first ? NonZero(a.argum) : 4;
  if (Cfg.LineNumberWidth > 6) {
    Say("%u digit line numbers!!  Don't be unrealistic!!  Set to 6 digits...\n",
        Cfg.LineNumberWidth);
    Cfg.LineNumberWidth = 6;
  }
}

void DefaultMargins(const OptionArg& a) {
  Restore<&S::bManMargin, &S::NewLeft, &S::NewRight, &S::NewTop, &S::NewBot>(a);
}

// The first -ma after the start or after -ma- clears all four margins; the
// letter picks the margin, the number from character 4 on is in points.
void Margin(const OptionArg& a) {
  if (!Cfg.bManMargin) {
    DefaultMargins(a);
    Cfg.bManMargin = 1;
  }
  uint16_t* margin = a.folded == 'l'   ? &Cfg.NewLeft
                     : a.folded == 'r' ? &Cfg.NewRight
                     : a.folded == 't' ? &Cfg.NewTop
                     : a.folded == 'b' ? &Cfg.NewBot
                                       : nullptr;
  if (!margin) BadArg(a.argum);
  // In 1/20 point the margin must fit 16 bits: at most 3276 points.
  const int64_t points = GetNum(a.argum, 4);
  if (points < 0 || points > 65535 / 20) BadArg(a.argum);
  Cfg.NewMarg = static_cast<uint16_t>(20 * points);
  *margin = Cfg.NewMarg;
}

void ManualFeed(const OptionArg& a) {
  if (!a.first)
    Cfg.bManualFeed = 1;
  else if (a.first == '1')
    Cfg.bManualFeedPage1 = 1;
  else
    BadArg(a.argum);
}

// Man page and mail modes print in Courier; only entering a mode from
// neither switches the fonts.
void Mode(const OptionArg& a) {
  if (!Cfg.bManMode && !Cfg.bMailMode) {
    Cfg.bIBMPCFont = 0;
    strcpy(Cfg.Font[1], "Courier");
    strcpy(Cfg.Font[0], "Courier-Bold");
  }
  if (a.first == '1') {
    Cfg.bManMode = 1;
    Cfg.bMailMode = 0;
    Cfg.LinesPerPage = 66;  // a formatted man page is 66 lines long
  } else if (a.first == '2') {
    Cfg.bMailMode = 1;
    Cfg.bManMode = 0;
  } else {
    BadArg(a.argum);
  }
}

void ModeMinus(const OptionArg& a) {
  Restore<&S::bMailMode, &S::bManMode, &S::LinesPerPage>(a);
  DefaultFonts();
}

// While the document goes to redirected standard output, -of is accepted
// and has no effect.
void OutputFile(const OptionArg& a) {
  if (a.first == '|' && !a.value[1 + strspn(a.value + 1, " \t")])
    BadArg(a.argum);  // a command of nothing would print nothing, successfully
  if (Out.OutputFP != stdout) {
    Cfg.OName = a.value;
  } else if (Job.ArgNum > 0) {
    // While the document goes to redirected standard output, -of is
    // accepted and has no effect; one of the command line's is named in a
    // warning. That of an argument file is a default, which redirecting
    // the output overrides.
    Out.IgnoredOutput = a.value;
  }
}

// Ends a redirection to standard output; a later -of is obeyed.
void OutputFileMinus(const OptionArg&) {
  Out.OutputFP = nullptr;
  Cfg.OName = DefaultSettings.OName;
  Out.IgnoredOutput.clear();
}

void Preparation(const OptionArg& a) { Cfg.PPFName = a.value; }

// The minus form sends no preparation file, rather than searching for one.
void PreparationMinus(const OptionArg&) { Cfg.PPFName.clear(); }

void Ranges(const OptionArg& a) {
  Cfg.bRanging = 1;
  if (ParseRanges(a.value)) BadArg(a.argum);
}

void RangesMinus(const OptionArg& a) {
  ClearRange();
  Restore<&S::bRanging, &S::HighPage>(a);
}

void Quiet(const OptionArg& a) {
  if (a.first && a.folded != 't') BadArg(a.argum);
  Cfg.bQuiet = 1;
  if (a.first) Cfg.bNoDisplay = 1;
}

void TwoColumns(const OptionArg& a) {
  Cfg.bTwoCol = 1;
  if (a.folded == 'r') Cfg.bLandscape = 1;
  ColumnFontSize();
}

void TwoColumnsMinus(const OptionArg& a) {
  Restore<&S::bTwoCol>(a);
  ColumnFontSize();
}

void ShadeLines(const OptionArg& a) {
  Cfg.bShade = 1;
  Cfg.Shade = 96;  // a light grey every other line, unless the value says otherwise
  Cfg.ShadeLines = 1;
  if (a.first && ParseShade(a.value)) BadArg(a.argum);
}

// The minus form passes tabs on as characters, which is not the default;
// TabSpace is kept.
void Tabs(const OptionArg& a) {
  Cfg.bSpaceTabs = 1;
  Cfg.TabSpace = a.first ? NonZero(a.argum) : DefaultSettings.TabSpace;
}

void Trays(const OptionArg& a) {
  Cfg.bTray = 1;
  if (GetTrays(a.value)) BadArg(a.argum);
}

void PagesUp(const OptionArg& a) {
  if (a.first != '2' && a.first != '4') BadArg(a.argum);
  Cfg.PagesUp = static_cast<uint16_t>(a.first - '0');
}

// Wrapping at the last blank, with m or M the wrapped lines marked. Under
// -tr lines are cut, not wrapped, whichever comes first.
void WordWrap(const OptionArg& a) {
  if (a.first && a.folded != 'm') BadArg(a.argum);
  Cfg.bWordWrap = 1;
  Cfg.bWrapMark = a.first != 0;
}

void Watermark(const OptionArg& a) {
  if (!a.first) BadArg(a.argum);
  Cfg.bBackText = 1;
  Cfg.BackText.assign(a.value, strnlen(a.value, 40));
}

}  // namespace

// In the help's order. The usage is right-aligned in 16 columns before " = ".
constexpr OptionRow OptionTable[OptionCount] = {
    {"he", Help, Help, "-he", "Show this page.           (other args ignored)"},
    {"ls", Fonts, Fonts, "-ls", "List available Font Codes.(other args ignored)"},
    {"ap", OddEven<&S::bPrint2nd, &S::EvenOrOdd>, Restore<&S::bPrint2nd>, "-ap<o|e>",
     "Print alternate pages where o = Odd and e = Even."},
    {"bx", Set<&S::bBoxPage, 1>, Restore<&S::bBoxPage>, "-bx",
     "Draw a BoX around the printable area on the page."},
    {"cd", Set<&S::bControlD, 1>, Restore<&S::bControlD>, "-cd",
     "Put Ctl-D at start and end of print job."},
    {"cp", Copies, Restore<&S::Copies>, "-cp<n>",
     "Print \"n\" copies of each page                  (Default = 1)"},
    {"cz", Set<&S::bPrintCZ, 0>, Restore<&S::bPrintCZ>, "-cz",
     "Do not print the Ctl-Z (0x1A = DOS EOF) character."},
    {"df", PostScriptInput, Restore<&S::DefAction>, "-df<s|o|p>",
     "Default action to take on files already in PostScript where\n"
     "s = skip, o = output unchanged, p = process into PostScript.",
     // -dfo hands a PostScript input to the printer as the program it is,
     // which the question otherwise leaves to the user.
     Acts::OutputUnchanged},
    {"dk", Danish, Restore<&S::bDanishFix>, "-dk",
     "Fix for Denmark - code oslash and Oslash to 155 and 157."},
    {"dl", Set<&S::bDeleteInput, 1>, Restore<&S::bDeleteInput>, "-dl",
     "Delete input file(s) after print.    (Use with **CAUTION**)", Acts::ValueForm},
    {"dp", Duplex, Restore<&S::bDuplex, &S::bTumble>, "-dp[t]",
     "Set DUPLEX printing mode with optional \"t\" = tumble."},
    {"dt", DateFormat, Restore<&S::DateFormat>, "-dt<1|2|3>",
     "Date format 1 (yyyy/mm/dd) or 2 (mm/dd/yy) or 3 (dd/mm/yy)"},
    {"eh", Set<&S::bExtendErr, 1>, Restore<&S::bExtendErr>, "-eh",
     "Download extended PostScript [E]rror [H]andler to printer.\n"
     "***Warning - this may permanently alter the printer state***",
     // It leaves the printer's server loop with the system password and
     // stays in the printer after the job.
     Acts::ValueForm},
    {"en", Encoding, EncodingMinus, "-en<i|e|u|b>",
     "Encoding i=ISO-8859-1, e=ZEBO Euro.(Def=ISO)  Input u=UTF-8,\n"
     "b=bytes as they are.  (Default = UTF-8 or UTF-16 if detected)"},
    {"fn", FileName, Restore<&S::bFNSpecified>, "-fn<text>",
     "Replace filename with \"text\" in banner.  See note (3)."},
    {"fo", Font, FontMinus, "-fo[code][size]",
     "Code of font to use and/or font size.(Default = IBMPCFont10)"},
    {"ga", GaudyBanner, Restore<&S::bGaudyMode, &S::bGaudy1>, "-ga[text]",
     "Gaudy banner with optional \"text\" comment. See note (3)."},
    {"g1", GaudyFirstPage, Restore<&S::bGaudyMode, &S::bGaudy1>, "-g1[text]",
     "Gaudy banner page 1 only with optional \"text\". See note (3)."},
    {"hl", HighlightForm, HighlightMinus, "-hl[language]",
     "Highlight source code, the language from the file's name or\n"
     "first line, or as named (-hlPython).   (Default = plain)"},
    {"hc", HighlightColourForm, HighlightMinus, "-hc[language]",
     "Highlight as -hl does, in the colours of the theme."},
    {"id", Identify, Restore<&S::bPrintName, &S::IDFontSizeBy10>, "-id[n]",
     "IDentify originator with \"user@host\" in bottom corner.\n"
     "Optional font size \"n\" >= 3        (Default font size = 4)"},
    {"in", Inverse, Restore<&S::bPrintInv>, "-in[f|o]",
     "Inverse - Last page first with optional mem sort disable\n"
     "where f = new fast temp file and o = old temp file.\n"
     "(Default is memory if enough free memory else \"f\")"},
    {"lf", Number<&S::LineSpace>, Restore<&S::LineSpace>, "-lf<n>",
     "Set line space to \"n%\" of the font size     (Default = 105%)"},
    {"ll", LineLimit, Restore<&S::bLineLimitSpecified>, "-ll[n]",
     "Set maximum line length to \"n\" chars.(Default = 65535 chars)"},
    {"ln", LineNumbers, Restore<&S::bLineNumbers>, "-ln[n]",
     "Show line numbers with \"n\" digits.      (Default = 4 digits)"},
    {"lp", Number<&S::LinesPerPage>, Restore<&S::LinesPerPage>, "-lp<n>",
     "Set lines per page to \"n\".           (Default = fit on page)"},
    {"ma", Margin, DefaultMargins, "-ma<l|r|t|b>n",
     "Set designated margin to \"n\" points (1/72 inch)\n"
     "where l = left, r = right, t = top and b = bottom."},
    {"mf", ManualFeed, Restore<&S::bManualFeed, &S::bManualFeedPage1>, "-mf[1]",
     "Set manual paper feed.  Optional \"1\" = first page only."},
    {"mo", Mode, ModeMinus, "-mo<n>",
     "Set Mode \"n\".  1 = Man Page Mode.    2 = Mail Message Mode."},
    {"nb", Set<&S::bBannerOn, 0>, Restore<&S::bBannerOn>, "-nb",
     "Omit page Banner.                      (Default = Banner ON)"},
    {"nf", Set<&S::bFlushPage, 0>, Restore<&S::bFlushPage>, "-nf",
     "No Flush - DO NOT flush pages between files."},
    {"of", OutputFile, OutputFileMinus, "-of<filename>",
     "Output filename. See note (1).              (Default = LPT2)",
     // An output file, a command or a printer. Even -of- acts: it sends a
     // document meant for redirected standard output to the print spooler.
     Acts::AnyForm},
    {"pd", Set<&S::bPdf, 1>, Restore<&S::bPdf>, "-pd",
     "Write PDF in place of PostScript (as an output named *.pdf)."},
    {"pn", Set<&S::bPageOfTotal, 1>, Restore<&S::bPageOfTotal>, "-pn",
     "Page Numbers in the banner as \"n of m\" (m = file's pages)."},
    {"pp", Preparation, PreparationMinus, "-pp<filename>",
     "User specified printer preparation file.",
     // A named preparation file, or the search for one, is copied into the
     // document; -pp- and -pp alone send none.
     Acts::WithValue},
    {"pr", Ranges, RangesMinus, "-pr<#[-,$]>",
     "Print specified page ranges where a range may be a single\n"
     "page (#) or several contiguous pages (#-#).  Use \"$\" to\n"
     "indicate end of file and commas to separate ranges."},
    {"pt", Set<&S::bPSTiming, 1>, Restore<&S::bPSTiming>, "-pt",
     "Include PostScript timing analysis code in output."},
    {"qu", Quiet, Restore<&S::bQuiet, &S::bNoDisplay>, "-qu[t]",
     "Quiet - summary only or Total quiet with optional \"t\""},
    {"rl", Set<&S::bRtlFlushLeft, 1>, Restore<&S::bRtlFlushLeft>, "-rl",
     "Right-to-left lines flush Left.     (Default = flush right)"},
    {"ro", Set<&S::bLandscape, 1>, Restore<&S::bLandscape>, "-ro", "Rotate 90 Deg (Landscape)"},
    {"2c", TwoColumns, TwoColumnsMinus, "-2c[r]",
     "Print text in 2 Columns with optional \"r\" = Landscape."},
    {"sh", ShadeLines, Restore<&S::bShade>, "-sh[s<x>][l<y>]",
     "Shade lines. Optional \"s\"hade factor (0 < x < 100) and\n"
     "\"l\"ines to shade (0 < y < 5).    Defaults x = 96, y = 1"},
    {"sm", OddEven<&S::bSwap, &S::SwapEO>, Restore<&S::bSwap>, "-sm<o|e>",
     "Swap margins on Odd or Even pages for double sided printing.\n"
     "L/R margins will be swapped in Portrait, T/B in Landscape."},
    {"sz", PaperForm, PaperSizeMinus, "-sz<xx>",
     "Paper size. See note (2).   (Default = the system's or A4)"},
    {"tb", Tabs, Set<&S::bSpaceTabs, 0>, "-tb[n]",
     "Set tabstops to every n columns.     (Default = 8 columns)"},
    {"tr", Set<&S::bWrapLine, 0>, Restore<&S::bWrapLine>, "-tr",
     "Truncate(Cut) long lines.                 (Default = Wrap)"},
    {"ty", Trays, Restore<&S::bTray>, "-ty<x>[,n,y]",
     "Start with paper tray \"x\".  Optionally, switch to tray\n"
     "\"y\" after \"n\" pages.  See note (2)"},
    {"up", PagesUp, Restore<&S::PagesUp>, "-up<n>", "N-up pages, where n can be 2 or 4."},
    {"wm", Watermark, Restore<&S::bBackText>, "-wm<text>",
     "Print \"text\" grey watermark in background. See note (3)."},
    {"ww", WordWrap, Restore<&S::bWordWrap, &S::bWrapMark>, "-ww[m]",
     "Wrap long lines at Words, optional \"m\" = Mark them."},
};

namespace {

// The dispatch folds capitals with bit 0x20, so a code is small letters and
// digits; the help names each option by its code; no code is there twice.
constexpr bool RowsAgree() {
  for (int i = 0; i < OptionCount; ++i) {
    const OptionRow& row = OptionTable[i];
    int width = 0;
    while (row.usage[width]) ++width;
    if (!row.code[0] || !row.code[1] || row.code[2] || width > 16 || row.usage[0] != '-' ||
        row.usage[1] != row.code[0] || row.usage[2] != row.code[1])
      return false;
    for (char c : {row.code[0], row.code[1]})
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    for (int j = 0; j < i; ++j)
      if (OptionTable[j].code[0] == row.code[0] && OptionTable[j].code[1] == row.code[1])
        return false;
  }
  return true;
}
static_assert(RowsAgree(), "an option row whose code and usage do not agree");

}  // namespace
