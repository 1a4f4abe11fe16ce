// PDF output of UTF-8 text beyond Latin-1: the resident fonts' extra
// glyphs and the glyphs of the system's fonts, embedded as subsets. The
// file is valid for qpdf, poppler and MuPDF, its pages are those of the
// PostScript document, its text comes back through pdftotext, and each
// glyph is embedded once.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "font_subset.h"
#include "ghostscript.h"
#include "pdf_checks.h"
#include "run.h"
#include "unicode.h"

namespace {

std::vector<std::string> Split(const std::string& words) {
  std::vector<std::string> out;
  std::istringstream in(words);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// zebo's document of the fixture with the options, and -pd for a PDF.
RunResult Convert(const std::string& options, const std::string& fixture, bool pdf) {
  std::vector<std::string> args = Split(options);
  if (pdf) args.push_back("-pd");
  args.push_back(FixturePath(fixture));
  return RunZebo(args);
}

RunResult Tool(const std::string& tool, std::vector<std::string> args) {
  return RunProgram(ToolPath(tool), args);
}

// Whether a system font draws the character in Courier's style.
bool Drawn(uint32_t cp) {
  FontSearch* search = OpenFontSearch("Courier");
  bool covered = search && CoveringFace(search, cp) >= 0;
  CloseFontSearch(search);
  return covered;
}

// Ends the test as skipped without the subsetter, a tool, or a system font
// for the character.
void Require(uint32_t cp) {
  if (!kHaveFontSubsets) GTEST_SKIP() << FontSubsetsVersion();
  RequireGs();
  for (const char* tool : {"qpdf", "pdftoppm", "pdftotext", "mutool"})
    if (ToolPath(tool) == tool) GTEST_SKIP() << tool << " is not installed";
  if (cp && !Drawn(cp)) GTEST_SKIP() << "no system font draws U+" << std::hex << cp;
}

// A line with each run of blanks as one blank and none at its ends:
// pdftotext -layout guesses the blanks between words from their places,
// and a few come back one more or one less.
std::string Words(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\f') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct GlyphCase {
  const char* options;
  const char* fixture;
  uint32_t needs;  // a character a system font must draw, or 0
  // The pixels that may differ, by the PostScript page's inked ones.
  double differ = 0.2;
  // Whether pdftotext -layout gives each line back whole: not for lines
  // with right-to-left runs, which it sets apart and marks (their text in
  // reading order is complex_text_test's).
  bool lines = true;
};
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.options << " " << c.fixture; }

// The PostScript draws the CJK face's strokes thinner, to the printing
// font's weight, and the embedded face keeps its own: nearly half as many
// pixels as the text inks differ there (where the glyphs stand is checked
// by PdfColumns). Elsewhere Type 3 glyphs and the font rasteriser shade a
// few edges apart: up to a sixth; a banner drawn at the text's size in
// place of its own 10 points makes nearly half differ. In an oblique
// font the CJK face is slanted as the PostScript slants it (upright, two
// thirds or a half of the inked pixels would differ).
const GlyphCase kGlyphCases[] = {
    {"-foC", "unicode/chinese.txt", 0x4E2D, 0.6},
    {"-foC", "unicode/japanese.txt", 0x65C5, 0.6},
    {"-foC", "unicode/russian.txt", 0x0416},
    {"-foC", "unicode/greek.txt", 0x03A3},
    {"-foC", "unicode/boxes_cyrillic.txt", 0x2500},
    // The resident fonts' quotes, dashes, Euro and Œ: no system font needed.
    {"-foC", "unicode/typography.txt", 0},
    {"-foC -2c", "utf8/sample.utf8.txt", 0x2554},
    {"-foC -enu", "utf8/sample.utf8.txt", 0x2554},
    // Proportional fonts: the glyphs' own widths; Times' bold banner.
    {"-foTR", "utf8/sample.utf8.txt", 0x2554},
    {"-foH -ln -bx", "unicode/greek.txt", 0x03A3},
    // A file name of Cyrillic letters in the bold banner; with a text of
    // 12 points, whose mail header takes the banner's glyphs at its size.
    {"-foC", "unicode/Отчёт.txt", 0x041E},
    {"-foC12 -mo2", "unicode/Отчёт.txt", 0x041E},
    {"-foC -mo2", "unicode/russian.txt", 0x0416},
    // Right-to-left lines and shaped clusters: each cluster's glyphs drawn
    // from the face as the PostScript glyph draws them.
    {"-foC", "complex/arabic.txt", 0x0639, 0.2, false},
    {"-foC", "complex/persian.txt", 0x06CC, 0.2, false},
    {"-foC", "complex/hebrew.txt", 0x05E9, 0.2, false},
    {"-foC", "complex/devanagari.txt", 0x0928},
    {"-foC", "complex/thai.txt", 0x0E2A},
    {"-foC -ln", "complex/table.txt", 0x0639, 0.2, false},
    // Points and stacked marks that shaping raises or lowers.
    {"-foC", "complex/points.txt", 0x05B0, 0.2, false},
    {"-foCO", "unicode/chinese.txt", 0x4E2D, 0.45},
    {"-foCBO -2c", "unicode/japanese.txt", 0x65C5, 0.45},
    // After the own words of Helvetica-Oblique and Times-BoldItalic, whose
    // widths place the slant (upright, a fifth more pixels would differ).
    {"-foHO", "unicode/mixed_chinese.txt", 0x4E2D, 0.16},
    {"-foTBI", "unicode/mixed_chinese.txt", 0x4E2D, 0.23},
};

class PdfGlyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(PdfGlyphs, PagesOfThePostScriptAndTheTextBack) {
  const GlyphCase& c = GetParam();
  Require(c.needs);
  if (testing::Test::IsSkipped()) return;
  RunResult ps = Convert(c.options, c.fixture, false), pdf = Convert(c.options, c.fixture, true);
  ASSERT_EQ(ps.status, 0) << ps.err;
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  ASSERT_EQ(pdf.out.compare(0, 7, "%PDF-1."), 0);
  WorkDir dir;
  const std::string file = dir.path + "/doc.pdf";
  WriteFileBytes(file, pdf.out);

