// Option recognition and dispatch: one argument "-xx[value]" applied to the
// settings. Character 3 a minus sign selects the option's minus form.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform.h"
#include "texts.h"
#include "zebo.h"

namespace {

ArgIndex FindOption(const char* argum) {
  // Bit 0x20 folds capitals to small letters and leaves digits alone. A
  // code cut short by the terminator can match nothing: no code holds 0x20.
  if (!argum[1]) return OptNone;
  const char a = static_cast<char>(argum[1] | 0x20), b = static_cast<char>(argum[2] | 0x20);
  int i = 0;
  while (i < ArgCount && !(ArgTable[i][0] == a && ArgTable[i][1] == b)) ++i;
  return static_cast<ArgIndex>(i);
}

// The number of the value for a 16-bit setting; 0 (also an empty or
// non-numeric value) and a number the setting cannot hold are refused.
uint16_t NonZero(const char* argum) {
  int64_t n = GetNum(argum, 3);
  if (n <= 0 || n > 65535) BadArg(argum);
  return static_cast<uint16_t>(n);
}

// The value without its double quotes, escaped for a PostScript string with
// the encoding settings in force now; *raw keeps it unescaped, for decoding
// once the input is known to be UTF-8.
std::string Unquoted(const char* value, std::string* raw) {
  std::string text;
  for (const char* p = value; *p; ++p)
    if (*p != '"') text += *p;
  *raw = text;
  ConvertText(text);
  return text;
}

// Copies the value into a text setting; one that does not fit is refused.
void CopyValue(char* field, size_t size, const char* value, const char* argum) {
  size_t len = strlen(value);
  if (len >= size) BadArg(argum);
  memcpy(field, value, len + 1);
}

// "o" or "O" is 1 (odd pages), "e" or "E" 0 (even pages); anything else is refused.
uint16_t OddOrEven(char folded, const char* argum) {
  if (folded != 'o' && folded != 'e') BadArg(argum);
  return folded == 'o';
}

void SetPaper(const PaperRow& row) {
  Cfg.PInfo.PaperIndex = static_cast<uint8_t>(&row - PaperStats);
  Cfg.PInfo.PaperH = row.height;
  Cfg.PInfo.PaperW = row.width;
  snprintf(Cfg.PInfo.PaperName, sizeof Cfg.PInfo.PaperName, "%s", row.name);
  snprintf(Cfg.PInfo.ScaleUp, sizeof Cfg.PInfo.ScaleUp, "%s", row.scale);
}

void DefaultFonts() {
  Cfg.bIBMPCFont = DefaultSettings.bIBMPCFont;
  memcpy(Cfg.Font, DefaultSettings.Font, sizeof Cfg.Font);
}

// The PC font for the body and the header: the Danish fix needs its glyphs.
void PCFontOnly() {
  Cfg.bIBMPCFont = 1;
  strcpy(Cfg.Font[1], "IBMPCFont");
  strcpy(Cfg.Font[0], "IBMPCFont");
}

// Man page and mail modes print in Courier.
void CourierFonts() {
  Cfg.bIBMPCFont = 0;
  strcpy(Cfg.Font[1], "Courier");
  strcpy(Cfg.Font[0], "Courier-Bold");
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

void DefaultMargins() {
  const Settings& d = DefaultSettings;
  Cfg.bManMargin = d.bManMargin;
  Cfg.NewLeft = d.NewLeft;
  Cfg.NewRight = d.NewRight;
  Cfg.NewTop = d.NewTop;
  Cfg.NewBot = d.NewBot;
}

// -ma: the first one after the start or after -ma- clears all four margins;
// the letter picks the margin, the number from character 4 on is in points.
void SetMargin(char folded, const char* argum) {
  if (!Cfg.bManMargin) {
    DefaultMargins();
    Cfg.bManMargin = 1;
  }
  uint16_t* margin = folded == 'l'   ? &Cfg.NewLeft
                     : folded == 'r' ? &Cfg.NewRight
                     : folded == 't' ? &Cfg.NewTop
                     : folded == 'b' ? &Cfg.NewBot
                                     : nullptr;
  if (!margin) BadArg(argum);
  // In 1/20 point the margin must fit 16 bits: at most 3276 points.
  const int64_t points = GetNum(argum, 4);
  if (points < 0 || points > 65535 / 20) BadArg(argum);
  Cfg.NewMarg = static_cast<uint16_t>(20 * points);
  *margin = Cfg.NewMarg;
}

// Applies one option: the value form, whose value starts at character 3,
// or with `minus` the minus form, which in most cases puts back the
// defaults of what the value form sets. The few minus forms that set
// something else say so.
void ApplyOption(ArgIndex option, const char* argum, bool minus) {
  const Settings& d = DefaultSettings;
  const char* value = argum + 3;
  const char first = value[0];
  // A letter in either case; nothing else folds onto a small letter.
  const char folded = static_cast<char>(first | 0x20);
  switch (option) {
    case OptHe:  // both forms
      ShowUsage();
    case OptLs:
      ListFonts();
    case OptAp:
      Cfg.bPrint2nd = minus ? d.bPrint2nd : 1;
      if (!minus) Cfg.EvenOrOdd = OddOrEven(folded, argum);
      break;
    case OptBx:
      Cfg.bBoxPage = minus ? d.bBoxPage : 1;
      break;
    case OptCd:
      Cfg.bControlD = minus ? d.bControlD : 1;
      break;
    case OptCp:
      Cfg.Copies = minus || !first ? d.Copies : NonZero(argum);
      break;
    case OptCz:
      Cfg.bPrintCZ = minus ? d.bPrintCZ : 0;
      break;
    case OptDf:
      if (!minus && (!first || !strchr("SsOoPp", first))) BadArg(argum);
      Cfg.DefAction = minus ? d.DefAction : static_cast<uint8_t>(first);
      break;
    case OptDk:
      Cfg.bDanishFix = minus ? d.bDanishFix : 1;
      if (!minus) PCFontOnly();  // the minus form leaves the fonts as they are
      break;
    case OptDl:
      Cfg.bDeleteInput = minus ? d.bDeleteInput : 1;
      break;
    case OptDp:
      Cfg.bDuplex = minus ? d.bDuplex : 1;
      if (minus)
        Cfg.bTumble = d.bTumble;
      else if (folded == 't')
        Cfg.bTumble = 1;  // -dp alone keeps a tumble asked for before
      break;
    case OptDt:
      if (!minus && (first < '1' || first > '3')) BadArg(argum);
      Cfg.DateFormat = minus ? d.DateFormat : static_cast<uint8_t>(first - '0');
      break;
    case OptEh:
      Cfg.bExtendErr = minus ? d.bExtendErr : 1;
      break;
    case OptEn:
      // u declares the input UTF-8; the printer encoding stays as chosen.
      if (minus) {
        Cfg.bISO8859 = 0;  // the European encoding, not the default
        Cfg.bUtf8Input = d.bUtf8Input;
      } else if (folded == 'i' || folded == 'e') {
        Cfg.bISO8859 = folded == 'i';
      } else if (folded == 'u') {
        Cfg.bUtf8Input = 1;
      } else {
        BadArg(argum);
      }
      break;
    case OptFn:
      if (minus) {
        Cfg.bFNSpecified = d.bFNSpecified;
        break;
      }
      if (!first) BadArg(argum);
      Cfg.bFNSpecified = 1;
      Cfg.AltFileName = Unquoted(value, &Cfg.AltFileNameRaw);
      break;
    case OptFo: {
      if (minus) {
        Cfg.bManualFontSize = d.bManualFontSize;
        DefaultFonts();
        ColumnFontSize();
        break;
      }
      // The code is everything before the first digit, the size the rest.
      const char* digit = value;
      while (*digit && !IsNum(static_cast<unsigned char>(*digit))) ++digit;
      const std::string code(value, digit);
      if (*digit) {
        Cfg.bManualFontSize = 1;
        Cfg.FontSizeBy10 = ParseSize(digit);
        if (Cfg.FontSizeBy10 == 0) BadArg(argum);
      }
      LoadFontCode(code.c_str());
      break;
    }
    case OptG1:
    case OptGa:
      if (minus) {
        Cfg.bGaudyMode = d.bGaudyMode;
        Cfg.bGaudy1 = d.bGaudy1;
        break;
      }
      if (option == OptG1) Cfg.bGaudy1 = 1;  // -ga after it keeps it
      Cfg.bGaudyMode = 1;
      Cfg.bBannerOn = 1;
      Cfg.FileComment = Unquoted(value, &Cfg.FileCommentRaw);
      break;
    case OptId:
      Cfg.bPrintName = minus ? d.bPrintName : 1;
      if (minus) {
        Cfg.IDFontSizeBy10 = d.IDFontSizeBy10;
      } else if (first) {
        Cfg.IDFontSizeBy10 = ParseSize(value);
        if (Cfg.IDFontSizeBy10 < 30) BadArg(argum);
      }
      break;
    case OptIn:
      Cfg.bPrintInv = minus ? d.bPrintInv : 1;
      if (minus) break;  // the method stays for a later -in
      if (!first)
        SortMethod(1, 1);
      else if (folded == 'f')
        SortMethod(0, 1);
      else if (folded == 'o')
        SortMethod(0, 0);
      else
        BadArg(argum);
      break;
    case OptLf:
      Cfg.LineSpace = minus ? d.LineSpace : NonZero(argum);
      break;
    case OptLl:
      // The minus form derives the limit from the page again.
      Cfg.bLineLimitSpecified = minus ? d.bLineLimitSpecified : 1;
      if (!minus) Cfg.MaxLineLength = first ? NonZero(argum) : NoLineLimit;
      break;
    case OptLn:
      Cfg.bLineNumbers = minus ? d.bLineNumbers : 1;
      if (minus) break;
      Cfg.LineNumberWidth = first ? NonZero(argum) : 4;
      if (Cfg.LineNumberWidth > 6) {
        Say("%u digit line numbers!!  Don't be unrealistic!!  Set to 6 digits...\n",
            Cfg.LineNumberWidth);
        Cfg.LineNumberWidth = 6;
      }
      break;
    case OptLp:
      Cfg.LinesPerPage = minus ? d.LinesPerPage : NonZero(argum);
      break;
    case OptMa:
      if (minus)
        DefaultMargins();
      else
        SetMargin(folded, argum);
      break;
    case OptMf:
      if (minus) {
        Cfg.bManualFeed = d.bManualFeed;
        Cfg.bManualFeedPage1 = d.bManualFeedPage1;
      } else if (!first) {
        Cfg.bManualFeed = 1;
      } else if (first == '1') {
        Cfg.bManualFeedPage1 = 1;
      } else {
        BadArg(argum);
      }
      break;
    case OptMo:
      if (minus) {
        Cfg.bMailMode = d.bMailMode;
        Cfg.bManMode = d.bManMode;
        DefaultFonts();
        Cfg.LinesPerPage = d.LinesPerPage;
        break;
      }
      // Only entering a mode from neither switches the fonts.
      if (!Cfg.bManMode && !Cfg.bMailMode) CourierFonts();
      if (first == '1') {
        Cfg.bManMode = 1;
        Cfg.bMailMode = 0;
        Cfg.LinesPerPage = 66;  // a formatted man page is 66 lines long
      } else if (first == '2') {
        Cfg.bMailMode = 1;
        Cfg.bManMode = 0;
      } else {
        BadArg(argum);
      }
      break;
    case OptNb:
      Cfg.bBannerOn = minus ? d.bBannerOn : 0;
      break;
    case OptNf:
      Cfg.bFlushPage = minus ? d.bFlushPage : 0;
      break;
    case OptOf:
      if (minus) {
        // Ends a redirection to standard output; a later -of is obeyed.
        Out.OutputFP = nullptr;
        memcpy(Cfg.OName, d.OName, sizeof Cfg.OName);
        Out.IgnoredOutput.clear();
      } else if (first == '|' && !value[1 + strspn(value + 1, " \t")]) {
        BadArg(argum);  // a command of nothing would print nothing, successfully
      } else if (Out.OutputFP != stdout) {
        CopyValue(Cfg.OName, sizeof Cfg.OName, value, argum);
      } else if (Job.ArgNum > 0) {
        // While the document goes to redirected standard output, -of is
        // accepted and has no effect; one of the command line's is named
        // in a warning. That of an argument file is a default, which
        // redirecting the output overrides.
        Out.IgnoredOutput = value;
      }
      break;
    case OptPp:
      // The minus form sends no preparation file, rather than searching for one.
      if (minus)
        Cfg.PPFName[0] = '\0';
      else
        CopyValue(Cfg.PPFName, sizeof Cfg.PPFName, value, argum);
      break;
    case OptPr:
      Cfg.bRanging = minus ? d.bRanging : 1;
      if (minus) {
        ClearRange();
        Cfg.HighPage = d.HighPage;
      } else {
        if (ParseRanges(value)) BadArg(argum);
        CompressRange();
      }
      break;
    case OptPt:
      Cfg.bPSTiming = minus ? d.bPSTiming : 1;
      break;
    case OptQu:
      if (minus) {
        Cfg.bQuiet = d.bQuiet;
        Cfg.bNoDisplay = d.bNoDisplay;
      } else if (!first || folded == 't') {
        Cfg.bQuiet = 1;
        if (first) Cfg.bNoDisplay = 1;
      } else {
        BadArg(argum);
      }
      break;
    case OptRo:
      Cfg.bLandscape = minus ? d.bLandscape : 1;
      break;
    case Opt2c:
      Cfg.bTwoCol = minus ? d.bTwoCol : 1;
      if (!minus && folded == 'r') Cfg.bLandscape = 1;
      ColumnFontSize();
      break;
    case OptSh:
      Cfg.bShade = minus ? d.bShade : 1;
      if (minus) break;
      Cfg.Shade = 96;  // a light grey every other line, unless the value says otherwise
      Cfg.ShadeLines = 1;
      if (first && ParseShade(value)) BadArg(argum);
      break;
    case OptSm:
      Cfg.bSwap = minus ? d.bSwap : 1;
      if (!minus) Cfg.SwapEO = OddOrEven(folded, argum);
      break;
    case OptSz:
      if (minus) {
        SetDefaultPaper();
      } else {
        const PaperRow* row = FindPaper(value, strlen(value));
        if (!row) BadArg(argum);
        SetPaper(*row);
      }
      break;
    case OptTb:
      // The minus form passes tabs on as characters, which is not the
      // default; TabSpace is kept.
      Cfg.bSpaceTabs = minus ? 0 : 1;
      if (!minus) Cfg.TabSpace = first ? NonZero(argum) : d.TabSpace;
      break;
    case OptTr:
      Cfg.bWrapLine = minus ? d.bWrapLine : 0;
      break;
    case OptTy:
      Cfg.bTray = minus ? d.bTray : 1;
      if (!minus && GetTrays(value)) BadArg(argum);
      break;
    case OptUp:
      if (!minus && first != '2' && first != '4') BadArg(argum);
      Cfg.PagesUp = minus ? d.PagesUp : static_cast<uint16_t>(first - '0');
      break;
    case OptWm:
      if (minus) {
        Cfg.bBackText = d.bBackText;
        break;
      }
      if (!first) BadArg(argum);
      Cfg.bBackText = 1;
      Cfg.BackText.assign(value, strnlen(value, 40));
      break;
    case OptNone:
      BadArg(argum);
  }
}

}  // namespace

// The paper the system names (PAPERSIZE, else /etc/papersize), when it is
// one of the table's, matched without regard to case; else row 0.
void SetDefaultPaper() {
  char name[64];
  const PaperRow* found = &PaperStats[0];
  if (SystemPaperName(name, sizeof name))
    for (const PaperRow& row : PaperStats)
      if (strcasecmp(name, row.name) == 0 || strcasecmp(name, row.sysname) == 0) found = &row;
  SetPaper(*found);
}

void WarnIgnoredOutput() {
  if (Out.IgnoredOutput.empty() || Out.OutputFP != stdout || Cfg.bNoDisplay) return;
  const char* name = Out.IgnoredOutput.c_str();
  Say("%sOutput %s ignored: standard output is redirected, and the document goes there (put -of- "
      "before the -of to send it to %s instead)\n",
      Out.VerString, name, name);
}

void ProcessArg(char* argum) {
  // A minus sign as the first value character selects the minus form; what
  // follows it is ignored.
  ApplyOption(FindOption(argum), argum, argum[1] && argum[2] && argum[3] == '-');
}
