// Documents set in standard fonts give back, through Ghostscript's text
// extraction, every character of their input, wrapped lines included.
#include <gtest/gtest.h>

#include <string>

#include "ghostscript.h"
#include "run.h"

namespace {

// The input's printable characters in order, as UTF-8, without blanks.
std::string Letters(const std::string& latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c <= ' ') continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Extracted text without blanks and line ends, with the typographic quotes
// and minus sign that the extraction reports turned back into ASCII.
std::string Extracted(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= ' ') continue;
    if (text.compare(i, 3, "\xE2\x80\x99") == 0) {
      out += '\'';
      i += 2;
    } else if (text.compare(i, 3, "\xE2\x80\x98") == 0) {
      out += '`';
      i += 2;
    } else if (text.compare(i, 3, "\xE2\x88\x92") == 0) {
      out += '-';
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

class TextRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(TextRoundTrip, EveryCharacterComesBack) {
  std::string input = ReadFileBytes(FixturePath("matrix/plain.txt")) +
                      ReadFileBytes(FixturePath("matrix/longlines.txt")) +
                      ReadFileBytes(FixturePath("matrix/tabs.txt")) +
                      "It's (quoted) [text] {with} signs: ~^_|\\ 100% #1 @ & * + = < > ?\n"
                      "Latin-1: caf\xE9 na\xEFve se\xF1or \xC5ngstr\xF6m Stra\xDF" "e \xC7" "a \xFC" "ber\n";
  RunResult r = RunZebo({"-nb", GetParam(), "-eni"}, {.stdin_data = input, .messages_terminal = true});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(r.err.find("Line(s) wrapped"), std::string::npos) << "the input must wrap";
  EXPECT_TRUE(RunGs(r.out).ok);
  EXPECT_EQ(Extracted(GsText(r.out)), Letters(input));
}

INSTANTIATE_TEST_SUITE_P(StandardFonts, TextRoundTrip,
                         ::testing::Values("-foC", "-foTR", "-foH"),
                         [](const auto& p) { return std::string(p.param + 3); });

}  // namespace
