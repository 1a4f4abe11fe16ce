// UTF-8 input decoded to the document's character set.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "run.h"
#include "sandbox.h"
#include "texts.h"
#include "unicode.h"

namespace {

TEST(Utf8Option, IndependentOfThePrinterEncoding) {
  Sandbox sb;
  char enu[] = "-enu", eni[] = "-eni", ene[] = "-ENE", off[] = "-en-";
  ProcessArg(enu);
  EXPECT_EQ(Cfg.bUtf8Input, 1);
  EXPECT_EQ(Cfg.bISO8859, 1);
  ProcessArg(ene);
  EXPECT_EQ(Cfg.bUtf8Input, 1) << "the last of -eni/-ene chooses the printer encoding only";
  EXPECT_EQ(Cfg.bISO8859, 0);
  ProcessArg(eni);
  EXPECT_EQ(Cfg.bISO8859, 1);
  ProcessArg(off);
  EXPECT_EQ(Cfg.bUtf8Input, 0);
  EXPECT_EQ(Cfg.bISO8859, 0);
}

TEST(Utf8Decode, SequencesAndInvalidBytes) {
  struct {
    std::string bytes;
    int cp;
    size_t used;
  } cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x94\x80", 0x2500, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC3", -1, 1},              // cut short
      {"\xC3(", -1, 1},             // no continuation byte
      {"\x80", -1, 1},              // a continuation byte alone
      {"\xC0\xAF", -1, 1},          // overlong
      {"\xE0\x80\xAF", -1, 1},      // overlong
      {"\xED\xA0\x80", -1, 1},      // a surrogate
      {"\xF4\x90\x80\x80", -1, 1},  // beyond U+10FFFF
      {"\xFF", -1, 1},
  };
  for (const auto& c : cases) {
    size_t used = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(Utf8Decode(p, c.bytes.size(), &used), c.cp) << c.bytes;
    EXPECT_EQ(used, c.used) << c.bytes;
  }
}

// The decoder of the scan and the line engine decodes the common two- and
// three-byte sequences itself and leaves the rest to the careful one: both
// give every sequence the same character and length, also where it is the
// last thing in the buffer and where bytes follow it. Each sequence sits at
// the very end of a heap block, so that a read past it is a fault under
// the sanitizers.
void ExpectDecodersAgree(const unsigned char* bytes, size_t n, int cp, size_t used, const char* what) {
  std::unique_ptr<unsigned char[]> block(new unsigned char[n]);
  std::copy(bytes, bytes + n, block.get());
  size_t careful_used = 0, fast_used = 0;
  EXPECT_EQ(Utf8Decode(block.get(), n, &careful_used), cp) << what;
  EXPECT_EQ(careful_used, used) << what;
  EXPECT_EQ(Utf8DecodeFast(block.get(), n, &fast_used), cp) << what;
  EXPECT_EQ(fast_used, used) << what;
}

