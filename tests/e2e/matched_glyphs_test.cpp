// Glyphs drawn from the system's fonts in the printing font's own style:
// with the printer fonts' clones installed (fonts-urw-base35, which
// Ghostscript depends on), Cyrillic and Greek letters beside Latin ones
// are as tall and as heavy as those; without them, every character still
// prints from whatever fonts the system has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"
#include "unicode.h"

namespace {

// Latin x, Cyrillic х, Latin n, Cyrillic н, Latin o, Greek ο, a blank
// between each two (a slanted letter reaches over its cell): none of the
// three that follow a Latin letter is in a printer's font.
const char kPairs[] = "x \xD1\x85 n \xD0\xBD o \xCE\xBF\n";
// A Latin n beside a Chinese character, and a Latin x beside an Armenian
// ա, whose faces are others (the clones have neither).
const char kWide[] = "n \xE4\xB8\xAD\nx \xD5\xA1\n";

struct Letter {
  int left = 0, right = 0, top = 0, bottom = 0;  // ink, in pixels
  int stem = 0;  // the first run of ink across the row 30 % above the bottom
};

bool Dark(const GsGrayPage& p, int x, int y) {
  return static_cast<unsigned char>(p.pixels[size_t(y) * p.width + x]) < 128;
}

// The letters of the first line of ink below row `from`, left to right.
std::vector<Letter> LettersOf(const GsGrayPage& p, int from) {
  int top = from;
  auto row_has_ink = [&](int y) {
    for (int x = 0; x < p.width; ++x)
      if (Dark(p, x, y)) return true;
    return false;
  };
  while (top < p.height && !row_has_ink(top)) ++top;
  int bottom = top;
  while (bottom < p.height && row_has_ink(bottom)) ++bottom;
  std::vector<Letter> letters;
  for (int x = 0; x < p.width;) {
    auto column_has_ink = [&](int c) {
      for (int y = top; y < bottom; ++y)
        if (Dark(p, c, y)) return true;
      return false;
    };
    if (!column_has_ink(x)) {
      ++x;
      continue;
    }
    Letter l;
    l.left = x;
    while (x < p.width && column_has_ink(x)) ++x;
    l.right = x;
    l.top = bottom, l.bottom = top;
    for (int y = top; y < bottom; ++y)
      for (int c = l.left; c < l.right; ++c)
        if (Dark(p, c, y)) l.top = std::min(l.top, y), l.bottom = std::max(l.bottom, y + 1);
    int row = l.bottom - (l.bottom - l.top) * 3 / 10;
    int c = l.left;
    while (c < l.right && !Dark(p, c, row)) ++c;
    while (c < l.right && Dark(p, c, row)) ++c, ++l.stem;
    letters.push_back(l);
  }
  return letters;
}

// The family fontconfig gives for a printing font, as the search sees it;
// empty when the system has no such face.
std::string MatchedFamily(const char* font) {
  FontSearch* search = OpenFontSearch(font);
  std::string family = search && FaceOf(search, 0).matched ? FaceOf(search, 0).family : "";
  CloseFontSearch(search);
  return family;
}

struct StyleCase {
  const char* option;  // -fo's value, at 36 points
  const char* font;    // the printing font
  const char* clone;   // the family fonts-urw-base35 gives for it
};

TEST(MatchedGlyphs, AsTallAndAsHeavyAsTheLatinLettersBeside) {
  if (!kHaveSystemFonts) GTEST_SKIP() << SystemFontsVersion();
  if (MatchedFamily("Courier") != "Nimbus Mono PS")
    GTEST_SKIP() << "fontconfig matches no Nimbus Mono PS to Courier (fonts-urw-base35 has it)";
  const StyleCase cases[] = {
      {"IBM36", "Courier", "Nimbus Mono PS"},       {"C36", "Courier", "Nimbus Mono PS"},
      {"TR36", "Times-Roman", "Nimbus Roman"},      {"H36", "Helvetica", "Nimbus Sans"},
      {"HB36", "Helvetica-Bold", "Nimbus Sans"},    {"CO36", "Courier-Oblique", "Nimbus Mono PS"},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(MatchedFamily(c.font), c.clone);
    RunResult r = RunZebo({"-enu", "-nb", std::string("-fo") + c.option},
                          RunOptions().StdinData(std::string(kPairs) + kWide));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* glyph : {"/uni0445{", "/uni043D{", "/uni03BF{"})
      EXPECT_NE(r.out.find(glyph), std::string::npos) << glyph << " is drawn";
    const std::string comment = std::string("\n% Glyphs for ") + c.font + " from " + c.clone;
    EXPECT_NE(r.out.find(comment), std::string::npos) << "the resource names the family";
    // The drawn font's blank, which blanks between its letters use, is the
    // printing font's.
    std::string probe = r.out;
    const std::string blank = " findfont 1000 scalefont setfont ( ) stringwidth pop round cvi ";
    probe.insert(probe.find("%%Trailer\n"), std::string("/ZEBOU") + c.font + "0" + blank + "=only ( ) print /" +
                                                 c.font + blank + "=\n");
    GsResult widths = RunGs(probe);
    ASSERT_TRUE(widths.ok) << widths.output;
    const int printed = std::string(c.font).rfind("Courier", 0) == 0 ? 600 : c.font[0] == 'T' ? 250 : 278;
    EXPECT_NE(widths.output.find(std::to_string(printed) + " " + std::to_string(printed) + "\n"),
              std::string::npos) << widths.output;
    GsGrayPage page = GsGray(r.out, 1, 600);
    ASSERT_GT(page.width, 0);
    std::vector<Letter> letters = LettersOf(page, 0);
    ASSERT_EQ(letters.size(), 6u);
    for (size_t i = 0; i < 6; i += 2) {
      const Letter &latin = letters[i], &drawn = letters[i + 1];
      SCOPED_TRACE(testing::Message() << "pair " << i / 2);
      const double height = drawn.bottom - drawn.top, latin_height = latin.bottom - latin.top;
      EXPECT_NEAR(height / latin_height, 1.0, 0.1) << height << " against " << latin_height;
      EXPECT_GT(latin.stem, 5);
      EXPECT_NEAR(double(drawn.stem) / latin.stem, 1.0, 0.1) << drawn.stem << " against " << latin.stem;
    }
    // The Chinese character's strokes are made as heavy as the font's (the
    // stem of 中 below its box against n's), in Courier, whose strokes
    // are all of one width; the em is the font size.
    int below = 0;
    for (const Letter& l : letters) below = std::max(below, l.bottom);
    std::vector<Letter> wide = LettersOf(page, below + 1);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_NEAR(double(wide[1].bottom - wide[1].top) / (36 * 600 / 72), 0.9, 0.1);
    if (std::string(c.font).rfind("Courier", 0) == 0) {
      EXPECT_NEAR(double(wide[1].stem) / wide[0].stem, 1.0, 0.15) << wide[1].stem << " against " << wide[0].stem;
    }
    // The Armenian letter of another face has the printing font's x-height.
    if (r.out.find("/uni0561{") == std::string::npos) continue;  // no font has it
    below = std::max(wide[0].bottom, wide[1].bottom);
    std::vector<Letter> other = LettersOf(page, below + 1);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_NEAR(double(other[1].bottom - other[1].top) / (other[0].bottom - other[0].top), 1.0, 0.1);
  }
}

