// Finding an input's encoding: the check of UTF-8 text window by window,
// the texts read as UTF-8, and UTF-16 made UTF-8 as it is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sandbox.h"
#include "unicode.h"
#include "zebo.h"

namespace {

FILE* FileOf(const std::string& text) {
  FILE* fp = tmpfile();
  fwrite(text.data(), 1, text.size(), fp);
  fflush(fp);
  rewind(fp);
  return fp;
}

// Around the ends of the windows the check reads a file in, a sequence
// that crosses one is valid and a continuation byte that belongs to no
// sequence is not, whether it follows ASCII or a sequence that ended right
// at the window's end; so is a sequence cut by the file's end.
TEST(CheckWindows, ValidUtf8AcrossWindowEnds) {
  const size_t w = kScanWindow;
  const std::string a(w, 'a');
  struct Case {
    const char* what;
    std::string text;
    bool utf8, beyond;
  };
  const Case cases[] = {
      {"ASCII", a + a + "x", true, false},
      {"two bytes across", a.substr(1) + "\xC3\xA9" + a, true, true},
      {"three bytes across, two in the next window", a.substr(1) + "\xE2\x82\xAC" + a, true, true},
      {"three bytes across, one in the next window", a.substr(2) + "\xE2\x82\xAC" + a, true, true},
      {"four bytes across", a.substr(1) + "\xF0\x9F\x98\x80" + a, true, true},
      {"a stray byte after ASCII", a + "\xA9" + a, false, false},
      {"a stray byte after a sequence that ends the window", a.substr(2) + "\xC3\xA9\xA9" + a, false, true},
      {"two stray bytes after a sequence across", a.substr(1) + "\xC3\xA9\xA9" + a, false, true},
      {"a sequence cut by the file's end", a + a + "x\xE2\x82", false, false},
      {"an invalid byte two windows in", "\xC3\xA9" + a + a + "\xFF", false, true},
      {"an invalid byte at the start", "\xFF" + a + "\xC3\xA9", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FILE* fp = FileOf(c.text);
    CharCounts counts;
    bool utf8 = false, beyond = false;
    EXPECT_EQ(CheckWindows(fileno(fp), c.text.size(), counts, &utf8, &beyond), 0);
    EXPECT_EQ(utf8, c.utf8);
    if (c.utf8) {
      EXPECT_EQ(beyond, c.beyond);
    }
    fclose(fp);
  }
}

// The characters of a valid file are counted as CountWindows counts them.
TEST(CheckWindows, CountsLikeTheScan) {
  std::string text;
  for (int i = 0; text.size() < 3 * kScanWindow; ++i)
    text += std::string(static_cast<size_t>(i % 5), 'x') + "\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80 \n";
  FILE* fp = FileOf(text);
  CharCounts checked, counted;
  bool utf8 = false, beyond = false;
  EXPECT_EQ(CheckWindows(fileno(fp), text.size(), checked, &utf8, &beyond), 0);
  EXPECT_TRUE(utf8);
  EXPECT_EQ(CountWindows(fileno(fp), text.size(), counted), 0);
  for (uint32_t cp : {0x0416u, 0x4E2Du, 0x1F600u}) EXPECT_EQ(CharCount(checked, cp), CharCount(counted, cp));
  EXPECT_GT(CharCount(checked, 0x0416), 0u);
  fclose(fp);
}

// A sequence that begins among the bytes to check and ends past them is
// taken whole, and nothing past its end is looked at (the bytes there
// here would not check).
TEST(CheckUtf8, SequenceEndingPastTheLeads) {
  for (size_t at : {0, 1, 62, 63, 127}) {
    std::string text = std::string(at, 'a') + "\xE2\x82\xAC";
    const size_t leads = at + 1, n = text.size();
    text += std::string(128, '\xFF');
    CharCounts counts;
    bool beyond = false;
    EXPECT_EQ(CheckUtf8(counts, reinterpret_cast<const unsigned char*>(text.data()), leads, n, &beyond), n)
        << "at " << at;
    EXPECT_TRUE(beyond);
    EXPECT_EQ(CharCount(counts, 0x20AC), 1u);
  }
}

// Valid or not, at every offset around the windows of 64 bytes the check
// takes at once, whether the two-byte letters are counted (checked one by
// one) or not: the same answer as the careful decoder's, and the counts
// of the letters and signs counted.
TEST(CheckUtf8, AgreesWithTheDecoderAtEveryOffset) {
  const char* pieces[] = {"\xC3\xA9", "\xC3", "\xA9", "\xC3\xA9\xA9", "\xE2\x82\xAC", "\xC3\xA9\xC3\xA9", "\xE2\x82"};
  for (uint8_t first : {0xC2, 0xE0}) {
    for (const char* piece : pieces) {
      for (size_t at = 0; at < 200; ++at) {
        std::string text = std::string(at, 'a') + piece + std::string(200 - at, 'b') + "\xC3\xA9" + std::string(at % 70, 'c');
        bool valid = true;
        for (size_t i = 0, used; i < text.size(); i += used)
          valid = valid && Utf8Decode(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i, &used) >= 0;
        CharCounts counts;
        counts.first_lead = first;
        bool beyond = false;
        size_t end = CheckUtf8(counts, reinterpret_cast<const unsigned char*>(text.data()), text.size(), text.size(), &beyond);
        ASSERT_EQ(end == SIZE_MAX, !valid) << "piece " << piece << " at " << at << ", first lead " << int(first);
        if (!valid) continue;
        EXPECT_EQ(end, text.size());
        uint32_t letters = 0;
        for (size_t k = text.find("\xC3\xA9"); k != std::string::npos; k = text.find("\xC3\xA9", k + 1)) ++letters;
        EXPECT_EQ(CharCount(counts, 0xE9), first == 0xC2 ? letters : 0u) << "piece " << piece << " at " << at;
        EXPECT_EQ(CharCount(counts, 0x20AC), std::string(piece) == "\xE2\x82\xAC" ? 1u : 0u);
      }
    }
  }
}

TEST(Utf8Text, ValidWithACharacterBeyondAscii) {
  struct Case {
    std::string text;
    bool utf8;
  } cases[] = {
      {"", false},
      {"plain", false},
      {"caf\xC3\xA9", true},
      {"\xEF\xBB\xBFplain", true},  // the byte order mark says UTF-8
      {"caf\xE9", false},           // Latin-1
      {"\xC3\xA9\xE9", false},      // valid, then not
      {"\xE2\x82", false},          // cut
      {"\xC0\xAF", false},          // overlong
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Text(c.text), c.utf8) << c.text;
}

// The option texts and the tag are read as UTF-8 together: under -enu;
// without an option when one is UTF-8 text and none holds other bytes
// beyond ASCII; under -enb never.
TEST(Utf8Texts, DecidedForAllTextsAtOnce) {
  struct Case {
    const char* what;
    const char* comment;
    const char* name;
    const char* watermark;
    Flag utf8, bytes;
    Flag texts;
  } cases[] = {
      {"ASCII only", "draft", "list", "DRAFT", 0, 0, 0},
      {"one UTF-8 text", "draft", "\xD0\xA1\xD0\xBF\xD0\xB8\xD1\x81\xD0\xBE\xD0\xBA", "DRAFT", 0, 0, 1},
      {"a Latin-1 text beside it", "caf\xE9", "\xD0\xA1\xD0\xBF", "DRAFT", 0, 0, 0},
      {"under -enb", "draft", "\xD0\xA1\xD0\xBF", "DRAFT", 0, 1, 0},
      {"under -enu", "draft", "list", "DRAFT", 1, 0, 1},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    Cfg.bGaudyMode = 1;
    Cfg.FileCommentRaw = Cfg.FileComment = c.comment;
    Cfg.bFNSpecified = 1;
    Cfg.AltFileNameRaw = Cfg.AltFileName = c.name;
    Cfg.bBackText = 1;
    Cfg.BackText = c.watermark;
    Cfg.bUtf8Input = c.utf8;
    Cfg.bByteInput = c.bytes;
    GetReady();
    EXPECT_EQ(Lay.bUtf8Texts, c.texts) << c.what;
  }
}

TEST(EncodingOption, UAndBForceTheInputsEncoding) {
  Sandbox sb;
  char enb[] = "-enb", enu[] = "-ENU", eni[] = "-eni", off[] = "-en-";
  ProcessArg(enb);
  EXPECT_EQ(Cfg.bByteInput, 1);
  EXPECT_EQ(Cfg.bUtf8Input, 0);
  ProcessArg(enu);
  EXPECT_EQ(Cfg.bByteInput, 0) << "the last of -enu and -enb holds";
  EXPECT_EQ(Cfg.bUtf8Input, 1);
  ProcessArg(enb);
  ProcessArg(eni);
  EXPECT_EQ(Cfg.bByteInput, 1) << "-eni chooses the printer encoding only";
  ProcessArg(off);
  EXPECT_EQ(Cfg.bByteInput, 0);
  EXPECT_EQ(Cfg.bUtf8Input, 0);
}

// UTF-16 read as UTF-8 however small the room of each read: every unit,
// surrogate pairs whole, a lone surrogate and an odd last byte as U+FFFD.
// With 7 bytes of room the second text's lone surrogate, held from one
// read to the next, leaves a character only partly given in the third.
TEST(ReadUtf16, GivesUtf8InAnyRoom) {
  struct Case {
    std::string le, utf8;
  } cases[] = {
      {std::string("\xFF\xFE" "a\0" "\xE9\0" "\x16\x04" "\xAC\x20" "\x3D\xD8\x00\xDE" "\x3D\xD8" "b\0" "\x00\xDC" "x", 21),
       "\xEF\xBB\xBF" "a\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("\xFF\xFE" "a\0" "b\0" "\x3D\xD8" "\xE9\0" "\xAC\x20" "c\0", 14),
       "\xEF\xBB\xBF" "ab\xEF\xBF\xBD\xC3\xA9\xE2\x82\xAC" "c"},
  };
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      std::string in = c.le;
      if (big)
        for (size_t i = 0; i + 1 < in.size(); i += 2) std::swap(in[i], in[i + 1]);
      for (size_t room : {4, 5, 7, 64, 4096}) {
        FILE* fp = FileOf(in);
        ResetUtf16(big);
        std::string got;
        unsigned char buf[4096];
        for (size_t n; (n = ReadUtf16(fp, buf, room)) > 0;) {
          EXPECT_LE(n, room);
          got.append(reinterpret_cast<char*>(buf), n);
        }
        EXPECT_EQ(got, c.utf8) << (big ? "big" : "little") << " endian, room " << room;
        fclose(fp);
      }
    }
  }
}

}  // namespace
