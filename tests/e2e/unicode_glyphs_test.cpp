// Characters beyond the document's 8-bit set in Ghostscript: the resident
// fonts' extra glyphs through second re-encoded copies, and glyphs from
// the system's fonts as Type 3 fonts. Each prints with its own ink where
// it stands, and comes back as its character from the PDF's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"
#include "texts.h"
#include "unicode.h"

namespace {

// One glyph of the test page: its character, the font that shows it, its
// code there and its cell.
struct Placed {
  uint32_t cp;
  std::string font;
  int code;
  int columns;
  int x, y;  // the cell's left end on the baseline, in points
};

constexpr int kSize = 24;  // points
constexpr double kColumn = 0.6 * kSize;  // a cell column, in points
constexpr int kDpi = 144;

// Dark pixels in the rectangle (points, y upward from the page's bottom).
int Ink(const GsGrayPage& page, double x0, double y0, double x1, double y1) {
  auto px = [](double pt) { return static_cast<int>(pt * kDpi / 72); };
  int ink = 0;
  for (int row = page.height - px(y1); row < page.height - px(y0); ++row)
    for (int col = px(x0); col < px(x1); ++col)
      if (row >= 0 && row < page.height && col >= 0 && col < page.width &&
          static_cast<unsigned char>(page.pixels[size_t(row) * page.width + col]) < 128)
        ++ink;
  return ink;
}

// Pixels that differ between two cells of the same size.
int Differ(const GsGrayPage& page, int x0, int y0, int x1, int y1, int w, int h) {
  auto px = [](double pt) { return static_cast<int>(pt * kDpi / 72); };
  int n = 0;
  for (int r = 0; r < px(h); ++r)
    for (int c = 0; c < px(w); ++c) {
      auto at = [&](int x, int y) {
        return static_cast<unsigned char>(
                   page.pixels[size_t(page.height - px(y) - px(h) + r) * page.width + px(x) + c]) < 128;
      };
      n += at(x0, y0) != at(x1, y1);
    }
  return n;
}

// The resident fonts' extra glyphs: a copy of Times-Roman as a document in
// ISO Latin-1 makes it, a copy of Courier as the PC font's does.
const uint32_t TimesCps[] = {0x201C, 0x201D, 0x20AC, 0x2014, 0x2026, 0x2122, 0x0152, 0x0161};
const uint32_t CourierCps[] = {0x2018, 0x2019, 0x2013, 0x2022, 0x2020,
                               0x2030, 0x017D, 0x0178, 0x0192, 0x20AC};
// Cyrillic, Greek, Chinese, Japanese and Korean from the system's fonts.
const uint32_t SystemCps[] = {0x0416, 0x0449, 0x044F, 0x03A9, 0x03BB, 0x03C8,
                              0x4E2D, 0x6587, 0x5B57, 0x3042, 0x30AB, 0xD55C};

// Builds a page of the glyphs, each in a cell of its own, with a question
// mark below them; checks that it runs, that each glyph has ink where it
// stands (inside its cell for the drawn ones) unlike the question mark,
// and that the PDF's text gives back every character.
void CheckPage(const std::vector<GlyphOutline>& outlines) {
  ExtraEncoding times, courier;
  BuildExtraEncoding(TimesCps, std::size(TimesCps), &times);
  BuildExtraEncoding(CourierCps, std::size(CourierCps), &courier);
  std::vector<Placed> glyphs;
  auto place = [&glyphs](uint32_t cp, const std::string& font, int code, int columns) {
    int i = static_cast<int>(glyphs.size());
    glyphs.push_back({cp, font, code, columns, 40 + (i % 10) * 50, 740 - (i / 10) * 50});
  };
  for (uint32_t cp : TimesCps) place(cp, "ZEBOXTimes-Roman", ExtraCode(times, cp), 1);
  for (uint32_t cp : CourierCps) place(cp, "ZEBOXCourier", ExtraCode(courier, cp), 1);
  for (size_t i = 0; i < outlines.size(); ++i)
    place(outlines[i].cp, "ZEBOU0", ExtraCodes[i], outlines[i].columns);

  std::string doc = "%!PS-Adobe-3.0\n" + std::string(Prolog) + std::string(ReEncISO) + ReEncEuro +
                    "end\nStartZEBODoc\n" +
                    ExtraFontText(times, "NewEncode", "ZEBOXTimes-Roman", "Times-Roman") +
                    ExtraFontText(courier, "ReEncodeSmall", "ZEBOXCourier", "Courier") +
                    Type3FontsText(outlines, "ZEBOU");
  char line[160];
  for (const Placed& g : glyphs) {
    ASSERT_GT(g.code, 0) << std::hex << g.cp;
    snprintf(line, sizeof line, "/%s findfont %d scalefont setfont %d %d moveto (\\%03o) show\n",
             g.font.c_str(), kSize, g.x, g.y, g.code);
    doc += line;
  }
  // A question mark, the fallback, to compare each cell with.
  const int qx = 40, qy = 740 - 5 * 50;
  snprintf(line, sizeof line, "/Courier findfont %d scalefont setfont %d %d moveto (?) show\n", kSize, qx, qy);
  doc += line;
  doc += "showpage\nend\n";

  GsResult run = RunGs(doc);
  ASSERT_TRUE(run.ok) << run.output;
  EXPECT_EQ(run.pages, 1);

  GsGrayPage page = GsGray(doc, 1, kDpi);
  ASSERT_GT(page.width, 0);
  for (const Placed& g : glyphs) {
    double below = g.y - 0.3 * kSize, above = g.y + 0.95 * kSize;
    int ink = Ink(page, g.x - 4, below, g.x + 46, above);
    EXPECT_GT(ink, 40) << "U+" << std::hex << g.cp << " in " << g.font << " prints blank";
    if (g.font == "ZEBOU0") {
      // All of it inside its cell (to the half point).
      EXPECT_EQ(Ink(page, g.x - 0.5, below, g.x + g.columns * kColumn + 0.5, above), ink)
          << "U+" << std::hex << g.cp << " outside its cell";
    }
    EXPECT_GT(Differ(page, g.x, g.y - 7, qx, qy - 7, 30, kSize + 7), 40)
        << "U+" << std::hex << g.cp << " prints like a question mark";
  }

  std::string expected, text;
  for (const Placed& g : glyphs) expected += Utf8Of(g.cp);
  expected += "?";
  for (char c : PdfText(doc))
    if (c != ' ' && c != '\n' && c != '\f') text += c;
  EXPECT_EQ(text, expected);
}

TEST(UnicodeGlyphs, ResidentFontsExtraGlyphs) { CheckPage({}); }

TEST(UnicodeGlyphs, SystemFontGlyphsBesideResidentOnes) {
  if (!kHaveSystemFonts) GTEST_SKIP() << SystemFontsVersion();
  FontSearch* search = OpenFontSearch("Courier");
  if (!search) GTEST_SKIP() << "fontconfig finds no font";
  std::vector<GlyphOutline> outlines;
  for (uint32_t cp : SystemCps) {
    int face = CoveringFace(search, cp);
    GlyphOutline g;
    if (face < 0 || !ReadGlyphOutline(search, face, cp, CharColumns(cp), &g)) {
      CloseFontSearch(search);
      GTEST_SKIP() << "no font covers U+" << std::hex << cp
                   << " (fonts-dejavu-core and fonts-wqy-microhei cover the test)";
    }
    outlines.push_back(g);
  }
  CloseFontSearch(search);
  CheckPage(outlines);
}

}  // namespace
