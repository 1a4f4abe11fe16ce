// The settings summary, the propeller, the font list and the code page 437
// glyphs of the console, run in process.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform.h"
#include "run.h"
#include "sandbox.h"
#include "texts.h"

namespace {

const std::string B = "\xBA\x10";  // the bar between label and value
// Both borders are 80 columns wide: 32 + 1 + 47 here and 32 + 1 + 33 + 1 + 11 + 2 in the bottom
// one. A label of 28 columns followed by its tab ends at column 32, so the bar of B stands right
// under the joint of this border.
const std::string TopBorder = std::string(32, '\xCD') + "\xCB" + std::string(47, '\xCD');
const std::string BottomBorder =
    std::string(32, '\xCD') + "\xCA" + std::string(33, '\xCD') + "\xB5" "POSIX  Mode" "\xC6\xCD";

// The title is a printf format. The four characters of its version field give way to the seven it
// would print, "8.10" padded with three blanks, so the columns after it stay in line. A title
// without the field comes back unchanged.
std::string Title() {
  std::string t = Flash;
  size_t at = t.find("%-7s");
  return at == std::string::npos ? t : t.replace(at, 4, "8.10   ");
}

// The text after the last newline is a row only if it is not empty, so "a\nb\n" and "a\nb" both
// give two rows.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0, nl;
  while ((nl = text.find('\n', start)) != std::string::npos) {
    rows.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (start < text.size()) rows.push_back(text.substr(start));
  return rows;
}

TEST(ConsoleTitle, ThreeRowsOf79ColumnsInDoubleLineLetteringWithTheFramedVersion) {
  std::string t = Title();
  ASSERT_EQ(t.back(), '\n');
  std::vector<std::string> rows = Rows(t);
  ASSERT_EQ(rows.size(), 3u);
  for (const std::string& r : rows) {
    EXPECT_EQ(r.size(), 79u) << r;
    // Index 69 already belongs to the frame, but its bytes there, 201, 186 and 200, pass as box
    // characters.
    for (size_t i = 0; i < 70 && i < r.size(); ++i) {  // the frame is checked below
      // Taken as unsigned, since the box characters lie above 127 and a signed char would be
      // negative and fall in neither range.
      unsigned char c = static_cast<unsigned char>(r[i]);
      bool box = (c >= 185 && c <= 188) || (c >= 200 && c <= 205);
      EXPECT_TRUE(box || c == 4 || c == ' ' || (c >= 'A' && c <= 'Z')) << "byte " << int(c);
    }
  }
  // The frame at the right: corners above and below, the version between bars.
  EXPECT_EQ(rows[0].substr(69), "\xC9" + std::string(8, '\xCD') + "\xBB");
  EXPECT_EQ(rows[1].substr(69), "\xBAV8.10   \xBA");
  EXPECT_EQ(rows[2].substr(69), "\xC8" + std::string(8, '\xCD') + "\xBC");
  EXPECT_NE(rows[1].find('\x04'), std::string::npos) << "the diamond";
  std::string letters;
  for (char c : rows[1]) if (c >= 'A' && c <= 'Z') letters += c;
  // The last V is not lettering: it comes from the version in the frame, which the loop also
  // reads.
  EXPECT_EQ(letters, "TEXTTOPOSTSCRIPTV");
  // The lettering: every row begins with drawn letters, not blanks.
  for (const std::string& r : rows) EXPECT_GE(std::count_if(r.begin(), r.begin() + 20, [](char c) {
      // 185 is the lowest box byte accepted above, so at least 12 of the first 20 columns must be
      // drawn.
      return static_cast<unsigned char>(c) >= 185; }), 12);
}

// A default run's records, with the paper and line length GetReady derives for A4.
void DefaultRun() {
  Lay.PaperName = "a4";
  Lay.MaxLineLength = 89;
}

// Only the row of the tab stops depends on the parameter. The 89 and the paper come from what
// DefaultRun puts into Lay, the other values from the settings as they stand at the start.
std::string DefaultSummary(bool tabs) {
  return Title() + TopBorder +
         " Page Size/Orientation/Mode.\t" + B + " a4, Portrait.\n"
         " Page Style.................\t" + B + " 1 Column, 1-Up.\n"
         " Page Order/Feed/Boxing.....\t" + B + " Normal, Continuous, Non-Boxed.\n"
         " Banner style...............\t" + B + " Normal text.\n"
         " Font details...............\t" + B + " IBMPCFont, 10.0 point.\n"
         " Line print mode >89 chars..\t" + B + " Wrapped.\n" +
         (tabs ? " Tabstops every.............\t" + B + " 8 columns.\n" : "") +
         " Output PostScript filename.\t" + B + " LPT2\n" + BottomBorder;
}

TEST(SettingsSummary, DefaultRun) {
  Sandbox box;
  DefaultRun();
  ShowScreen();
  EXPECT_EQ(box.Console(), DefaultSummary(true));
}

TEST(SettingsSummary, EveryOptionalSettingOffLeavesTheFixedLines) {
  Sandbox box;
  DefaultRun();
  Cfg.bSpaceTabs = 0;
  ShowScreen();
  EXPECT_EQ(box.Console(), DefaultSummary(false));
}

// All the settings are given at once and the whole text is compared, so the test also fixes the
// order of the rows.
TEST(SettingsSummary, EveryOptionalLine) {
  Sandbox box;
  Settings& s = Cfg;
  Lay.PaperName = "lt";
  s.bLandscape = s.bDuplex = s.bTumble = s.bTwoCol = 1;
  s.PagesUp = 2;
  s.bPrintInv = s.bManualFeed = s.bBoxPage = 1;
  s.bBannerOn = s.bGaudyMode = s.bGaudy1 = 1;
  strcpy(s.Font[1], "Courier");
  // The size is in tenths of a point, so 105 is shown as 10.5.
  s.FontSizeBy10 = 105;
  s.bManMode = 1;
  s.bLineNumbers = 1;
  // Line numbers take their width and one column more from the line: 80 - (4 + 1) = 75, the length
  // shown in the line print mode row.
  s.LineNumberWidth = 4;
  Lay.MaxLineLength = 80;
  s.bWrapLine = 0;
  s.bShade = 1;
  s.Copies = 3;
  s.TabSpace = 4;
  s.bBackText = 1;
  Lay.BackText = "DRAFT";
  s.bTray = 1;
  strcpy(s.PaperTray1, "1");
  strcpy(s.PaperTray2, "lettertray");
  s.TraySwPage = 2;
  s.bManMargin = 1;
  // Margins are held in twentieths of a point: 720 / 20 = 36 and 440 / 20 = 22 in the summary.
  Lay.Left = 720;
  Lay.Right = 440;
  Lay.Top = 720;
  Lay.Bot = 440;
  s.LinesPerPage = 60;
  s.bPrint2nd = 1;
  // 1 stands for the odd pages, in SwapEO as well. The two flags get different values here, so a
  // summary that mixed them up would fail.
  s.EvenOrOdd = 1;
  s.bSwap = 1;
  s.SwapEO = 0;
  s.bRanging = 1;
  // The higher range goes in first, yet the summary must list 1 - 20 before it. AND follows a
  // range only when another comes after it.
  InsertRange(33, 65535);
  InsertRange(1, 20);
  s.OName = "out.ps";
  ShowScreen();
  EXPECT_EQ(box.Console(),
            Title() + TopBorder +
                " Page Size/Orientation/Mode.\t" + B + " lt, Landscape, Duplex/Tumble.\n"
                " Page Style.................\t" + B + " 2 Column, 2-Up.\n"
                " Page Order/Feed/Boxing.....\t" + B + " Reverse, Manual\a, Boxed.\n"
                " Banner style...............\t" + B + " !!GAUDY!! on the first page only.\n"
                " Font details...............\t" + B + " Courier, 10.5 point, man page mode.\n"
                " Line print mode >75 chars..\t" + B + " Truncated, with background shading.\n"
                " Number of copies...........\t" + B + " 3.\n"
                " Tabstops every.............\t" + B + " 4 columns.\n"
                " Background text............\t" + B + " \"DRAFT\"\n"
                " Lines will be numbered to..\t" + B + " 4 Digits.\n"
                " Paper Tray(s)..............\t" + B + " Start: 1\n"
                " Paper Tray(s)..............\t" + B + "  Then: lettertray after 2 page(s).\n"
                " Paper Margins..............\t" + B + " L = 36  R = 22  T = 36  B = 22  (points)\n"
                " Number of lines per page...\t" + B + " 60.\n"
                " Print every other page mode\t" + B + " Odd Pages.\n"
                " Swap margins on............\t" + B + " Even pages.\n"
                " Print page ranges..........\t" + B + "     1 - 20   \tAND\n"
                " Print page ranges..........\t" + B + "    33 - 65535\t\n"
                " Output PostScript filename.\t" + B + " out.ps\n" +
                BottomBorder);
}

// The cases look for pieces of the summary instead of the whole text, so a change to one row
// breaks only the cases about that row.
TEST(SettingsSummary, LineVariants) {
  struct Case {
    const char* what;
    std::function<void()> set;
    // An empty shown is found in any text, so such a case rests on absent alone. An empty absent
    // has to be skipped below, because find would report it at position 0.
    std::string shown, absent;
  };
  const std::vector<Case> cases = {
      {"no banner", [] { Cfg.bBannerOn = 0; }, " Banner style...............\t" + B + " No banner.\n", "GAUDY"},
      {"gaudy on every page", [] { Cfg.bGaudyMode = 1; },
       " Banner style...............\t" + B + " !!GAUDY!!\n", "Normal text"},
      {"manual feed of the first page rings too", [] { Cfg.bManualFeedPage1 = 1; },
       " Normal, Manual\a, Non-Boxed.\n", "Continuous"},
      {"mail mode", [] { Cfg.bMailMode = 1; }, " IBMPCFont, 10.0 point, mail mode.\n", "man page"},
      {"man page mode wins over mail mode", [] { Cfg.bMailMode = Cfg.bManMode = 1; },
       " IBMPCFont, 10.0 point, man page mode.\n", "mail mode"},
      {"tenths of a point", [] { Cfg.FontSizeBy10 = 75; }, " IBMPCFont, 7.5 point.\n", ""},
      {"one copy shows no copies line", [] { Cfg.Copies = 1; }, "", "copies"},
      {"tray without a switch", [] { Cfg.bTray = 1; strcpy(Cfg.PaperTray1, "a4tray"); },
       " Paper Tray(s)..............\t" + B + " Start: a4tray\n", "Then:"},
      {"even pages, swap on odd", [] { Cfg.bPrint2nd = 1; Cfg.bSwap = 1; Cfg.SwapEO = 1; },
       "\t" + B + " Even Pages.\n Swap margins on............\t" + B + " Odd pages.\n", ""},
      {"one range ends without AND", [] { Cfg.bRanging = 1; InsertRange(5, 5); },
       " Print page ranges..........\t" + B + "     5 - 5    \t\n", "AND"},
      {"a range to the end shows its $", [] { Cfg.bRanging = 1; InsertRange(3, LastPage); },
       " Print page ranges..........\t" + B + "     3 - $    \t\n", "4294967295"},
      {"page n of m", [] { Cfg.bPageOfTotal = 1; },
       " Banner style...............\t" + B + " Normal text, page n of m.\n", ""},
      {"gaudy page n of m on page 1", [] { Cfg.bPageOfTotal = Cfg.bGaudyMode = Cfg.bGaudy1 = 1; },
       "\t" + B + " !!GAUDY!!, page n of m on the first page only.\n", ""},
      {"wrapped at words", [] { Cfg.bWordWrap = 1; }, " chars..\t" + B + " Wrapped at words.\n", ""},
      {"wrapped at words, marked", [] { Cfg.bWordWrap = Cfg.bWrapMark = 1; },
       " chars..\t" + B + " Wrapped at words, marked.\n", ""},
      {"truncation wins", [] { Cfg.bWordWrap = 1; Cfg.bWrapLine = 0; },
       " chars..\t" + B + " Truncated.\n", "words"},
      // The usable length is a 16-bit difference, as the counters are.
      {"line numbers wider than the line", [] {
         // 3 - (6 + 1) is -4, which as an unsigned 16-bit number is 65536 - 4 = 65532.
         Cfg.bLineNumbers = 1; Cfg.LineNumberWidth = 6; Lay.MaxLineLength = 3; },
       " Line print mode >65532 chars..\t", ""},
  };
  for (const Case& c : cases) {
    // Made anew for each case and before set runs. The cases name only what they change, so a
    // gaudy banner left over from one would spoil the "Normal text" that another expects.
    Sandbox box;
    DefaultRun();
    c.set();
    ShowScreen();
    std::string out = box.Console();
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.what << "\n" << out;
    if (!c.absent.empty()) {
      EXPECT_EQ(out.find(c.absent), std::string::npos) << c.what;
    }
  }
}

TEST(Propeller, MovesOnEveryNinthStringStartingWithTheVerticalBar) {
  Sandbox box;
  Cfg.bQuiet = 1;  // quiet mode keeps the propeller
  std::string seen;
  for (int i = 1; i <= 8; ++i) SpinProp();
  EXPECT_EQ(box.Console(), "") << "nothing for the first eight strings";
  // The ninth call draws the first state. The backspace after it puts the cursor back on the
  // character, so the next state is drawn over it.
  SpinProp();
  EXPECT_EQ(box.Console(), "|\b");
  // Four more turns of nine calls each: slash, horizontal line (byte 196), backslash and the
  // vertical bar again, which shows a cycle of four states.
  for (int i = 0; i < 4 * 9; ++i) SpinProp();
  EXPECT_EQ(box.Console(), "|\b/\b\xC4\b\\\b|\b");
}

TEST(Propeller, TotalQuietWritesNothingButTheTurnGoesOn) {
  Sandbox box;
  Cfg.bNoDisplay = 1;
  for (int i = 0; i < 9; ++i) SpinProp();
  EXPECT_EQ(box.Console(), "");
  // The nine silent calls have used up the vertical bar, so the nine calls after this line must
  // end with the slash.
  Cfg.bNoDisplay = 0;
  for (int i = 0; i < 9; ++i) SpinProp();
  EXPECT_EQ(box.Console(), "/\b") << "the second state, as the first turn was made silently";
}

// Runs fn with standard output going to a file and returns what it wrote.
std::string CaptureStdout(const std::function<void()>& fn) {
  WorkDir dir;
  std::string path = dir.path + "/stdout";
  // Text still waiting in the stdio buffer has to leave before the switch, or it would land in the
  // file and in the returned string.
  fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  FILE* f = fopen(path.c_str(), "w");
  dup2(fileno(f), STDOUT_FILENO);
  // The descriptor is put back only after fn returns, so a function that ends the program must be
  // wrapped, as the font list test does with ExitLevel.
  fn();
  // Flushed while the descriptor still leads to the file. After the next line the buffered rest
  // would go to the real output and be lacking in the result.
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  fclose(f);
  return ReadFileBytes(path);
}

TEST(FontList, ToAFileWithoutPausesThenExitStatusOne) {
  Sandbox box;
  int level = 0;
  // CaptureStdout returns only the text, so the exit level comes out through the captured
  // reference.
  std::string out = CaptureStdout([&] { level = ExitLevel([] { ListFonts(); }); });
  EXPECT_EQ(level, 1);
  // With position 0, rfind can match only at the very start. The test stops here on a mismatch
  // because the heading's length is cut off below without another look.
  ASSERT_EQ(out.rfind("\nFontCode\tFont\n--------\t----\n\n", 0), 0u) << out;
  // The first heading stands at index 1, after the newline, so a search from 2 finds only a
  // repeated one.
  EXPECT_EQ(out.find("FontCode", 2), std::string::npos) << "one heading when nothing pauses";
  std::vector<std::string> rows = Rows(out.substr(strlen("\nFontCode\tFont\n--------\t----\n\n")));
  ASSERT_EQ(rows.size(), 36u);
  EXPECT_EQ(rows[0], "AGB\t\tAvantGarde-Book");
  EXPECT_EQ(rows[20], "IBM\t\tIBMPCFont");
  EXPECT_EQ(rows[35], std::string(FontList[35].FontIndex) + "\t\t" + FontList[35].FontName);
  EXPECT_EQ(box.Console(), "") << "no prompt";
}

TEST(Cp437Glyphs, HighHalfMatchesTheSystemCodePage) {
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter in this C library";
  // The counter is an int: an unsigned char would wrap from 255 to 0 and the loop would not end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in[1] = {static_cast<char>(b)}, want[8] = {}, got[4] = {};
    // iconv moves these pointers and lowers the two counts, so it works on copies, and sizeof want
    // - ol is the number of bytes written. For byte 196, a three-byte character in UTF-8, ol falls
    // from 8 to 5.
    char *ip = in, *op = want;
    size_t il = 1, ol = sizeof want;
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << b;
    size_t n = Cp437Glyph(static_cast<unsigned char>(b), got);
    EXPECT_EQ(std::string(got, n), std::string(want, sizeof want - ol)) << "byte " << b;
  }
  iconv_close(cd);
}

