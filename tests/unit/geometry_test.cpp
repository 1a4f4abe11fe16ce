// Page geometry and the job texts derived from the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "options.h"
#include "sandbox.h"
#include "texts.h"

namespace {

// Lines that fit in the first column: the text lines written before the
// second column (its left margin) or the second page begins.
int LinesOnFirstPage(Sandbox& sb) {
  // Two hundred lines are more than the fullest case holds (103), so the count is bound by the
  // page and not by the input.
  std::string in;
  for (int i = 0; i < 200; ++i) in += "x\n";
  std::string out = sb.Lines(in);
  // For a mark that does not occur find gives npos, the largest size_t, so min still picks the
  // other one, and with neither the whole output stays.
  out = out.substr(0, std::min(out.find("EndPage\n"), out.find("/LeftMarg ")));
  int n = 0;
  // Stepping p on by one after a hit keeps the next search from finding the same line again. The
  // pattern holds the default line ending; with bManMode on, LineStr ends in W and nothing would
  // be counted.
  for (size_t p = 0; (p = out.find("(x)B\n", p)) != std::string::npos; ++p) ++n;
  return n;
}

// The rows below fill this by position, so the order of the fields must stay. Lengths are in
// twentieths of a point: 12 points at 100 percent spacing give a YDecrement of 240.
struct Expected {
  uint16_t PaperH, PaperW, Left, Right, Top, Bot;
  uint16_t GWidth, Width, GHeight, BannerGap, THeight, MaxLineLength;
  // Font height times line spacing, with the fraction dropped: at 105 percent, 8.5 points are 170
  // units and 178.5 becomes 178.
  int32_t YDecrement;
  // The first baseline is at THeight and each further one is YDecrement lower, down to Bot. By
  // default (15600 - 720) / 210 gives 70 whole steps, so 71 lines.
  int lines;  // in the first column
};

// Each row can be worked out by hand. For the defaults, GWidth is 11840 - 720 - 440 = 10680,
// GHeight is 16840 less the top margin and the font height of 200, or 15920, and THeight is that
// less the BannerGap of 320. A character is 0.6 of the font height wide, so 10680 / 120 gives 89
// to a line.
TEST(GetReady, WorkedCases) {
  struct {
    const char* name;
    std::function<void()> set;
    Expected e;
  } cases[] = {
      {"defaults", [] {},
       {16840, 11840, 720, 440, 720, 720, 10680, 10680, 15920, 320, 15600, 89, 210, 71}},
      {"landscape", [] { Cfg.bLandscape = 1; },
       {11840, 16840, 440, 440, 720, 440, 15960, 15960, 10920, 320, 10600, 133, 210, 49}},
      {"two columns at 7 points",
       [] {
         // The gap between the columns is as wide as both side margins together: (10680 - 720 -
         // 440) / 2 = 4760, and 4760 / 84 gives 56 characters.
         Cfg.bTwoCol = 1;
         Cfg.FontSizeBy10 = 70;
       },
       {16840, 11840, 720, 440, 720, 720, 10680, 4760, 15980, 248, 15732, 56, 147, 103}},
      {"two columns on letter paper",
       [] {
         Cfg.bTwoCol = 1;
         Cfg.Paper = TablePaper(PaperStats[1]);
       },
       {15840, 12240, 720, 440, 720, 720, 11080, 4960, 14920, 320, 14600, 41, 210, 67}},
      {"landscape two columns",
       [] {
         Cfg.bLandscape = 1;
         Cfg.bTwoCol = 1;
       },
       {11840, 16840, 440, 440, 720, 440, 15960, 7540, 10920, 320, 10600, 62, 210, 49}},
      {"only the top margin given",
       [] {
         Cfg.bManMargin = 1;
         Cfg.NewTop = 1440;
       },
       {16840, 11840, 720, 440, 1440, 720, 10680, 10680, 15200, 320, 14880, 89, 210, 68}},
      {"all margins given",
       [] {
         Cfg.NewLeft = 1000;
         Cfg.NewRight = 2000;
         Cfg.NewTop = 100;
         Cfg.NewBot = 3000;
       },
       {16840, 11840, 1000, 2000, 100, 3000, 8840, 8840, 16540, 320, 16220, 73, 210, 63}},
      {"gaudy", [] { Cfg.bGaudyMode = 1; },
       {16840, 11840, 720, 440, 720, 720, 10680, 10680, 16120, 960, 15160, 89, 210, 69}},
      {"banner off", [] { Cfg.bBannerOn = 0; },
       {16840, 11840, 720, 440, 720, 720, 10680, 10680, 15920, 0, 15920, 89, 210, 73}},
      {"gaudy without banner",
       [] {
         // Gaudy mode takes only the top margin off the paper height, not the font height: 16840 -
         // 720 = 16120.
         Cfg.bGaudyMode = 1;
         Cfg.bBannerOn = 0;
       },
       {16840, 11840, 720, 440, 720, 720, 10680, 10680, 16120, 0, 16120, 89, 210, 74}},
      {"12 points at 100 percent",
       [] {
         Cfg.FontSizeBy10 = 120;
         Cfg.LineSpace = 100;
       },
       {16840, 11840, 720, 440, 720, 720, 10680, 10680, 15880, 368, 15512, 74, 240, 62}},
      {"line length given",
       [] {
         // A given length is taken as it is, although only 89 characters fit the width.
         Cfg.bLineLimitSpecified = 1;
         Cfg.MaxLineLength = 200;
       },
       {16840, 11840, 720, 440, 720, 720, 10680, 10680, 15920, 320, 15600, 200, 210, 71}},
      {"one line of room",
       [] { Cfg.NewBot = 15599; },
       {16840, 11840, 720, 440, 720, 15599, 10680, 10680, 15920, 320, 15600, 89, 210, 1}},
      {"8.5 point font: the pitch is rounded down",
       [] { Cfg.FontSizeBy10 = 85; },
       {16840, 11840, 720, 440, 720, 720, 10680, 10680, 15950, 284, 15666, 104, 178, 84}},
  };
  for (const auto& c : cases) {
    // The settings are global and each row assumes the defaults plus its own changes, so the new
    // Sandbox has to come before set().
    Sandbox sb;
    c.set();
    int lines = LinesOnFirstPage(sb);  // runs GetReady first
    const Layout& p = Lay;
    const Expected& e = c.e;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.PaperH, e.PaperH);
    EXPECT_EQ(p.PaperW, e.PaperW);
    EXPECT_EQ(p.Left, e.Left);
    EXPECT_EQ(p.Right, e.Right);
    EXPECT_EQ(p.Top, e.Top);
    EXPECT_EQ(p.Bot, e.Bot);
    EXPECT_EQ(Lay.GWidth, e.GWidth);
    EXPECT_EQ(Lay.Width, e.Width);
    EXPECT_EQ(Lay.GHeight, e.GHeight);
    EXPECT_EQ(Lay.BannerGap, e.BannerGap);
    EXPECT_EQ(Job.THeight, e.THeight);
    EXPECT_EQ(Lay.MaxLineLength, e.MaxLineLength);
    EXPECT_EQ(Lay.YDecrement, e.YDecrement);
    EXPECT_EQ(lines, e.lines);
  }
}