TEST(Utf8Decoders, FastAndCarefulAgreeOnEverySequence) {
  struct {
    std::string bytes;
    int cp;
    size_t used;
    const char* what;
  } cases[] = {
      {"A", 'A', 1, "ASCII"},
      {"\x7F", 0x7F, 1, "last ASCII"},
      {"\xC2\x80", 0x80, 2, "first of two bytes"},
      {"\xC3\xA9", 0xE9, 2, "e acute"},
      {"\xDF\xBF", 0x7FF, 2, "last of two bytes"},
      {"\xE0\xA0\x80", 0x800, 3, "first of three bytes"},
      {"\xE2\x82\xAC", 0x20AC, 3, "euro"},
      {"\xED\x9F\xBF", 0xD7FF, 3, "just below the surrogates"},
      {"\xEE\x80\x80", 0xE000, 3, "just above the surrogates"},
      {"\xEF\xBF\xBF", 0xFFFF, 3, "last of three bytes"},
      {"\xF0\x90\x80\x80", 0x10000, 4, "first of four bytes"},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, "emoji"},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, "last code point"},
      {"\xC0\x80", -1, 1, "overlong NUL"},
      {"\xC1\xBF", -1, 1, "overlong two bytes"},
      {"\xE0\x80\x80", -1, 1, "overlong three bytes"},
      {"\xE0\x9F\xBF", -1, 1, "overlong U+07FF"},
      {"\xF0\x8F\xBF\xBF", -1, 1, "overlong U+FFFF"},
      {"\xF0\x80\x80\x80", -1, 1, "overlong four bytes"},
      {"\xED\xA0\x80", -1, 1, "first surrogate"},
      {"\xED\xAD\xBF", -1, 1, "high surrogate"},
      {"\xED\xB0\x80", -1, 1, "low surrogate"},
      {"\xED\xBF\xBF", -1, 1, "last surrogate"},
      {"\xF4\x90\x80\x80", -1, 1, "beyond U+10FFFF"},
      {"\xF5\x80\x80\x80", -1, 1, "lead byte beyond U+10FFFF"},
      {"\xF7\xBF\xBF\xBF", -1, 1, "largest four-byte form"},
      {"\xF8\x88\x80\x80\x80", -1, 1, "five-byte form"},
      {"\xFC\x84\x80\x80\x80\x80", -1, 1, "six-byte form"},
      {"\xFE", -1, 1, "FE"},
      {"\xFF", -1, 1, "FF"},
      {"\x80", -1, 1, "stray continuation"},
      {"\xBF\x80", -1, 1, "stray continuations"},
      {"\xC3", -1, 1, "two bytes cut after one"},
      {"\xE2\x82", -1, 1, "three bytes cut after two"},
      {"\xE2", -1, 1, "three bytes cut after one"},
      {"\xF0\x9F\x98", -1, 1, "four bytes cut after three"},
      {"\xC3(", -1, 1, "two bytes without a continuation"},
      {"\xC3\xC3\xA9", -1, 1, "a lead byte for a continuation"},
      {"\xE2(\xAC", -1, 1, "three bytes, second no continuation"},
      {"\xE2\x82(", -1, 1, "three bytes, third no continuation"},
      {"\xF0\x9F(\x80", -1, 1, "four bytes, third no continuation"},
      {"\xF0\x9F\x98(", -1, 1, "four bytes, fourth no continuation"},
  };
  for (const auto& c : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    ExpectDecodersAgree(p, c.bytes.size(), c.cp, c.used, c.what);
    std::string more = c.bytes + "x\x80";
    ExpectDecodersAgree(reinterpret_cast<const unsigned char*>(more.data()), more.size(), c.cp, c.used, c.what);
  }
}

// Every lead byte with every second byte, and third and fourth bytes on
// each side of the continuation range, whole and cut at every length at
// the end of the buffer: the two decoders never differ.
TEST(Utf8Decoders, FastAndCarefulAgreeOnEveryLeadAndSecondByte) {
  const unsigned char later[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xFF};
  std::unique_ptr<unsigned char[]> block(new unsigned char[4]);
  unsigned char* end = block.get() + 4;
  size_t differ = 0;
  for (unsigned b0 = 0; b0 < 256; ++b0)
    for (unsigned b1 = 0; b1 < 256; ++b1)
      for (unsigned char b2 : later)
        for (unsigned char b3 : later) {
          const unsigned char seq[4] = {static_cast<unsigned char>(b0), static_cast<unsigned char>(b1), b2, b3};
          for (size_t n = 1; n <= 4; ++n) {
            unsigned char* p = end - n;
            std::copy(seq, seq + n, p);
            size_t careful_used = 0, fast_used = 0;
            int careful = Utf8Decode(p, n, &careful_used);
            int fast = Utf8DecodeFast(p, n, &fast_used);
            if ((careful != fast || careful_used != fast_used) && ++differ <= 5) {
              ADD_FAILURE() << std::hex << b0 << " " << b1 << " " << unsigned(b2) << " " << unsigned(b3)
                            << " cut to " << n << ": careful " << careful << "/" << careful_used
                            << ", fast " << fast << "/" << fast_used;
            }
          }
        }
  EXPECT_EQ(differ, 0u);
}

