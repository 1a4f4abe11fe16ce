// The option value parsers on their own.
#include <gtest/gtest.h>

#include <string>

#include "sandbox.h"
#include "texts.h"

namespace {

// The number as written, so that callers can refuse what their setting
// cannot hold instead of taking it modulo 65536.
TEST(GetNum, DecimalConversionHeldWide) {
  struct {
    const char* text;
    int64_t value;
  } cases[] = {
      {"12abc", 12}, {"abc", 0},       {"+7", 7},     {"70000", 70000}, {"", 0},
      {"  \t42", 42}, {"-1", -1},      {"+-3", 0},    {"65535", 65535}, {"65536", 65536},
      {"4294967295", 4294967295},
      // Longer than any number buffer: the whole digit run still counts.
      {"000000000000000000000000000000000000000012", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(GetNum(c.text, 0), c.value) << c.text;
  EXPECT_EQ(GetNum("-cp25", 3), 25);
  // Far beyond 32 bits the number is held beyond every setting, not wrapped.
  EXPECT_GT(GetNum("1000000000000000000000000000000000000000005", 0), int64_t(UINT32_MAX));
  EXPECT_LT(GetNum("-1000000000000000000000000000000000000000005", 0), 0);
}

TEST(GetLastNum, NumberAfterTheLastBlank) {
  EXPECT_EQ(GetLastNum("--SP 17"), 17);
  EXPECT_EQ(GetLastNum("a 1 2 300\n"), 300);
  EXPECT_EQ(GetLastNum("--EP "), 0);
  EXPECT_EQ(GetLastNum("--SP 4294967295"), 4294967295u);
}

TEST(ParseSize, TenthsOfAPoint) {
  struct {
    const char* text;
    uint16_t value;
  } cases[] = {
      {"7.5", 75}, {"7.", 70},   {"7.x", 70},  {"0.5", 0},    {".5", 0},   {"99.99", 999},
      {"10", 100}, {"10.25", 102}, {"12pt", 120}, {"", 0},      {"x", 0},    {"3", 30},
      {"6553.5", 65535}, {"6553.6", 0}, {"6554", 0},  // beyond 16 bits: invalid, never wrapped
      {"99999999999999999999999", 0},
      {"00000000000000000000000012.5", 125},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSize(c.text), c.value) << c.text;
}

TEST(ParseRanges, RangesBeforeAnErrorAreAlreadyInserted) {
  Sandbox sb;
  EXPECT_EQ(ParseRanges("4-6,9,x"), 1);
  ASSERT_EQ(Cfg.Ranges.size(), 2u);
  EXPECT_EQ(Cfg.Ranges[0].StartPage, 4);
  EXPECT_EQ(Cfg.Ranges[0].EndPage, 6);
  EXPECT_EQ(Cfg.Ranges[1].StartPage, 9);
  EXPECT_EQ(Cfg.Ranges[1].EndPage, 9);
  EXPECT_EQ(Cfg.HighPage, 9);
}

TEST(ParseRanges, HighPageOnlyRises) {
  Sandbox sb;
  EXPECT_EQ(ParseRanges("20"), 0);
  EXPECT_EQ(ParseRanges("2-3"), 0);
  EXPECT_EQ(Cfg.HighPage, 20);
  EXPECT_EQ(ParseRanges("70000"), 0);
  EXPECT_EQ(Cfg.HighPage, 70000u);
  EXPECT_EQ(ParseRanges("1-$"), 0);
  EXPECT_EQ(Cfg.HighPage, LastPage);
}

TEST(ParseShade, ItemsInAnyOrderLastWins) {
  Sandbox sb;
  EXPECT_EQ(ParseShade("l3s40l4"), 0);
  EXPECT_EQ(Cfg.Shade, 40);
  EXPECT_EQ(Cfg.ShadeLines, 4);
  EXPECT_EQ(ParseShade("s50x"), -1);
  EXPECT_EQ(ParseShade("s99l"), -1);
}

}  // namespace

namespace {

// The tray settings hold a tray's number or the paper table's tray name
// whole: every name of the table fits, so that none is cut by the field.
TEST(GetTrays, EveryTrayNameOfThePaperTableFits) {
  for (const PaperRow& row : PaperStats) {
    Sandbox sb;
    const std::string both = std::string("-ty") + row.shortname + ",1," + row.shortname;
    ProcessArg(both.c_str());
    EXPECT_EQ(std::string(Cfg.PaperTray1), row.trayname);
    EXPECT_EQ(std::string(Cfg.PaperTray2), row.trayname);
  }
}

}  // namespace
