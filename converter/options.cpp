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

// The value with every double quote removed, escaped for a PostScript
// string with the encoding settings in force now.
// The value without its double quotes, escaped; *raw keeps it unescaped,
// for decoding once the input is known to be UTF-8.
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

void SetPaper(const PaperRow& row) {
  Cfg.PInfo.PaperIndex = static_cast<uint8_t>(&row - PaperStats);
  Cfg.PInfo.PaperH = row.height;
  Cfg.PInfo.PaperW = row.width;
  snprintf(Cfg.PInfo.PaperName, sizeof Cfg.PInfo.PaperName, "%s", row.name);
  snprintf(Cfg.PInfo.ScaleUp, sizeof Cfg.PInfo.ScaleUp, "%s", row.scale);
}

void DefaultFonts() {
  Cfg.bIBMPCFont = 1;
  strcpy(Cfg.Font[1], "IBMPCFont");
  strcpy(Cfg.Font[0], "Courier-Bold");
}

void ValueForm(ArgIndex option, const char* argum) {
  const char* value = argum + 3;
  const char first = value[0];
  // A letter in either case; nothing else folds onto a small letter.
  const char folded = static_cast<char>(first | 0x20);
  switch (option) {
    case OptHe:
      ShowUsage();
    case OptLs:
      ListFonts();
    case OptAp:
      Cfg.bPrint2nd = 1;
      if (folded == 'o')
        Cfg.EvenOrOdd = 1;
      else if (folded == 'e')
        Cfg.EvenOrOdd = 0;
      else
        BadArg(argum);
      break;
    case OptBx:
      Cfg.bBoxPage = 1;
      break;
    case OptCd:
      Cfg.bControlD = 1;
      break;
    case OptCp:
      Cfg.Copies = first ? NonZero(argum) : 1;
      break;
    case OptCz:
      Cfg.bPrintCZ = 0;
      break;
    case OptDf:
      if (!first || !strchr("SsOoPp", first)) BadArg(argum);
      Cfg.DefAction = static_cast<uint8_t>(first);
      break;
    case OptDk:
      Cfg.bDanishFix = 1;
      Cfg.bIBMPCFont = 1;
      strcpy(Cfg.Font[1], "IBMPCFont");
      strcpy(Cfg.Font[0], "IBMPCFont");
      break;
    case OptDl:
      Cfg.bDeleteInput = 1;
      break;
    case OptDp:
      Cfg.bDuplex = 1;
      if (folded == 't') Cfg.bTumble = 1;
      break;
    case OptDt:
      if (first < '1' || first > '3') BadArg(argum);
      Cfg.DateFormat = static_cast<uint8_t>(first - '0');
      break;
    case OptEh:
      Cfg.bExtendErr = 1;
      break;
    case OptEn:
      // u declares the input UTF-8; the printer encoding stays as chosen.
      if (folded == 'i')
        Cfg.bISO8859 = 1;
      else if (folded == 'e')
        Cfg.bISO8859 = 0;
      else if (folded == 'u')
        Cfg.bUtf8Input = 1;
      else
        BadArg(argum);
      break;
    case OptFn:
      if (!first) BadArg(argum);
      Cfg.bFNSpecified = 1;
      Cfg.AltFileName = Unquoted(value, &Cfg.AltFileNameRaw);
      break;
    case OptFo: {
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
      Cfg.bGaudy1 = 1;
      [[fallthrough]];
    case OptGa:
      Cfg.bGaudyMode = 1;
      Cfg.bBannerOn = 1;
      Cfg.FileComment = Unquoted(value, &Cfg.FileCommentRaw);
      break;
    case OptId:
      Cfg.bPrintName = 1;
      if (first) {
        Cfg.IDFontSizeBy10 = ParseSize(value);
        if (Cfg.IDFontSizeBy10 < 30) BadArg(argum);
      }
      break;
    case OptIn:
      Cfg.bPrintInv = 1;
      if (!first) {
        Cfg.bMemSortAllow = 1;
        Cfg.bNewRev = 1;
      } else if (folded == 'f') {
        Cfg.bMemSortAllow = 0;
        Cfg.bNewRev = 1;
      } else if (folded == 'o') {
        Cfg.bMemSortAllow = 0;
        Cfg.bNewRev = 0;
      } else {
        BadArg(argum);
      }
      break;
    case OptLf:
      Cfg.LineSpace = NonZero(argum);
      break;
    case OptLl:
      Cfg.bLineLimitSpecified = 1;
      Cfg.MaxLineLength = first ? NonZero(argum) : NoLineLimit;
      break;
    case OptLn:
      Cfg.bLineNumbers = 1;
      Cfg.LineNumberWidth = first ? NonZero(argum) : 4;
      if (Cfg.LineNumberWidth > 6) {
        Say("%u digit line numbers!!  Don't be unrealistic!!  Set to 6 digits...\n",
            Cfg.LineNumberWidth);
        Cfg.LineNumberWidth = 6;
      }
      break;
    case OptLp:
      Cfg.LinesPerPage = NonZero(argum);
      break;
    case OptMa: {
      if (!Cfg.bManMargin) {
        Cfg.bManMargin = 1;
        Cfg.NewLeft = Cfg.NewRight = Cfg.NewTop = Cfg.NewBot = 0;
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
      break;
    }
    case OptMf:
      if (!first)
        Cfg.bManualFeed = 1;
      else if (first == '1')
        Cfg.bManualFeedPage1 = 1;
      else
        BadArg(argum);
      break;
    case OptMo:
      if (!Cfg.bManMode && !Cfg.bMailMode) {
        Cfg.bIBMPCFont = 0;
        strcpy(Cfg.Font[1], "Courier");
        strcpy(Cfg.Font[0], "Courier-Bold");
      }
      if (first == '1') {
        Cfg.bManMode = 1;
        Cfg.bMailMode = 0;
        Cfg.LinesPerPage = 66;
      } else if (first == '2') {
        Cfg.bMailMode = 1;
        Cfg.bManMode = 0;
      } else {
        BadArg(argum);
      }
      break;
    case OptNb:
      Cfg.bBannerOn = 0;
      break;
    case OptNf:
      Cfg.bFlushPage = 0;
      break;
    case OptOf:
      // While the document goes to redirected standard output, -of is
      // accepted and has no effect (-of- ends the redirection).
      if (Out.OutputFP != stdout) CopyValue(Cfg.OName, sizeof Cfg.OName, value, argum);
      break;
    case OptPp:
      CopyValue(Cfg.PPFName, sizeof Cfg.PPFName, value, argum);
      break;
    case OptPr:
      Cfg.bRanging = 1;
      if (ParseRanges(value)) BadArg(argum);
      CompressRange();
      break;
    case OptPt:
      Cfg.bPSTiming = 1;
      break;
    case OptQu:
      if (!first) {
        Cfg.bQuiet = 1;
      } else if (folded == 't') {
        Cfg.bQuiet = 1;
        Cfg.bNoDisplay = 1;
      } else {
        BadArg(argum);
      }
      break;
    case OptRo:
      Cfg.bLandscape = 1;
      break;
    case Opt2c:
      Cfg.bTwoCol = 1;
      if (folded == 'r') Cfg.bLandscape = 1;
      if (!Cfg.bManualFontSize) Cfg.FontSizeBy10 = 70;
      break;
    case OptSh:
      Cfg.bShade = 1;
      Cfg.Shade = 96;
      Cfg.ShadeLines = 1;
      if (first && ParseShade(value)) BadArg(argum);
      break;
    case OptSm:
      Cfg.bSwap = 1;
      if (folded == 'o')
        Cfg.SwapEO = 1;
      else if (folded == 'e')
        Cfg.SwapEO = 0;
      else
        BadArg(argum);
      break;
    case OptSz: {
      int row = 0;
      while (row < PaperCount && strcmp(PaperStats[row].shortname, value) != 0) ++row;
      if (row == PaperCount) BadArg(argum);
      SetPaper(PaperStats[row]);
      break;
    }
    case OptTb:
      Cfg.bSpaceTabs = 1;
      Cfg.TabSpace = first ? NonZero(argum) : 8;
      break;
    case OptTr:
      Cfg.bWrapLine = 0;
      break;
    case OptTy:
      Cfg.bTray = 1;
      if (GetTrays(value)) BadArg(argum);
      break;
    case OptUp:
      if (first == '2')
        Cfg.PagesUp = 2;
      else if (first == '4')
        Cfg.PagesUp = 4;
      else
        BadArg(argum);
      break;
    case OptWm:
      if (!first) BadArg(argum);
      Cfg.bBackText = 1;
      Cfg.BackText.assign(value, strnlen(value, 40));
      break;
    case OptNone:
      BadArg(argum);
  }
}

void MinusForm(ArgIndex option) {
  switch (option) {
    case OptHe:
      ShowUsage();
    case OptLs:
      ListFonts();
    case OptAp:
      Cfg.bPrint2nd = 0;
      break;
    case OptBx:
      Cfg.bBoxPage = 0;
      break;
    case OptCd:
      Cfg.bControlD = 0;
      break;
    case OptCp:
      Cfg.Copies = 1;
      break;
    case OptCz:
      Cfg.bPrintCZ = 1;
      break;
    case OptDf:
      Cfg.DefAction = 0;
      break;
    case OptDk:
      Cfg.bDanishFix = 0;  // the fonts stay as they are
      break;
    case OptDl:
      Cfg.bDeleteInput = 0;
      break;
    case OptDp:
      Cfg.bDuplex = 0;
      Cfg.bTumble = 0;
      break;
    case OptDt:
      Cfg.DateFormat = 1;
      break;
    case OptEh:
      Cfg.bExtendErr = 0;
      break;
    case OptEn:
      Cfg.bISO8859 = 0;  // the European encoding, not the default
      Cfg.bUtf8Input = 0;
      break;
    case OptFn:
      Cfg.bFNSpecified = 0;
      break;
    case OptFo:
      Cfg.bManualFontSize = 0;
      DefaultFonts();
      Cfg.FontSizeBy10 = Cfg.bTwoCol ? 70 : 100;
      break;
    case OptGa:
    case OptG1:
      Cfg.bGaudyMode = 0;
      Cfg.bGaudy1 = 0;
      break;
    case OptId:
      Cfg.bPrintName = 0;
      Cfg.IDFontSizeBy10 = 40;
      break;
    case OptIn:
      Cfg.bPrintInv = 0;
      break;
    case OptLf:
      Cfg.LineSpace = 105;
      break;
    case OptLl:
      Cfg.bLineLimitSpecified = 0;
      break;
    case OptLn:
      Cfg.bLineNumbers = 0;
      break;
    case OptLp:
      Cfg.LinesPerPage = 65535;
      break;
    case OptMa:
      Cfg.bManMargin = 0;
      Cfg.NewLeft = Cfg.NewRight = Cfg.NewTop = Cfg.NewBot = 0;
      break;
    case OptMf:
      Cfg.bManualFeed = 0;
      Cfg.bManualFeedPage1 = 0;
      break;
    case OptMo:
      Cfg.bMailMode = 0;
      Cfg.bManMode = 0;
      DefaultFonts();
      Cfg.LinesPerPage = 65535;
      break;
    case OptNb:
      Cfg.bBannerOn = 1;
      break;
    case OptNf:
      Cfg.bFlushPage = 1;
      break;
    case OptOf:
      // Ends a redirection to standard output; a later -of is obeyed.
      Out.OutputFP = nullptr;
      strcpy(Cfg.OName, "LPT2");
      break;
    case OptPp:
      Cfg.PPFName[0] = '\0';
      break;
    case OptPr:
      Cfg.bRanging = 0;
      ClearRange();
      Cfg.HighPage = 0;
      break;
    case OptPt:
      Cfg.bPSTiming = 0;
      break;
    case OptQu:
      Cfg.bQuiet = 0;
      Cfg.bNoDisplay = 0;
      break;
    case OptRo:
      Cfg.bLandscape = 0;
      break;
    case Opt2c:
      Cfg.bTwoCol = 0;
      if (!Cfg.bManualFontSize) Cfg.FontSizeBy10 = 100;
      break;
    case OptSh:
      Cfg.bShade = 0;
      break;
    case OptSm:
      Cfg.bSwap = 0;
      break;
    case OptSz:
      SetDefaultPaper();
      break;
    case OptTb:
      Cfg.bSpaceTabs = 0;  // tabs pass through; TabSpace is kept
      break;
    case OptTr:
      Cfg.bWrapLine = 1;
      break;
    case OptTy:
      Cfg.bTray = 0;
      break;
    case OptUp:
      Cfg.PagesUp = 1;
      break;
    case OptWm:
      Cfg.bBackText = 0;
      break;
    case OptNone:
      break;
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

void ProcessArg(char* argum) {
  const ArgIndex option = FindOption(argum);
  if (option == OptNone) BadArg(argum);
  if (argum[3] == '-')
    MinusForm(option);
  else
    ValueForm(option, argum);
}
