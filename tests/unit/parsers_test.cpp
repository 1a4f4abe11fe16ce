// The option value parsers on their own.
#include <gtest/gtest.h>

#include <string>

#include "sandbox.h"

namespace {

TEST(GetNum, DecimalConversionTakenTo16Bits) {
  struct {
    const char* text;
    uint16_t value;
  } cases[] = {
      {"12abc", 12}, {"abc", 0},       {"+7", 7},     {"70000", 4464}, {"", 0},
      {"  \t42", 42}, {"-1", 65535},   {"+-3", 0},    {"65535", 65535}, {"65536", 0},
      // Longer than any number buffer: the whole digit run still counts.
      {"000000000000000000000000000000000000000012", 12},
      {"1000000000000000000000000000000000000000005", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(GetNum(c.text, 0), c.value) << c.text;
  EXPECT_EQ(GetNum("-cp25", 3), 25);
}

TEST(GetLastNum, NumberAfterTheLastBlank) {
  EXPECT_EQ(GetLastNum("--SP 17"), 17);
  EXPECT_EQ(GetLastNum("a 1 2 300\n"), 300);
  EXPECT_EQ(GetLastNum("--EP "), 0);
}

TEST(ParseSize, TenthsOfAPoint) {
  struct {
    const char* text;
    uint16_t value;
  } cases[] = {
      {"7.5", 75}, {"7.", 70},   {"7.x", 70},  {"0.5", 0},    {".5", 0},   {"99.99", 999},
      {"10", 100}, {"10.25", 102}, {"12pt", 120}, {"", 0},      {"x", 0},    {"3", 30},
      {"6554", 4},  // 65540 wraps to 4
      {"00000000000000000000000012.5", 125},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSize(c.text), c.value) << c.text;
}

TEST(ParseRanges, RangesBeforeAnErrorAreAlreadyInserted) {
  Sandbox sb;
  EXPECT_EQ(ParseRanges("4-6,9,x"), 1);
  ASSERT_NE(Cfg.Range_1, nullptr);
  EXPECT_EQ(Cfg.Range_1->StartPage, 4);
  EXPECT_EQ(Cfg.Range_1->EndPage, 6);
  ASSERT_NE(Cfg.Range_1->NextRange, nullptr);
  EXPECT_EQ(Cfg.Range_1->NextRange->StartPage, 9);
  EXPECT_EQ(Cfg.HighPage, 9);
}

TEST(ParseRanges, HighPageOnlyRises) {
  Sandbox sb;
  EXPECT_EQ(ParseRanges("20"), 0);
  EXPECT_EQ(ParseRanges("2-3"), 0);
  EXPECT_EQ(Cfg.HighPage, 20);
  EXPECT_EQ(ParseRanges("1-$"), 0);
  EXPECT_EQ(Cfg.HighPage, 65535);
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
