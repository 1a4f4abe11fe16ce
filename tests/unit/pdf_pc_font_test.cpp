// The PC font's glyph procedures run through the PDF writer's interpreter:
// it knows every operator they use, every code has its glyph, and the
// glyphs that join the line above follow the cell's top edge.
#include "pdf_pc_font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const PcGlyph* Find(const PcFont& font, const std::string& name) {
  for (const PcGlyph& g : font.glyphs)
    if (g.name == name) return &g;
  return nullptr;
}

TEST(PdfPcFont, EveryProcedureRunsAndEveryCodeHasItsGlyph) {
  const PcFont font = MakePcFont(877);
  EXPECT_TRUE(font.unknown.empty()) << font.unknown.front();
  for (int code = 0; code < 256; ++code) {
    const PcGlyph* g = Find(font, font.names[code]);
    ASSERT_NE(g, nullptr) << code << " " << font.names[code];
    // Cached glyphs with the cell's box; the shades (176 to 178) paint
    // gray, which only an uncached glyph may.
    const bool shade = code >= 176 && code <= 178;
    EXPECT_EQ(g->content.rfind(shade ? "600 0 d0\n" : "600 0 0 -200 600 877 d1\n", 0), 0u) << code;
  }
  EXPECT_EQ(font.names[0], ".notdef");
  EXPECT_EQ(font.names[0xB3], "vers");
  // Drawn, borrowed and copied glyphs.
  EXPECT_NE(Find(font, "wsmiley")->content.find(" c\n"), std::string::npos);  // arcs as curves
  EXPECT_NE(Find(font, "heart")->content.find("/S 1000 Tf"), std::string::npos);
  EXPECT_NE(Find(font, "A")->content.find("/C 1000 Tf (A) Tj"), std::string::npos);
  EXPECT_NE(Find(font, "xhatch2")->content.find("0.5 g"), std::string::npos);
}

// A line pitch taller than the cell: the vertical line reaches the new top.
TEST(PdfPcFont, LinesReachTheTopOfATallerCell) {
  EXPECT_EQ(PcCellTop(210, 200), 877);   // 10 points on a 10.5 point pitch
  EXPECT_EQ(PcCellTop(300, 200), 1300);  // 15 points: 1500 - 200
  const PcFont tall = MakePcFont(1300);
  EXPECT_NE(Find(tall, "vers")->content.find("300 -200 m\n300 1300 l\nS"), std::string::npos)
      << Find(tall, "vers")->content;
  EXPECT_EQ(Find(tall, "block")->content.find("877"), std::string::npos);
}

}  // namespace
