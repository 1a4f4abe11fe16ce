// Glyph outlines written as Type 3 glyph procedures and fonts.
#include <gtest/gtest.h>

#include <string>

#include "ghostscript.h"
#include "run.h"
#include "unicode.h"

namespace {

// A square with a notch: a move, lines (one of no length), a curve.
GlyphOutline Notched(uint32_t cp, int columns) {
  GlyphOutline g;
  g.cp = cp;
  g.columns = columns;
  g.ops = "mlllllcl";
  g.pts = {100, 0, 500, 0, 500, 0, 500, 600, 100, 600, 100, 400, 200, 350, 200, 250, 100, 200, 100, 0};
  return g;
}

TEST(AppendGlyphProc, MetricsThenRelativePathThenFill) {
  std::string proc;
  AppendGlyphProc(Notched(0x4E2D, 2), &proc);
  EXPECT_EQ(proc, "{1200 0 100 0 500 600 s 100 0 m 400 0 l 0 600 l -400 0 l 0 -200 l "
                  "100 -50 100 -150 0 -200 c 0 -200 l f}");
  GlyphOutline blank;
  blank.cp = 0x3000;
  blank.columns = 2;
  proc.clear();
  AppendGlyphProc(blank, &proc);
  EXPECT_EQ(proc, "{1200 0 0 0 0 0 s}");
  GlyphOutline holes = Notched(0x0416, 1);
  holes.evenodd = true;
  proc.clear();
  AppendGlyphProc(holes, &proc);
  EXPECT_EQ(proc.substr(0, 24), "{600 0 100 0 500 600 s 1");
  EXPECT_EQ(proc.substr(proc.size() - 3), " e}");
}

TEST(UnicodeGlyphName, PlaneZeroAndBeyond) {
  char name[8];
  UnicodeGlyphName(0x4E2D, name);
  EXPECT_STREQ(name, "uni4E2D");
  UnicodeGlyphName(0x00E9, name);
  EXPECT_STREQ(name, "uni00E9");
  UnicodeGlyphName(0x1F600, name);
  EXPECT_STREQ(name, "u1F600");
  UnicodeGlyphName(0x10FFFF, name);
  EXPECT_STREQ(name, "u10FFFF");
}

// A shaped cluster's glyph is named for all its characters, apart from
// the other shapes of the same ones by its variant.
TEST(ClusterGlyphName, AllCharactersAndTheVariant) {
  EXPECT_EQ(ClusterGlyphName(U"\u0644\u0627", 1), "uni06440627.1");
  EXPECT_EQ(ClusterGlyphName(U"\u0938\u094D\u0924", 12), "uni0938094D0924.12");
  EXPECT_EQ(ClusterGlyphName(U"\u0628", 0), "uni0628");
  EXPECT_EQ(ClusterGlyphName(U"\U0001F600\u0301", 2), "u1F600_u0301.2");
}

// Shaped clusters among other glyphs, on both sides of a font's end: each
// code shows its own name, which maps to all the cluster's characters (as
// UTF-16 bytes, a pair for one beyond the first plane).
TEST(Type3FontsText, ClustersKeepTheirNamesAndCharacters) {
  std::vector<GlyphOutline> glyphs;
  for (uint32_t i = 0; i < kExtraCodes + 2; ++i) glyphs.push_back(Notched(0x4E00 + i, 1));
  glyphs[1].text = U"\u0644\u0627";
  glyphs[1].variant = 1;
  glyphs[kExtraCodes + 1].text = U"\U00010900\u05B8";
  glyphs[kExtraCodes + 1].variant = 3;
  std::string fonts = Type3FontsText(glyphs, "ZEBOU");
  std::string check = fonts + R"PS(
/show1 { % fontname code
  exch findfont /Encoding get exch get dup =only ( ) print
  /ZEBOU0 findfont /FontInfo get /GlyphNames2Unicode get exch get
  dup type /stringtype eq { { =only ( ) print } forall () = } { = } ifelse
} def
/ZEBOU0 33 show1
/ZEBOU0 34 show1
/ZEBOU0 35 show1
/ZEBOU1 33 show1
/ZEBOU1 34 show1
)PS";
  GsResult r = RunGs(check);
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output,
            "uni4E00 19968\nuni06440627.1 6 68 6 39 \nuni4E02 19970\n"
            "uni4EFD 20221\nu10900_u05B8.3 216 2 221 0 5 184 \n");
}

// 300 glyphs need two fonts; each code of each font shows its own glyph at
// its own width, the procedures are defined once, and every glyph name
// maps to its character.
TEST(Type3FontsText, GlyphsSpreadOverFontsThatShareTheProcedures) {
  std::vector<GlyphOutline> glyphs;
  for (uint32_t i = 0; i < 300; ++i) glyphs.push_back(Notched(0x4E00 + i, i % 3 ? 2 : 1));
  glyphs.back().cp = 0x20000;  // a name beyond the first plane
  EXPECT_EQ(Type3FontCount(glyphs.size()), 2u);
  EXPECT_EQ(Type3FontCount(kExtraCodes), 1u);
  std::string fonts = Type3FontsText(glyphs, "ZEBOU");
  EXPECT_EQ(Count(fonts, "/uni4E00{"), 1);
  EXPECT_EQ(Count(fonts, "definefont"), 2);

  // Ghostscript reports, for a sample of codes, the glyph's name, the
  // character it maps to and its width in units.
  std::string check = fonts + R"PS(
/show1 { % fontname code
  exch findfont dup 1000 scalefont setfont
  /Encoding get 1 index get dup =only ( ) print
  currentfont /FontInfo get /GlyphNames2Unicode get exch get =only ( ) print
  ( ) dup 0 4 -1 roll put stringwidth pop round cvi =
} def
/ZEBOU0 33 show1
/ZEBOU0 34 show1
/ZEBOU0 )PS" + std::to_string(ExtraCodes[kExtraCodes - 1]) + R"PS( show1
/ZEBOU1 33 show1
/ZEBOU1 )PS" + std::to_string(ExtraCodes[46]) + R"PS( show1
/ZEBOU1 findfont 1000 scalefont setfont ( ) stringwidth pop round cvi =
)PS";
  GsResult r = RunGs(check);
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output,
            "uni4E00 19968 600\nuni4E01 19969 1200\nuni4EFC 20220 600\n"
            "uni4EFD 20221 1200\nu20000 131072 1200\n600\n");
}

TEST(Type3CacheRequest, EnlargesTheFontCacheNeverShrinksIt) {
  std::string small, large;
  Type3CacheRequest(10, &small);
  Type3CacheRequest(5000, &large);
  GsResult r = RunGs(small + "currentcacheparams pop pop = pop\n" + large +
                     "currentcacheparams pop pop = pop\n");
  ASSERT_TRUE(r.ok) << r.output;
  // Ghostscript's own cache is larger than ten glyphs need.
  EXPECT_EQ(r.output, "1000000\n20480000\n");
}

}  // namespace