// With a font configuration that has only DejaVu and WenQuanYi, the faces
// fontconfig gives for those printing fonts are DejaVu's, and every
// character prints from them.
TEST(MatchedGlyphs, WithoutTheClonesFromWhatTheSystemHas) {
  if (!kHaveSystemFonts) GTEST_SKIP() << SystemFontsVersion();
  const char* dejavu = "/usr/share/fonts/truetype/dejavu";
  const char* wqy = "/usr/share/fonts/truetype/wqy";
  if (access(dejavu, R_OK) != 0 || access(wqy, R_OK) != 0)
    GTEST_SKIP() << "fonts-dejavu-core and fonts-wqy-microhei cover this test";
  WorkDir dir;
  const std::string conf = dir.path + "/fonts.conf";
  WriteFileBytes(conf, "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + std::string(dejavu) + "</dir>\n<dir>" +
                           wqy + "</dir>\n<cachedir>" + dir.path +
                           "/cache</cachedir>\n<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                           "</fontconfig>\n");
  const std::string text = std::string(kPairs) + "\xD0\x96\xD1\x83\xD0\xBA \xE4\xB8\xAD\xE6\x96\x87\n";
  for (const char* option : {"-foC", "-foTR", "-foHB"}) {
    SCOPED_TRACE(option);
    RunResult r = RunZebo({"-enu", option}, RunOptions().StdinData(text).Env({"FONTCONFIG_FILE=" + conf}).MessagesTerminal());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("printed as"), std::string::npos) << r.err;
    for (const char* glyph : {"/uni0445{", "/uni043D{", "/uni03BF{", "/uni0416{", "/uni4E2D{"})
      EXPECT_NE(r.out.find(glyph), std::string::npos) << glyph;
    EXPECT_NE(r.out.find(" from DejaVu "), std::string::npos);
    EXPECT_EQ(r.out.find("Nimbus"), std::string::npos);
    EXPECT_NE(r.out.find("WenQuanYi"), std::string::npos);
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output.substr(0, 2000);
  }
}

}  // namespace