TEST(Utf8Target, PcFontCoversAll256Positions) {
  Sandbox sb;
  Utf8Prepare();
  struct {
    uint32_t cp;
    int byte;
  } cases[] = {
      {0xE9, 130},  {0xC7, 128},   {0x263A, 1},  {0x2665, 3},  {0x2192, 26},
      {0x2302, 127}, {0x2500, 196}, {0x2554, 201}, {0x2588, 219}, {0x2591, 176},
      {0x03B1, 224}, {0x221E, 236}, {0x00A0, 255}, {0x00A2, 155}, {0x00F8, -1},
      {0x4E2D, -1},  {0x1F600, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Target(c.cp), c.byte) << std::hex << c.cp;
}

TEST(Utf8Target, DanishFixShowsOSlash) {
  Sandbox sb;
  Cfg.bDanishFix = 1;
  Utf8Prepare();
  EXPECT_EQ(Utf8Target(0x00F8), 155);
  EXPECT_EQ(Utf8Target(0x00D8), 157);
  EXPECT_EQ(Utf8Target(0x00A2), -1);
}

TEST(Utf8Target, LatinOneAndEuropean) {
  Sandbox sb;
  Cfg.bIBMPCFont = 0;
  Cfg.bISO8859 = 1;
  Utf8Prepare();
  EXPECT_EQ(Utf8Target(0xE9), 0xE9);
  EXPECT_EQ(Utf8Target(0xFF), 0xFF);
  EXPECT_EQ(Utf8Target(0x2500), -1);
  Cfg.bISO8859 = 0;
  Utf8Prepare();
  EXPECT_EQ(Utf8Target(0xE9), 130);
  EXPECT_EQ(Utf8Target(0xF8), 237) << "the European table's o-slash";
  EXPECT_EQ(Utf8Target(0x2550), 205) << "box drawing prints as look-alikes";
  EXPECT_EQ(Utf8Target(0x2591), -1) << "no shades in the European set";
  EXPECT_EQ(Utf8Target(0x03B1), -1);
}

TEST(Utf8Lines, DecodedCharactersTakeOneColumnEach) {
  Sandbox sb;
  Cfg.bUtf8Input = 1;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 4;
  Utf8Prepare();
  // Four characters in nine bytes fit in four columns; the emoji is one "?".
  EXPECT_EQ(sb.Lines("\xC3\xA9\xE2\x94\x80\xF0\x9F\x98\x80x\n"), "15600 (\\202\\304?x)B\n");
  EXPECT_EQ(Job.Unprintable, 1u);
}

TEST(Utf8Lines, InvalidBytesAndCutSequencesLoseNothing) {
  Sandbox sb;
  Cfg.bUtf8Input = 1;
  Utf8Prepare();
  EXPECT_EQ(sb.Lines("a\x80\xC3(\xE2\x94"), "15600 (a\\200\\303\\(\\342\\224)B\n");
  EXPECT_EQ(Job.Unprintable, 0u);
}

// UTF-8 input on lines of any length.
void Utf8WithoutLineLimit() {
  Cfg.bUtf8Input = 1;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = NoLineLimit;
  Utf8Prepare();
}

// Letters taken in a run: a stray continuation byte after a letter, even
// one followed by another, is kept as it is and never read as a letter;
// runs of letters and ASCII of every length between them come out whole.
TEST(Utf8Lines, RunsOfLettersKeepInvalidBytes) {
  Sandbox sb;
  Utf8WithoutLineLimit();
  EXPECT_EQ(sb.Lines("\xC3\xA9\xA3\xA9x\n"), "15600 (\\202\\243\\251x)B\n");
  std::string text, expected;
  for (int gap = 0; gap < 40; ++gap) {
    text += std::string(static_cast<size_t>(gap), 'a') + "\xC3\xA9";
    expected += std::string(static_cast<size_t>(gap), 'a') + "\\202";
  }
  EXPECT_EQ(sb.Lines(text + "(\n"), "15600 (" + expected + "\\()B\n");
}

// Latin-1 text in UTF-8 prints exactly as the same text in ISO 8859-1 bytes
// without -enu, whatever the line limit, wrapping, numbering, tabs or man
// page mode do with it: random mixes of ASCII runs, letters, controls and
// bytes to escape, some long enough to cross the blocks the input is read in.
TEST(Utf8Lines, LatinOneTextPrintsAsItsIsoBytes) {
  std::mt19937 rng(20261222);
  auto pick = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
  const char* controls = "\n\n\n\t\f\r\b()\\";
  for (int round = 0; round < 120; ++round) {
    std::string iso;
    size_t size = round % 10 == 9 ? 70000 : 50 + pick(3000);
    while (iso.size() < size) {
      unsigned kind = pick(8);
      unsigned len = kind == 0 ? pick(200) : pick(24);
      for (unsigned i = 0; i < len; ++i) {
        unsigned c = kind < 3 ? 32 + pick(95) : kind < 6 ? 0xA0 + pick(96)
                     : kind == 6 ? static_cast<unsigned char>(controls[pick(10)]) : 'e';
        iso += static_cast<char>(c);
      }
    }
    std::string utf8 = Latin1ToUtf8(iso);
    unsigned limit = round % 5 == 0 ? NoLineLimit : 1 + pick(round % 2 ? 20 : 140);
    Flag wrap = pick(2), numbers = pick(2), man = pick(3) == 0, tabs = pick(2);
    auto lines = [&](const std::string& text, Flag utf8_input) {
      Sandbox sb;
      Cfg.bIBMPCFont = 0;
      Cfg.bISO8859 = 1;
      Cfg.bUtf8Input = utf8_input;
      Cfg.bLineLimitSpecified = 1;
      Cfg.MaxLineLength = limit;
      Cfg.bWrapLine = wrap;
      Cfg.bLineNumbers = numbers;
      Cfg.bManMode = man;
      Cfg.bSpaceTabs = tabs;
      if (utf8_input) Utf8Prepare();
      return sb.Lines(text);
    };
    ASSERT_EQ(lines(utf8, 1), lines(iso, 0))
        << "round " << round << ", limit " << limit << ", wrap " << int(wrap) << ", numbers "
        << int(numbers) << ", man " << int(man) << ", tabs " << int(tabs);
  }
}

TEST(Utf8Lines, ByteOrderMarkSkippedOnlyAtTheStart) {
  Sandbox sb;
  Cfg.bUtf8Input = 1;
  Utf8Prepare();
  EXPECT_EQ(sb.Lines("\xEF\xBB\xBFok\xEF\xBB\xBF\n"), "15600 (ok?)B\n");
}

TEST(Utf8Lines, ControlBytesKeepTheirMeaning) {
  Sandbox sb;
  Cfg.bUtf8Input = 1;
  Utf8Prepare();
  std::string out = sb.Lines("\xC3\xA9\tx\r\ny\fz\n");
  EXPECT_EQ(out.rfind("15600 (\\202       x)B\n15390 (y)B\nEndPage\n%%Page: 2 2\n", 0), 0u) << out;
  EXPECT_NE(out.find("\n15600 (z)B\n"), std::string::npos) << out;
}

TEST(Utf8Lines, SequencesAcrossReadBlocks) {
  Sandbox sb;
  Utf8WithoutLineLimit();
  // 65535 ASCII bytes put the two-byte sequence across the first block end.
  std::string text(65535, 'a');
  text += "\xC3\xA9\n";
  std::string out = sb.Lines(text);
  // The character after them opens the line's second string.
  EXPECT_EQ(out, "15600 (" + text.substr(0, 65535) + ")B\n(\\202)S\n");
}

TEST(Utf8Text, DecodesOptionTexts) {
  Sandbox sb;
  Utf8Prepare();
  std::string t = "caf\xC3\xA9 \xE4\xB8\xAD";
  EXPECT_EQ(Utf8DecodeText(t), 1u);
  EXPECT_EQ(t, "caf\x82 ?");
}

// The PC font's table for PDF writers and the program's code page table are
// one table written twice (PostScript and C++): they must agree at every code.
TEST(Utf8Target, PcFontUnicodeTableIsTheCodePageTable) {
  const std::string font = IBMPCFont;
  size_t at = font.find("/GlyphNames2Unicode Encoding [");
  ASSERT_NE(at, std::string::npos);
  std::istringstream in(font.substr(at + 30, font.find(']', at) - at - 30));
  std::string word;
  int code = 0;
  for (; in >> word; ++code) {
    ASSERT_LT(code, 256);
    ASSERT_EQ(word.compare(0, 3, "16#"), 0) << word;
    EXPECT_EQ(std::stoul(word.substr(3), nullptr, 16), Cp437Unicode[code]) << "code " << code;
  }
  EXPECT_EQ(code, 256);
}

}  // namespace
