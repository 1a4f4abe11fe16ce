// Escaping text for PostScript strings, and the page output path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ghostscript.h"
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

// The escaping looks at sixteen bytes at a time: a byte to escape at any
// place of a longer text, two of them in one or in different blocks, and
// trailing blanks past a block's end, against the rule stated byte by byte.
TEST(ConvertChar, EveryPlaceInALongText) {
  Sandbox sb;
  Cfg.bIBMPCFont = 0;
  Cfg.bISO8859 = 0;  // the European encoding, with its look-alikes
  auto rule = [](unsigned char c) -> std::string {
    if (c == '(' || c == ')' || c == '\\') return std::string("\\") + static_cast<char>(c);
    if (c >= 32 && c <= 127) return std::string(1, static_cast<char>(c));
    if (c == 0xC4) return "-";
    char octal[5];
    snprintf(octal, sizeof octal, "\\%03o", c);
    return octal;
  };
  const unsigned char specials[] = {'(', ')', '\\', 0x01, '\t', 0x7F, 0xC4, 0xFF};
  for (size_t len = 1; len <= 40; ++len)
    for (size_t at = 0; at < len; ++at)
      for (unsigned char c : specials) {
        std::string text(len, 'x'), want;
        text[at] = static_cast<char>(c);
        text[len - 1 - at] = static_cast<char>(specials[(at + c) % sizeof specials]);
        for (unsigned char b : text) want += rule(b);
        EXPECT_EQ(Escape(text + "   "), want) << len << " " << at << " " << int(c);
      }
}

// Escaping forwards into another buffer gives what escaping in place
// gives, under both encodings, for escapes alone, in runs and filling whole
// blocks, at every place of texts across the block sizes; it reads no byte
// past the text (an exact heap block, for the sanitizer build) and writes
// none past the room it is given.
TEST(EscapeInto, AsEscapingInPlace) {
  Sandbox sb;
  const unsigned char specials[] = {'(', ')', '\\', 0x00, 0x01, '\t', 0x7F, 0xB3, 0xC4, 0xCD, 0xFF};
  for (Flag european : {0, 1}) {
    Cfg.bIBMPCFont = Cfg.bISO8859 = european ? 0 : 1;
    for (size_t len = 0; len <= 48; ++len)
      for (size_t run = 1; run <= 17; run += 8)
        for (size_t at = 0; at < std::max<size_t>(len, 1); ++at) {
          std::vector<char> text(len);
          for (size_t i = 0; i < len; ++i) text[i] = static_cast<char>('a' + i % 26);
          for (size_t i = at; i < std::min(len, at + run); ++i)
            text[i] = static_cast<char>(specials[(i * 7 + len) % sizeof specials]);
          std::string in_place(text.begin(), text.end());
          in_place += 'z';  // escaping in place drops trailing blanks; these have none
          in_place.resize(4 * in_place.size() + 1);
          in_place.resize(EscapeText(&in_place[0], len + 1) - 1);
          std::vector<char> out(4 * len + 16 + 8, '#');
          size_t n = EscapeInto(text.data(), len, out.data());
          EXPECT_EQ(std::string(out.data(), n), in_place) << european << " " << len << " " << at;
          EXPECT_EQ(std::string(out.end() - 8, out.end()), "########") << len << " " << at;
        }
  }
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

// A name in a DSC comment (%%BeginDocument:) is one field: as it is when
// nothing in it could end or open one, else a PostScript string, which
// the name reads back from whatever parentheses and backslashes it holds.
TEST(DscWord, OneFieldThatReadsBackAsTheName) {
  struct {
    std::string in, out;
  } cases[] = {
      {"a.ps", "a.ps"},
      {"/tmp/x-1/b_2.ps", "/tmp/x-1/b_2.ps"},
      {"", "()"},
      {"my draft.ps", "(my draft.ps)"},
      {"a(b.ps", "(a\\(b.ps)"},
      {"x).ps", "(x\\).ps)"},
      {"draft (v2).ps", "(draft \\(v2\\).ps)"},
      {")(", "(\\)\\()"},
      {"c:\\dir\\a.ps", "(c:\\\\dir\\\\a.ps)"},
      {"tab\there", "tab?here"},
      {"new\nline (x)", "(new?line \\(x\\))"},
  };
  std::string program = "%!PS\n", want;
  for (const auto& c : cases) {
    std::string word = DscWord(c.in.c_str());
    EXPECT_EQ(word, c.out) << c.in;
    if (word[0] == '(') {
      program += "(<) print " + word + " print (>\\n) print\n";
      want += "<" + DscText(c.in.c_str()) + ">\n";
    }
  }
  GsResult gs = RunGs(program);
  ASSERT_TRUE(gs.ok) << gs.output;
  EXPECT_NE(gs.output.find(want), std::string::npos) << gs.output;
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
  // A block that cannot grow (one not from GetSortMemory) hands what it
  // holds to the temporary file, where the rest follows it.
  StringOut("z");
  EXPECT_EQ(Job.bMemSort, 0);
  EXPECT_EQ(Job.Block, nullptr);
  EXPECT_EQ(Job.TotalFileBytes, 6u + 9999u + 1u);
  EXPECT_EQ(sb.Page(), "abcde\n") << "nothing of the block reaches the document";
  ReleaseSortState();
}

}  // namespace