// Bytes 7, 8, 9, 10 and 13 must come through unchanged, since the console's texts ring the bell,
// step back, tab and end lines with them. Others that are controls in ASCII, such as 12 and 27,
// become glyphs.
TEST(Cp437Glyphs, LowBytesAreGlyphsExceptTheControlsTheConsoleUses) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {4, "\u2666"},  {16, "\u25BA"}, {17, "\u25C4"}, {1, "\u263A"},   {12, "\u2640"},
      {27, "\u2190"}, {31, "\u25BC"}, {127, "\u2302"}, {'A', "A"},     {' ', " "},
      {7, "\a"},      {8, "\b"},      {9, "\t"},       {10, "\n"},     {13, "\r"},
  };
  for (const Case& c : cases) {
    char got[4];
    size_t n = Cp437Glyph(c.byte, got);
    EXPECT_EQ(std::string(got, n), c.utf8) << "byte " << int(c.byte);
  }
}

TEST(Cp437Ascii, EveryByteBecomesAsciiAndFramesLookAlike) {
  for (int b = 0; b < 256; ++b)
    EXPECT_LT(static_cast<unsigned char>(Cp437Ascii(static_cast<unsigned char>(b))), 128u) << "byte " << b;
  struct Case {
    unsigned char byte;
    char ascii;
  };
  // Single and double verticals both become '|', and corners and joints '+'. Horizontals stay
  // apart, '=' for 205 and '-' for 196. The bar and arrowhead of B thus read "|>".
  const Case cases[] = {
      {205, '='}, {196, '-'}, {186, '|'}, {179, '|'}, {201, '+'}, {206, '+'}, {181, '+'},
      {16, '>'},  {17, '<'},  {219, '#'}, {177, '#'}, {254, '#'}, {130, 'e'}, {153, 'O'},
      {'A', 'A'}, {'~', '~'}, {7, '\a'}, {8, '\b'}, {9, '\t'}, {10, '\n'}, {13, '\r'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Ascii(c.byte), c.ascii) << "byte " << int(c.byte);
}

// The user's locale decides, through its character set; names of locales
// this system does not have leave the C locale, which is not UTF-8. The
// program's own locale is left as it was.
TEST(ConsoleCharset, TheLocalesCharacterSetDecides) {
  const char* saved = getenv("LC_ALL");
  // Copied before setenv runs, which may invalidate what getenv returned. The pointer itself is
  // still used at the end, to tell an unset variable from an empty one.
  std::string keep = saved ? saved : "";
  std::string before = setlocale(LC_ALL, nullptr);
  struct Case {
    const char* lc_all;
    bool utf8;
  };
  const Case cases[] = {{"C.UTF-8", true}, {"C.utf8", true}, {"C", false}, {"POSIX", false},
                        {"xx_NOWHERE.UTF-8", false}};
  for (const Case& c : cases) {
    // LC_ALL outranks LC_CTYPE and LANG, so the other locale variables of whoever runs the test do
    // not change the answer.
    setenv("LC_ALL", c.lc_all, 1);
    EXPECT_EQ(LocaleIsUtf8(), c.utf8) << c.lc_all;
    EXPECT_EQ(std::string(setlocale(LC_ALL, nullptr)), before) << c.lc_all;
  }
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
