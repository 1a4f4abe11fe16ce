// Escaping text for PostScript strings, and the page output path.
#include <gtest/gtest.h>

#include <string>

#include "sandbox.h"

namespace {

std::string Escape(std::string in) {
  in.resize(4 * in.size() + 1);
  ConvertChar(&in[0]);
  return in.c_str();
}

TEST(ConvertChar, EscapesForPostScriptStrings) {
  Sandbox sb;
  struct {
    std::string in, out;
  } cases[] = {
      {"(a)", "\\(a\\)"},
      {"\\", "\\\\"},
      {"word   ", "word"},
      {"     ", ""},
      {"  lead", "  lead"},
      {"a\tb", "a\\011b"},
      {"\b", "\\010"},
      {"\x7f", "\x7f"},
      {"\xc4", "\\304"},
      {"\xff", "\\377"},
      {"\x01 ", "\\001"},
      {"tab at end\t", "tab at end\\011"},
  };
  for (const auto& c : cases) EXPECT_EQ(Escape(c.in), c.out) << c.in;
}

TEST(ConvertChar, BoxDrawingLookAlikesUnderEuropeanEncoding) {
  Sandbox sb;
  Cfg.bIBMPCFont = 0;
  Cfg.bISO8859 = 0;
  EXPECT_EQ(Escape("\xb3\xba\xc4\xcd\xc9\xda\xb2\xdb"), "||-=++\\262\\333");
  Cfg.bISO8859 = 1;
  EXPECT_EQ(Escape("\xc4"), "\\304");
  Cfg.bISO8859 = 0;
  Cfg.bIBMPCFont = 1;
  EXPECT_EQ(Escape("\xc4"), "\\304");
}

TEST(DscText, ControlCharactersCannotEndTheComment) {
  struct {
    std::string in, out;
  } cases[] = {
      {"tester", "tester"},
      {"evil\n%%EOF\nshowpage quit\n%", "evil?%%EOF?showpage quit?%"},
      {"a\rb\tc\x7f\x1b", "a?b?c??"},
      {"(parens) stay", "(parens) stay"},
      {"J\xc3\xbcrgen", "J\xc3\xbcrgen"},  // UTF-8 letters are no control characters
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DscText(c.in.c_str()), c.out) << c.in;
}

TEST(StringOut, CountsEveryByteInBothModes) {
  Sandbox sb;
  StringOut("abc");
  StringOut("");
  StringOut("de\n");
  EXPECT_EQ(Job.TotalFileBytes, 6u);
  EXPECT_EQ(sb.Page(), "abcde\n");

  char block[10000];
  Job.bMemSort = 1;
  Job.Block = Job.BlockPoint = block;
  Job.BlockTop = block + sizeof block;
  std::string chunk(999, 'x');
  for (int i = 0; i < 10; ++i) StringOut(chunk.c_str());  // 9990 bytes
  EXPECT_EQ(Job.TotalFileBytes, 6u + 9990u);
  StringOut("123456789");  // would reach the top: 9999 is the last byte allowed
  EXPECT_EQ(Job.BlockPoint - block, 9999);
  EXPECT_EQ(ExitLevel([] { StringOut("z"); }), 1);
  EXPECT_EQ(sb.Page(), "abcde\n") << "nothing of the block reaches the stream";
  Job.bMemSort = 0;
  Job.Block = Job.BlockPoint = Job.BlockTop = nullptr;
}

}  // namespace