  EXPECT_EQ(PdfComplaints(file), "");

  WriteFileBytes(dir.path + "/doc.ps", ps.out);
  std::vector<GsGrayPage> want = GsRenderFile(dir.path + "/doc.ps", 72), got = GsRenderFile(file, 72);
  ASSERT_GT(want.size(), 0u);
  ASSERT_EQ(got.size(), want.size());
  for (size_t p = 0; p < got.size(); ++p) {
    long differ = DifferingPixels(want[p], got[p]);
    EXPECT_GE(differ, 0) << "page " << p + 1 << ": another size";
    EXPECT_LE(differ, static_cast<long>(c.differ * static_cast<double>(InkedPixels(want[p]))))
        << "page " << p + 1 << " of " << InkedPixels(want[p]) << " inked pixels";
  }

  if (!c.lines) return;
  RunResult text = Tool("pdftotext", {"-layout", "-enc", "UTF-8", file, "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  // Each line of the text (under -ln after its number).
  std::set<std::string> lines;
  std::istringstream out(text.out);
  for (std::string line; std::getline(out, line);) {
    std::string words = Words(line);
    size_t digits = words.find_first_not_of("0123456789");
    if (digits > 0 && digits != std::string::npos && words[digits] == ' ') words.erase(0, digits + 1);
    lines.insert(words);
  }
  std::istringstream in(ReadFileBytes(FixturePath(c.fixture)));
  for (std::string line; std::getline(in, line);)
    if (!Words(line).empty()) {
      EXPECT_EQ(lines.count(Words(line)), 1u) << line << "\n" << text.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PdfGlyphs, ::testing::ValuesIn(kGlyphCases),
                         [](const ::testing::TestParamInfo<GlyphCase>& param) {
                           std::string name = param.param.options;
                           name += "_" + std::to_string(param.index);
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A character of the page as MuPDF reads it: its baseline and its
// origin, in points.
struct PlacedChar {
  double y, x;
  std::string c;
};

std::string XmlText(std::string t) {
  for (size_t at; (at = t.find("&#x")) != std::string::npos;) {
    size_t end = t.find(';', at);
    uint32_t cp = static_cast<uint32_t>(std::stoul(t.substr(at + 3, end - at - 3), nullptr, 16));
    std::string utf8;
    if (cp < 0x80) {
      utf8 = static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
    } else if (cp < 0x10000) {
      utf8 = {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
              static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    t.replace(at, end + 1 - at, utf8);
  }
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& e : entities)
    for (size_t at; (at = t.find(e.first)) != std::string::npos;) t.replace(at, strlen(e.first), e.second);
  return t;
}

std::vector<PlacedChar> PageChars(const std::string& pdf) {
  RunResult r = Tool("mutool", {"draw", "-F", "stext", "-o", "-", pdf, "1"});
  std::vector<PlacedChar> chars;
  const std::regex one("<char [^>]* x=\"([-0-9.]+)\" y=\"([-0-9.]+)\"[^>]* c=\"([^\"]*)\"/>");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), one); it != std::sregex_iterator(); ++it)
    chars.push_back({std::stod((*it)[2]), std::stod((*it)[1]), XmlText((*it)[3])});
  return chars;
}

// In a Courier text every character's origin is within half a cell of its
// first cell (a glyph is moved so that its ink fits the cell; a combining
// mark sits in the cell of the letter it marks), as in the PostScript: the
// drawn glyphs' shifts and widths keep the columns, however long the line.
// (MuPDF takes a glyph's width from the face, so where a character ends
// tells nothing.)
class PdfColumns : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(PdfColumns, EveryCharacterInItsColumns) {
  const GlyphCase& c = GetParam();
  Require(c.needs);
  if (testing::Test::IsSkipped()) return;
  RunResult pdf = Convert(c.options, c.fixture, true);
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  WorkDir dir;
  WriteFileBytes(dir.path + "/doc.pdf", pdf.out);
  std::vector<PlacedChar> chars = PageChars(dir.path + "/doc.pdf");
  ASSERT_FALSE(chars.empty());
  // The banner's first character is at the text's left edge; the text's
  // lines follow it, one baseline each.
  const double left = chars[0].x, cell = 6.0;  // Courier at 10 points
  std::vector<std::vector<PlacedChar>> lines;
  for (const PlacedChar& ch : chars) {
    if (lines.empty() || std::fabs(lines.back()[0].y - ch.y) > 0.5) lines.emplace_back();
    lines.back().push_back(ch);
  }
  std::istringstream in(ReadFileBytes(FixturePath(c.fixture)));
  size_t n = 1;  // past the banner
  for (std::string line; std::getline(in, line);) {
    // The input's characters but blanks, each with the column of its first
    // cell (a combining mark: the one before).
    std::vector<std::pair<std::string, int>> want;
    int column = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data());
    for (size_t i = 0, used; i < line.size(); i += used) {
      int cp = Utf8Decode(p + i, line.size() - i, &used);
      int columns = CharColumns(static_cast<uint32_t>(cp));
      if (cp != ' ') want.push_back({line.substr(i, used), columns ? column : column - 1});
      column += columns;
    }
    if (want.empty()) continue;
    ASSERT_LT(n, lines.size()) << line;
    const std::vector<PlacedChar>& got = lines[n++];
    std::vector<PlacedChar> shown;
    for (const PlacedChar& ch : got)
      if (ch.c != " ") shown.push_back(ch);
    ASSERT_EQ(shown.size(), want.size()) << line;
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(shown[k].c, want[k].first) << line;
      const double from = left + cell * want[k].second;
      EXPECT_GT(shown[k].x, from - cell / 2) << line << ": " << want[k].first;
      EXPECT_LT(shown[k].x, from + cell) << line << ": " << want[k].first;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, PdfColumns,
                         ::testing::Values(GlyphCase{"-foC", "unicode/chinese.txt", 0x4E2D},
                                           GlyphCase{"-foC", "unicode/japanese.txt", 0x65C5},
                                           GlyphCase{"-foC", "unicode/greek.txt", 0x03A3},
                                           GlyphCase{"-foC", "unicode/boxes_cyrillic.txt", 0x2500},
                                           GlyphCase{"-foC", "utf8/sample.utf8.txt", 0x2554}),
                         [](const ::testing::TestParamInfo<GlyphCase>& param) {
                           std::string name = param.param.fixture;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The topmost and lowest inked rows of each column of pixels (-1: none).
std::vector<std::pair<int, int>> InkEnds(const GsGrayPage& page) {
  std::vector<std::pair<int, int>> ends(static_cast<size_t>(page.width), {-1, -1});
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (static_cast<unsigned char>(page.pixels[static_cast<size_t>(y) * page.width + x]) < 128) {
        auto& e = ends[static_cast<size_t>(x)];
        if (e.first < 0) e.first = y;
        e.second = y;
      }
  return ends;
}

// The marks of a shaped cluster stand where shaping puts them, raised or
// lowered from the pen (Arabic and Hebrew points, Thai marks stacked on
// one another, Devanagari's reph): at 40 points, the ink's top and bottom
// in each column of the page as in the PostScript's. Marks left on the
// baseline move a quarter of the columns' ends by more than 2 pixels.
TEST(PdfGlyphs, MarksStandWhereShapingPutsThem) {
  Require(0x0E49);
  if (testing::Test::IsSkipped()) return;
  RunResult ps = Convert("-foC40 -nb", "complex/points.txt", false),
            pdf = Convert("-foC40 -nb", "complex/points.txt", true);
  ASSERT_EQ(ps.status, 0) << ps.err;
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  WorkDir dir;
  WriteFileBytes(dir.path + "/doc.ps", ps.out);
  WriteFileBytes(dir.path + "/doc.pdf", pdf.out);
  std::vector<GsGrayPage> want = GsRenderFile(dir.path + "/doc.ps", 72), got = GsRenderFile(dir.path + "/doc.pdf", 72);
  ASSERT_EQ(want.size(), 1u);
  ASSERT_EQ(got.size(), 1u);
  std::vector<std::pair<int, int>> a = InkEnds(want[0]), b = InkEnds(got[0]);
  ASSERT_EQ(a.size(), b.size());
  long inked = 0, moved = 0;
  for (size_t x = 0; x < a.size(); ++x) {
    if (a[x].first < 0 && b[x].first < 0) continue;
    ++inked;
    moved += std::abs(a[x].first - b[x].first) > 2 || std::abs(a[x].second - b[x].second) > 2;
  }
  EXPECT_GT(inked, 200);
  EXPECT_LT(moved * 6, inked) << moved << " of " << inked << " columns";
}

// A page of CJK text embeds each of its glyphs once, in a subset of its
// face (the face's file is megabytes), and the same run gives the same
// bytes, subset names included.
TEST(PdfGlyphs, EachGlyphOnceInASubset) {
  Require(0x4E2D);
  if (testing::Test::IsSkipped()) return;
  RunResult a = Convert("-foC", "unicode/chinese.txt", true), b = Convert("-foC", "unicode/chinese.txt", true);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // The characters beyond ASCII of the text, each once.
  std::set<uint32_t> chars;
  const std::string input = ReadFileBytes(FixturePath("unicode/chinese.txt"));
  const unsigned char* p = reinterpret_cast<const unsigned char*>(input.data());
  for (size_t i = 0, used; i < input.size(); i += used) {
    int cp = Utf8Decode(p + i, input.size() - i, &used);
    if (cp >= 0x80) chars.insert(static_cast<uint32_t>(cp));
  }
  // The widths arrays, one entry "gid [w]" a glyph, in the CIDFonts'
  // dictionaries, which are not compressed.
  size_t glyphs = 0, fonts = 0;
  const std::regex widths("/W \\[((?: \\d+ \\[[-0-9.]+\\])*) \\]");
  for (auto it = std::sregex_iterator(a.out.begin(), a.out.end(), widths); it != std::sregex_iterator(); ++it) {
    ++fonts;
    const std::string w = (*it)[1];
    for (char ch : w) glyphs += ch == '[';
  }
  EXPECT_GE(fonts, 1u);
  EXPECT_EQ(glyphs, chars.size());
  EXPECT_LT(a.out.size(), 100u * 1024) << "the faces embedded whole?";
}

// The subsetter cuts a face down to the glyphs asked for, and says why when
// it cannot.
TEST(FontSubsets, CutsTheGlyphsAskedForOrSaysWhy) {
  if (!kHaveFontSubsets) GTEST_SKIP() << FontSubsetsVersion();
  FontSubset none;
  std::string why;
  EXPECT_FALSE(SubsetFace("/nonexistent/face.ttf", 0, {0x0416}, {1}, &none, &why));
  EXPECT_NE(why.find("/nonexistent/face.ttf"), std::string::npos) << why;
  FontSearch* search = OpenFontSearch("Courier");
  const int face = search ? CoveringFace(search, 0x0416) : -1;
  if (face < 0) {
    CloseFontSearch(search);
    GTEST_SKIP() << "no system font draws U+0416";
  }
  GlyphPlace place;
  ASSERT_TRUE(PlaceGlyph(search, face, 0x0416, 1, &place));
  const SystemFace sf = FaceOf(search, face);
  CloseFontSearch(search);
  FontSubset cut;
  ASSERT_TRUE(SubsetFace(sf.file, sf.index, {0x0416}, {place.gid}, &cut, &why)) << why;
  EXPECT_GT(cut.bytes.size(), 0u);
  // Glyph 0 and the one asked for, renumbered 1.
  EXPECT_EQ(cut.gids, std::vector<uint32_t>{1});
  // A glyph of no character (0: a joining form, a ligature) is kept by
  // its id beside the character's.
  FontSubset both;
  ASSERT_TRUE(SubsetFace(sf.file, sf.index, {0x0416, 0}, {place.gid, place.gid + 1}, &both, &why)) << why;
  ASSERT_EQ(both.gids.size(), 2u);
  EXPECT_NE(both.gids[0], 0u);
  EXPECT_NE(both.gids[1], 0u);
  EXPECT_NE(both.gids[0], both.gids[1]);
  EXPECT_LT(cut.bytes.size(), ReadFileBytes(sf.file).size() / 2) << sf.file;
  EXPECT_GT(cut.em, 0u);
  EXPECT_LT(cut.bbox[0], cut.bbox[2]);
  // As many characters as a long Chinese text has, spread over the face
  // (HarfBuzz fails to keep the glyph ids of such a set).
  search = OpenFontSearch("Courier");
  const int han = search ? CoveringFace(search, 0x4E2D) : -1;
  const SystemFace cjk = han >= 0 ? FaceOf(search, han) : SystemFace();
  CloseFontSearch(search);
  if (han < 0) return;
  std::vector<uint32_t> cps;
  for (uint32_t cp = 0x4E00; cp < 0x9FA5; cp += 3) cps.push_back(cp);
  FontSubset many;
  EXPECT_TRUE(SubsetFace(cjk.file, cjk.index, cps, {}, &many, &why)) << why;
}

}  // namespace
