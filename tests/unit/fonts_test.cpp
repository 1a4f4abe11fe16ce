// Font codes to the body and bold font names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "sandbox.h"
#include "texts.h"

namespace {

// Turns font codes into a pair of font names and checks the tables behind them. Load puts a code
// into the global Cfg and runs LoadFonts under ExitLevel, which gives -1 when the call returns and
// the exit level when it ends the program. The body font then stands in Cfg.Font[1] and the bold
// one in Cfg.Font[0]. Some tests go through ProcessArg instead, to take in the splitting of a
// whole option. Because the settings are global, a Sandbox is set up before each independent case.
int Load(const char* code) {
  strcpy(Cfg.FontCode, code);
  return ExitLevel([] { LoadFonts(); });
}

const char* const InvalidCode =
    "\nZEBO V8.10:Fontcode \"%s\" is not valid!\n\nRefer to the ZEBO manual <=|\n         *OR*"
    "              |==> to see valid codes!\n     Type \"zebo -ls\"     <=|\n";

// The code must be given in capitals, as the message shows it that way whatever was typed.
std::string Invalid(const std::string& code) {
  char buf[512];
  snprintf(buf, sizeof buf, InvalidCode, code.c_str());
  return buf;
}

// The second name need not be a bold cut of the first: Symbol goes with Courier, and ZapfChancery
// with itself.
TEST(LoadFonts, CodesInAnyCaseSelectBodyAndBoldFont) {
  struct {
    const char* code;
    const char* body;
    const char* bold;
    Flag pc;
  } cases[] = {
      {"TR", "Times-Roman", "Times-Bold", 0},
      {"tR", "Times-Roman", "Times-Bold", 0},
      {"ibm", "IBMPCFont", "Courier-Bold", 1},
      {"ZCMI", "ZapfChancery-MediumItalic", "ZapfChancery-MediumItalic", 0},
      {"CO", "Courier-Oblique", "Courier-BoldOblique", 0},
      {"hnbo", "Helvetica-Narrow-BoldOblique", "Helvetica-Narrow-Bold", 0},
      {"S", "Symbol", "Courier", 0},
      {"ZD", "ZapfDingbats", "Courier", 0},
      {"NCSBI", "NewCenturySchlbk-BoldItalic", "NewCenturySchlbk-Bold", 0},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    EXPECT_EQ(Load(c.code), -1) << c.code;
    EXPECT_STREQ(Cfg.Font[1], c.body) << c.code;
    EXPECT_STREQ(Cfg.Font[0], c.bold) << c.code;
    EXPECT_EQ(Cfg.bIBMPCFont, c.pc) << c.code;
    EXPECT_EQ(std::string(Cfg.FontCode), [&] {
      std::string up = c.code;
      // toupper is undefined for negative values, which a plain char can hold.
      for (char& ch : up) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
      return up;
    }()) << "stored in capitals";
  }
}

TEST(LoadFonts, EveryTableCodeLoadsAndItsBoldFontIsInTheTable) {
  for (const FontEntry& f : FontList) {
    Sandbox sb;
    // Strictly less, because Load's strcpy also writes the final NUL.
    ASSERT_LT(strlen(f.FontIndex), sizeof Cfg.FontCode);
    ASSERT_LT(strlen(f.FontName), sizeof Cfg.Font[0]);
    // HeadFontNum is an index into FontList and is used as one below, so a bad value must stop the
    // test here.
    ASSERT_LT(f.HeadFontNum, FontCount);
    EXPECT_EQ(Load(f.FontIndex), -1) << f.FontIndex;
    EXPECT_STREQ(Cfg.Font[1], f.FontName);
    EXPECT_STREQ(Cfg.Font[0], FontList[f.HeadFontNum].FontName);
  }
}

TEST(LoadFonts, EmptyCodeKeepsTheFonts) {
  Sandbox sb;
  // Loads a pair to be kept, so the empty code has something it could wrongly change.
  ASSERT_EQ(Load("TB"), -1);
  EXPECT_EQ(Load(""), -1);
  EXPECT_STREQ(Cfg.Font[1], "Times-Bold");
  EXPECT_STREQ(Cfg.Font[0], "Times-BoldItalic");
}

TEST(LoadFonts, UnknownCodeEndsWithoutHint) {
  Sandbox sb;
  EXPECT_EQ(Load("xy"), 1);
  // The whole console text is compared, so a trailing line pointing to the help would fail the
  // test.
  EXPECT_EQ(sb.Console(), Invalid("XY"));
}

TEST(LoadFonts, CodeLongerThanFiveIsInvalidAndShownWhole) {
  Sandbox sb;
  // The trailing digits are the size and the rest is the code: 13 letters, then 12 points, held in
  // tenths as 120.
  char arg[] = "-foHelveticaBold12";
  EXPECT_EQ(ExitLevel([&] { ProcessArg(arg); }), 1);
  EXPECT_EQ(sb.Console(), Invalid("HELVETICABOLD"));
  EXPECT_EQ(Cfg.FontSizeBy10, 120) << "the size comes first";
}

TEST(LoadFonts, ManPageModeTakesOnlyCourier) {
  const std::string man =
      "\nZEBO V8.10:Only font Courier[Bold] is supported in man page mode\n"
      "\nZEBO V8.10:Enter \"zebo -he\" for help.\n";
  {
    Sandbox sb;
    Cfg.bManMode = 1;
    EXPECT_EQ(Load("cb"), -1);
    EXPECT_STREQ(Cfg.Font[1], "Courier-Bold");
  }
  {
    Sandbox sb;
    Cfg.bManMode = 1;
    EXPECT_EQ(Load("H"), 1);
    EXPECT_EQ(sb.Console(), man);
  }
  {
    // Checked before the table: a long code that is not Courier's.
    Sandbox sb;
    Cfg.bManMode = 1;
    char arg[] = "-foHELVETICA";
    EXPECT_EQ(ExitLevel([&] { ProcessArg(arg); }), 1);
    EXPECT_EQ(sb.Console(), man);
  }
  {
    Sandbox sb;
    Cfg.bManMode = 1;
    // CX gets the message for an invalid code, not the man page one: it begins like a Courier code
    // but is in no table entry.
    EXPECT_EQ(Load("CX"), 1);
    EXPECT_EQ(sb.Console(), Invalid("CX"));
  }
}

TEST(LoadFonts, TotalQuietHidesNoError) {
  Sandbox sb;
  Cfg.bNoDisplay = 1;
  EXPECT_EQ(Load("nope"), 1);
  EXPECT_EQ(sb.Console(), Invalid("NOPE"));
}

// The banner is set in the bold font that goes with a code; every such font
// has its widths, unless it is 600 wide throughout (Courier's, the PC font).
TEST(BannerFonts, EveryBoldFontHasItsWidths) {
  std::set<std::string> needed;
  for (const FontEntry& f : FontList) {
    std::string head = FontList[f.HeadFontNum].FontName;
    // rfind with position 0 matches only at the start, so this leaves out every font whose name
    // begins with Courier.
    if (head.rfind("Courier", 0) != 0 && head != "IBMPCFont") needed.insert(head);
  }
  std::set<std::string> rows;
  for (const FontWidths& w : BannerFonts) {
    rows.insert(w.FontName);
    // The stored maximum may exceed the 95 widths but never fall below one of them.
    EXPECT_GE(w.widest, *std::max_element(w.ascii, w.ascii + 95)) << w.FontName;
  }
  // Equality works both ways: a bold font without widths fails, and so does a row that no code
  // needs.
  EXPECT_EQ(rows, needed);
}

}  // namespace
