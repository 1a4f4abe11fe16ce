// Glyphs found in the system's fonts and fitted into their cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "unicode.h"

namespace {

struct Search {
  FontSearch* search;
  explicit Search(const char* font) : search(OpenFontSearch(font)) {}
  ~Search() { CloseFontSearch(search); }
};

// The face that covers cp, or a skip when the system has none.
#define FACE_OR_SKIP(s, cp, face)                                                         \
  if (!kHaveSystemFonts) GTEST_SKIP() << SystemFontsVersion();                             \
  if (!(s).search) GTEST_SKIP() << "fontconfig finds no font";                             \
  int face = CoveringFace((s).search, cp);                                                 \
  if (face < 0) GTEST_SKIP() << "no font covers U+" << std::hex << (cp)                    \
                             << " (fonts-dejavu-core and fonts-wqy-microhei cover the tests)"

struct Extent {
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  double midx() const { return (minx + maxx) / 2; }
};

Extent ExtentOf(const GlyphOutline& g) {
  Extent e;
  for (size_t i = 0; i + 1 < g.pts.size(); i += 2) {
    e.minx = std::min<double>(e.minx, g.pts[i]);
    e.maxx = std::max<double>(e.maxx, g.pts[i]);
    e.miny = std::min<double>(e.miny, g.pts[i + 1]);
    e.maxy = std::max<double>(e.maxy, g.pts[i + 1]);
  }
  return e;
}

// The area the outline covers, by its points (curves through their control
// polygon, near enough to compare two weights). Holes run the other way
// round and count negative.
double Area(const GlyphOutline& g) {
  double area = 0;
  size_t k = 0;
  for (char op : g.ops) {
    size_t n = op == 'c' ? 3 : 1;
    for (size_t i = 0; op != 'm' && i < n; ++i) {
      size_t a = k + 2 * i - 2, b = k + 2 * i;
      area += 0.5 * (double(g.pts[a]) * g.pts[b + 1] - double(g.pts[b]) * g.pts[a + 1]);
    }
    k += 2 * n;
  }
  return std::fabs(area);
}

// How each printing font is asked for: the family by the name whose
// metric aliases find its clone, the weight and the slant from its name.
TEST(SystemFonts, StyleOfEachPrintingFont) {
  struct {
    const char* font;
    const char* family;
    FontWeight weight;
    FontSlant slant;
    bool monospaced;
  } cases[] = {
      {"IBMPCFont", "Courier", kRegularWeight, kUpright, true},
      {"Courier-BoldOblique", "Courier", kBoldWeight, kOblique, true},
      {"Times-Roman", "Times", kRegularWeight, kUpright, false},
      {"Times-BoldItalic", "Times", kBoldWeight, kItalic, false},
      {"Helvetica-Narrow-Bold", "Helvetica Narrow", kBoldWeight, kUpright, false},
      {"Helvetica-Oblique", "Helvetica", kRegularWeight, kOblique, false},
      {"AvantGarde-Demi", "ITC Avant Garde Gothic", kDemiWeight, kUpright, false},
      {"AvantGarde-Book", "ITC Avant Garde Gothic", kBookWeight, kUpright, false},
      {"Bookman-LightItalic", "ITC Bookman", kLightWeight, kItalic, false},
      {"NewCenturySchlbk-Roman", "New Century Schoolbook", kRegularWeight, kUpright, false},
      {"Palatino-Bold", "Palatino", kBoldWeight, kUpright, false},
      {"ZapfChancery-MediumItalic", "ITC Zapf Chancery", kMediumWeight, kItalic, false},
      {"Symbol", "Symbol", kRegularWeight, kUpright, false},
  };
  for (const auto& c : cases) {
    FontStyle s = StyleOfFont(c.font);
    EXPECT_STREQ(s.family, c.family) << c.font;
    EXPECT_EQ(s.weight, c.weight) << c.font;
    EXPECT_EQ(s.slant, c.slant) << c.font;
    EXPECT_EQ(s.monospaced, c.monospaced) << c.font;
  }
}

TEST(SystemFonts, MonospacedFaceFirst) {
  Search s("Courier");
  for (uint32_t cp : {0x0416u, 0x03A9u, 0x4E2Du}) {
    FACE_OR_SKIP(s, cp, face);
    EXPECT_NE(FaceOf(s.search, face).family.find("Mono"), std::string::npos)
        << std::hex << cp << ": " << FaceOf(s.search, face).family;
  }
  EXPECT_EQ(CoveringFace(s.search, 0x0378), -1) << "an unassigned code point";
}

TEST(SystemFonts, GlyphsFitTheirCells) {
  Search s("Courier");
  struct {
    uint32_t cp;
    int columns;
    double mid;  // where the ink is centred
  } cases[] = {
      {0x0416, 1, 300},  // Ж
      {0x4E2D, 2, 600},  // 中
      {0x4E2D, 1, 300},  // narrowed into one column
      {0x0301, 0, -300}, // a combining acute over the cell before
      {0x03C2, 1, 300},  // ς, whose tail passes the advance, moved inside
      {0x0389, 1, 300},  // Ή, whose accent hangs over the cell before
  };
  for (const auto& c : cases) {
    FACE_OR_SKIP(s, c.cp, face);
    GlyphOutline g;
    ASSERT_TRUE(ReadGlyphOutline(s.search, face, c.cp, c.columns, &g)) << std::hex << c.cp;
    EXPECT_EQ(g.cp, c.cp);
    EXPECT_EQ(g.columns, c.columns);
    ASSERT_EQ(g.ops.find_first_not_of("mlc"), std::string::npos) << g.ops;
    size_t points = 0;
    for (char op : g.ops) points += op == 'c' ? 3 : 1;
    EXPECT_EQ(g.pts.size(), 2 * points);
    Extent e = ExtentOf(g);
    EXPECT_NEAR(e.midx(), c.mid, 40) << std::hex << c.cp << " in " << std::dec << c.columns;
    if (c.columns) {
      EXPECT_GE(e.minx, 0) << std::hex << c.cp;
      EXPECT_LE(e.maxx, 600 * c.columns) << std::hex << c.cp;
    }
    EXPECT_GT(e.maxy, 300) << "glyphs stand on the baseline of a 1000-unit em";
    EXPECT_LT(e.maxy, 1000);
    EXPECT_GT(e.miny, -300);
  }
}

// A bold face, or a face drawn heavier where the system has no bold one.
TEST(SystemFonts, BoldGlyphsAreHeavier) {
  Search regular("Courier"), bold("Courier-Bold");
  for (uint32_t cp : {0x0416u, 0x4E2Du}) {
    FACE_OR_SKIP(regular, cp, rface);
    FACE_OR_SKIP(bold, cp, bface);
    GlyphOutline r, b;
    ASSERT_TRUE(ReadGlyphOutline(regular.search, rface, cp, CharColumns(cp), &r));
    ASSERT_TRUE(ReadGlyphOutline(bold.search, bface, cp, CharColumns(cp), &b));
    EXPECT_GT(Area(b), 1.15 * Area(r)) << std::hex << cp << ": " << FaceOf(bold.search, bface).family
                                       << (FaceOf(bold.search, bface).embolden ? ", emboldened" : "");
  }
}

}  // namespace