TEST(GetReady, JobTexts) {
  // The identity is built from these during GetReady, so they must be set before it runs.
  setenv("USER", "tester", 1);
  setenv("HOSTNAME", "testhost", 1);
  {
    Sandbox sb;
    GetReady();
    EXPECT_EQ(Lay.IDString, "tester@testhost");
    EXPECT_EQ(Lay.TMString, "") << "no tag without the identification option";
    EXPECT_STREQ(Lay.LineStr, ")B\n");
    EXPECT_STREQ(Lay.ReEncArray, "European") << "the PC font keeps the European table";
    EXPECT_STREQ(Lay.ReEncFunc, "ReEncodeSmall");
  }
  {
    Sandbox sb;
    Cfg.bPrintName = 1;
    Cfg.bManMode = 1;
    Cfg.bIBMPCFont = 0;
    // The ##id mark is replaced by the identity in both the comment and the background text.
    Cfg.FileComment = "by ##id";
    Cfg.bBackText = 1;
    Cfg.BackText = "##id (draft)";
    GetReady();
    EXPECT_EQ(Lay.TMString, "[ tester@testhost ]");
    EXPECT_STREQ(Lay.LineStr, ")W\n");
    EXPECT_STREQ(Lay.ReEncArray, "ISOLatin1Encoding");
    EXPECT_STREQ(Lay.ReEncFunc, "NewEncode");
    EXPECT_EQ(Lay.FileComment, "by tester@testhost");
    EXPECT_EQ(Lay.BackText, "tester@testhost (draft)") << "escaped later, by the setup";
  }
  {
    Sandbox sb;
    // With neither character set chosen, the result is the same pair as for the PC font.
    Cfg.bIBMPCFont = 0;
    Cfg.bISO8859 = 0;
    GetReady();
    EXPECT_STREQ(Lay.ReEncArray, "European");
    EXPECT_STREQ(Lay.ReEncFunc, "ReEncodeSmall");
  }
}

