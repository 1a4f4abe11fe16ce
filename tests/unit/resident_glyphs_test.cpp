// The resident fonts' glyphs beyond one encoding vector, and the encoding
// of the second copy of a font that prints them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "unicode.h"

namespace {

// Checks how characters outside a font's main encoding are printed from a second copy of a
// resident font. A code point is first matched to a PostScript glyph name, BuildExtraEncoding then
// gives the glyphs found their codes, ExtraCode looks a code up again, and ExtraFontText writes
// the PostScript that makes the copy. The tests follow that path, from the order of the codes to
// the whole Latin table.
TEST(ExtraCodes, EveryCodeOnceCheapestFirst) {
  std::set<int> seen(ExtraCodes.begin(), ExtraCodes.end());
  // A code listed twice would shrink the set below kExtraCodes, and two glyphs would then compete
  // for one position.
  EXPECT_EQ(seen.size(), kExtraCodes);
  for (int c : {0, 8, 32}) EXPECT_EQ(seen.count(c), 0u) << c;
  // First the bytes a string holds as they are, then ( ) and backslash; the
  // codes the re-encoding procedures fill themselves last.
  for (size_t i = 0; i < 89; ++i) {
    int c = ExtraCodes[i];
    // The range test comes first because strchr also finds the terminating zero, so a code of 0
    // would count as a match.
    EXPECT_TRUE(c > 32 && c < 128 && !strchr("()\\'-`", c)) << i << ": " << c;
  }
  EXPECT_EQ(ExtraCodes[89], '(');
  // Places 89 to 91 hold the three codes that need a backslash, so the codes from 128 up start at
  // 92.
  EXPECT_EQ(ExtraCodes[92], 128);
  EXPECT_EQ(ExtraCodes[kResidentExtraCodes], '\'');
  EXPECT_EQ(ExtraCodes[kExtraCodes - 1], '`');
}

TEST(ResidentGlyphName, StandardLatinSet) {
  // Strictly rising code points also rule out duplicates.
  for (size_t i = 1; i < LatinGlyphsCount; ++i) EXPECT_LT(LatinGlyphs[i - 1].cp, LatinGlyphs[i].cp) << i;
  struct {
    uint32_t cp;
    const char* name;
  } cases[] = {
      {0x201C, "quotedblleft"}, {0x201D, "quotedblright"}, {0x2018, "quoteleft"},
      {0x2019, "quoteright"},   {0x2013, "endash"},        {0x2014, "emdash"},
      {0x2026, "ellipsis"},     {0x2022, "bullet"},        {0x2020, "dagger"},
      {0x2030, "perthousand"},  {0x2122, "trademark"},     {0x0152, "OE"},
      {0x0153, "oe"},           {0x0160, "Scaron"},        {0x017E, "zcaron"},
      {0x0178, "Ydieresis"},    {0x0192, "florin"},        {0xFB01, "fi"},
      {0xFB02, "fl"},           {0x20AC, "Euro"},          {0x00C3, "Atilde"},
      {0x00FE, "thorn"},        {0x0131, "dotlessi"},      {0x02DB, "ogonek"},
      {0x2212, "minus"},        {0x00A0, "space"},         {0x0041, nullptr},
      {0x0416, nullptr},        {0x2603, nullptr},         {0x10FFFF, nullptr},
  };
  for (const auto& c : cases) {
    const char* got = ResidentGlyphName(c.cp);
    EXPECT_STREQ(got ? got : "(none)", c.name ? c.name : "(none)") << std::hex << c.cp;
  }
}

TEST(ResidentBaseFont, PcFontBorrowsCourierSymbolFontsHaveNoLatinSet) {
  EXPECT_STREQ(ResidentBaseFont("IBMPCFont"), "Courier");
  EXPECT_STREQ(ResidentBaseFont("Times-Roman"), "Times-Roman");
  EXPECT_STREQ(ResidentBaseFont("Courier-Bold"), "Courier-Bold");
  EXPECT_EQ(ResidentBaseFont("Symbol"), nullptr);
  EXPECT_EQ(ResidentBaseFont("ZapfDingbats"), nullptr);
}

TEST(BuildExtraEncoding, KeepsResidentGlyphsOnceInTheOrderGiven) {
  // The soft hyphen and U+2010 share the glyph "hyphen", and so its code.
  uint32_t cps[] = {0x20AC, 0x4E2D, 0x201C, 0x20AC, 0x00AD, 0x0416, 0x2010, 0x2026};
  ExtraEncoding enc;
  // The count is of distinct characters, not glyphs: the second 0x20AC adds nothing, 0x4E2D and
  // 0x0416 have no glyph, and 0x00AD and 0x2010 count separately, giving 5 characters but 4 names.
  EXPECT_EQ(BuildExtraEncoding(cps, 8, &enc), 5u);
  EXPECT_EQ(enc.names.size(), 4u);
  struct {
    uint32_t cp;
    int code;
  } codes[] = {{0x20AC, '!'}, {0x201C, '"'}, {0x00AD, '#'}, {0x2010, '#'}, {0x2026, '$'}, {0x4E2D, -1}};
  for (const auto& c : codes) EXPECT_EQ(ExtraCode(enc, c.cp), c.code) << std::hex << c.cp;
  EXPECT_EQ(ExtraFontText(enc, "ReEncodeSmall", "ZEBOXCourier", "Courier"),
            "[33 /Euro 34 /quotedblleft 35 /hyphen 36 /ellipsis] /ZEBOXCourier /Courier\n"
            "ReEncodeSmall\n");
  // This form spells out a full vector: 32 unused codes, the space, 4 glyphs at 33 to 36 and 219
  // unused codes make 256.
  EXPECT_EQ(ExtraFontText(enc, "NewEncode", "ZEBOXTimes-Roman", "Times-Roman"),
            "[32{/.notdef}repeat /space /Euro /quotedblleft /hyphen /ellipsis\n"
            "219{/.notdef}repeat]\n"
            "/ZEBOXTimes-Roman /Times-Roman NewEncode\n");
}

TEST(BuildExtraEncoding, WholeLatinSetFitsOneCopy) {
  std::vector<uint32_t> all;
  for (size_t i = 0; i < LatinGlyphsCount; ++i) all.push_back(LatinGlyphs[i].cp);
  ExtraEncoding enc;
  EXPECT_EQ(BuildExtraEncoding(all.data(), all.size(), &enc), LatinGlyphsCount);
  // Staying within kResidentExtraCodes keeps the glyphs off the codes that the re-encoding
  // procedures fill.
  EXPECT_LE(enc.names.size(), kResidentExtraCodes);
  std::set<std::string> names(enc.names.begin(), enc.names.end());
  EXPECT_EQ(names.size(), enc.names.size()) << "each glyph once";
}

}  // namespace
