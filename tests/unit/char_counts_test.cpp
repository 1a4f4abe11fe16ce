// Counting the characters a text uses, block by block.
#include <gtest/gtest.h>

#include <string>

#include "unicode.h"

namespace {

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(CountUtf8, CountsCharactersBeyondAsciiAndSkipsInvalidBytes) {
  CharCounts counts;
  // Ж twice, € once, 中 three times; ASCII, a stray continuation byte, an
  // overlong sequence and a lone lead byte count nothing.
  std::string text = "a\xD0\x96 b\xE2\x82\xAC\xE4\xB8\xAD\xE4\xB8\xAD\x80\xC0\xAF\xD0\x96 plain ascii text \xE4\xB8\xAD\xC3";
  EXPECT_EQ(CountUtf8(counts, Bytes(text), text.size(), true), text.size());
  EXPECT_EQ(CharCount(counts, 0x0416), 2u);
  EXPECT_EQ(CharCount(counts, 0x20AC), 1u);
  EXPECT_EQ(CharCount(counts, 0x4E2D), 3u);
  EXPECT_EQ(CharCount(counts, 'a'), 0u);
  EXPECT_EQ(CharCount(counts, 0xC3), 0u);
  EXPECT_EQ(counts.used, 3u);
  EXPECT_EQ(CharsByCount(counts), (std::vector<uint32_t>{0x4E2D, 0x0416, 0x20AC}));
}

TEST(CountUtf8, SequenceCutByTheBlockEndWaitsForTheNextBlock) {
  std::string text = "x\xF0\x9F\x98\x80y\xE4\xB8\xAD";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    CharCounts counts;
    size_t used = CountUtf8(counts, Bytes(text), cut, false);
    std::string rest = text.substr(used);
    EXPECT_EQ(used + CountUtf8(counts, Bytes(rest), rest.size(), true), text.size());
    EXPECT_EQ(CharCount(counts, 0x1F600), 1u) << "cut at " << cut;
    EXPECT_EQ(CharCount(counts, 0x4E2D), 1u) << "cut at " << cut;
    EXPECT_EQ(counts.used, 2u);
  }
}

// The scan passes over long runs of bytes that count nothing, many at a
// time: a character to count is found at any offset in them, and letters
// of the set (leads below first_lead) stay uncounted wherever they stand.
TEST(CountUtf8, FindsCharactersAtEveryOffsetOfLongRuns) {
  for (size_t at = 0; at < 300; ++at) {
    CharCounts counts;
    counts.first_lead = 0xD0;
    std::string text = std::string(at, 'a') + "\xC3\xA9" + std::string(at % 7, 'b') + "\xD0\x96" +
                       std::string(300 - at, 'c') + "\xE4\xB8\xAD" + std::string(at % 130, 'd');
    EXPECT_EQ(CountUtf8(counts, Bytes(text), text.size(), true), text.size());
    EXPECT_EQ(CharCount(counts, 0x0416), 1u) << "at " << at;
    EXPECT_EQ(CharCount(counts, 0x4E2D), 1u) << "at " << at;
    EXPECT_EQ(counts.used, 2u) << "at " << at;
  }
}

TEST(CharsByCount, EqualCountsInCodePointOrder) {
  CharCounts counts;
  for (uint32_t cp : {0x10400u, 0x3042u, 0x0100u, 0x3042u, 0x10FFFFu}) CountChar(counts, cp);
  EXPECT_EQ(CharsByCount(counts), (std::vector<uint32_t>{0x3042, 0x0100, 0x10400, 0x10FFFF}));
}

}  // namespace