// The gaudy first-page option followed by the no-banner option: no banner
// at all, and no file turns it back on.
TEST(GetReady, NoBannerAfterGaudyFirstPageWins) {
  Sandbox sb;
  char g1[] = "-g1", nb[] = "-nb";
  ProcessArg(g1);
  ProcessArg(nb);
  SettleOptions();
  GetReady();
  EXPECT_EQ(Cfg.bGaudy1, 0);
  EXPECT_EQ(Cfg.bGaudyMode, 0);
  EXPECT_EQ(Job.bGaudyMode, 0);
  EXPECT_EQ(Job.bBannerOn, 0);
  EXPECT_EQ(Lay.BannerGap, 0);
  // This is the full GHeight of the plain layout, 16840 - 720 - 200; had gaudy mode stayed on, it
  // would be 16120.
  EXPECT_EQ(Job.THeight, 15920);
}

TEST(GetReady, RefusesSettingsThatLeaveNoRoom) {
  struct {
    const char* name;
    std::function<void()> set;
  } cases[] = {
      {"side margins wider than the paper",
       [] {
         // The margins add up to exactly 11840, the paper width, so a width of 0 is refused too.
         Cfg.NewLeft = 6000;
         Cfg.NewRight = 5840;
       }},
      {"two columns with no width left",
       [] {
         // One column would still have 5920 units, but the gap between two columns takes all of
         // them.
         Cfg.bTwoCol = 1;
         Cfg.NewLeft = 3000;
         Cfg.NewRight = 2920;
       }},
      {"top and bottom margins leave no height",
       [] {
         // The first baseline would be at 16840 - 8000 - 200 - 320 = 8320, below the bottom margin
         // at 8400.
         Cfg.NewTop = 8000;
         Cfg.NewBot = 8400;
       }},
      {"first baseline on the bottom margin", [] { Cfg.NewBot = 15600; }},
      {"font too large for the page", [] { Cfg.FontSizeBy10 = 4000; }},
      {"font size 0", [] { Cfg.FontSizeBy10 = 0; }},
      {"line spacing 0", [] { Cfg.LineSpace = 0; }},
      {"landscape bottom margin above the text",
       [] {
         // The same margin would pass in portrait, where the first baseline is at 15600; in
         // landscape it is at 10600.
         Cfg.bLandscape = 1;
         Cfg.NewBot = 11000;
       }},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    c.set();
    EXPECT_EQ(ExitLevel([] { GetReady(); }), 1) << c.name;
    std::string console = sb.Console();
    EXPECT_EQ(console.rfind("ZEBO V8.10:Margins and font size leave no room for text", 0), 0u)
        << c.name << ": " << console;
    // The refusal has to come before any page output is written.
    EXPECT_EQ(sb.Page(), "") << c.name;
  }
}

}  // namespace
