// Documents set in standard fonts give back, through Ghostscript's text
// extraction, every character of their input, wrapped lines included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// The input's printable characters in order, as UTF-8, without blanks.
std::string Letters(const std::string& latin1) {
  std::string out;
  for (char c : Latin1ToUtf8(latin1))
    if (static_cast<unsigned char>(c) > ' ') out += c;
  return out;
}

// Extracted text without blanks and line ends.
std::string Extracted(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') out += c;
  return out;
}

class TextRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(TextRoundTrip, EveryCharacterComesBack) {
  std::string input = ReadFileBytes(FixturePath("matrix/plain.txt")) +
                      ReadFileBytes(FixturePath("matrix/longlines.txt")) +
                      ReadFileBytes(FixturePath("matrix/tabs.txt")) +
                      "It's (quoted) `run` [text] {with} signs: ~^_|\\ 100% #1 @ & * + = < > ? well-known\n"
                      "Latin-1: caf\xE9 na\xEFve se\xF1or \xC5ngstr\xF6m Stra\xDF" "e \xC7" "a \xFC" "ber\n";
  RunResult r =
      RunZebo({"-nb", GetParam(), "-eni"}, RunOptions().StdinData(input).MessagesTerminal());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(r.err.find("Line(s) wrapped"), std::string::npos) << "the input must wrap";
  EXPECT_TRUE(RunGs(r.out).ok);
  EXPECT_EQ(Extracted(GsText(r.out)), Letters(input));
}

INSTANTIATE_TEST_SUITE_P(StandardFonts, TextRoundTrip,
                         ::testing::Values("-foC", "-foTR", "-foH"),
                         [](const auto& p) { return std::string(p.param + 3); });

// ASCII's apostrophe, grave accent and hyphen print as themselves, not as
// the standard vectors' curly quotes and minus sign, in every encoding a
// document uses: Latin-1, the European table, and the PC font's Courier.
TEST(TextQuotes, ApostropheGraveAndHyphenComeBackAsTyped) {
  const std::string line = "it's `make` with a well-known --flag";
  const std::vector<std::string> cases[] = {
      {"-nb", "-foC", "-eni"}, {"-nb", "-foTR", "-eni"}, {"-nb", "-foH", "-ene"},
      {"-nb", "-foC", "-ene"}, {"-nb", "-mo1"},          {"-ga" + line, "-foHB"},
      {"-nb"},  // the PC font
  };
  for (const auto& opts : cases) {
    std::string shown;
    for (const std::string& o : opts) shown += o + " ";
    RunResult r = RunZebo(opts, RunOptions().StdinData(line + "\n"));
    ASSERT_EQ(r.status, 0) << shown << r.err;
    // The font that shows the PC font's ASCII, probed inside the job.
    std::string doc = r.out;
    if (opts.size() == 1) {
      size_t trailer = doc.find("%%Trailer");
      ASSERT_NE(trailer, std::string::npos);
      doc.insert(trailer, "(PC) print /ZEBOCourier findfont /Encoding get dup 39 get =only ( ) print\n"
                          "dup 96 get =only ( ) print 45 get =\n");
      GsResult gs = RunGs(doc);
      EXPECT_NE(gs.output.find("PCquotesingle grave hyphen\n"), std::string::npos) << gs.output;
    }
    EXPECT_TRUE(RunGs(doc).ok) << shown;
    std::string text = GsText(doc);
    EXPECT_NE(text.find(line), std::string::npos) << shown << "\n" << text;
    for (const char* typographic : {"\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x88\x92"})
      EXPECT_EQ(text.find(typographic), std::string::npos) << shown << "\n" << text;
  }
}

}  // namespace
