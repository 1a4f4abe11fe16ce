// UTF-8 text of many scripts through whole runs: every character prints
// with a glyph of its own (from a resident font's second copy or drawn
// from the system's fonts), in its columns, and comes back from the PDF.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dsc.h"
#include "ghostscript.h"
#include "run.h"
#include "unicode.h"
#include "zebo.h"

namespace {

constexpr int kDpi = 150;

// Whether the system's fonts draw every character named: the tests that
// need them skip without.
bool FontsDraw(std::initializer_list<uint32_t> cps) {
  FontSearch* search = OpenFontSearch("Courier");
  bool all = search != nullptr;
  for (uint32_t cp : cps) all = all && CoveringFace(search, cp) >= 0;
  CloseFontSearch(search);
  return all;
}
#define SKIP_WITHOUT_FONTS(...)                     \
  if (!FontsDraw({__VA_ARGS__}))                    \
  GTEST_SKIP() << (kHaveSystemFonts ? "fonts-dejavu-core and fonts-wqy-microhei cover this test" \
                                    : SystemFontsVersion())

// What Ghostscript shows, glyph by glyph: the document with S and B (and
// so every run of a line) redefined to print each glyph's place (1/20
// point, as on the page), font and code before showing it.
struct Glyph {
  int x, y;
  std::string font;
  int code;
};

std::string Probed(const std::string& doc) {
  static const char probe[] = R"PS(/ZPROBE {
  { 1 string dup 0 4 -1 roll put
    currentpoint exch round cvi =only ( ) print round cvi =only ( ) print
    currentfont dup /FontName known { /FontName get } { pop /none } ifelse =only ( ) print
    dup 0 get =only (\n) print show } forall
} def
/S /ZPROBE load def
/B { M ZPROBE } def
)PS";
  std::string out = doc;
  size_t at = out.find("%%EndSetup\n");
  if (at != std::string::npos) out.insert(at, probe);
  return out;
}

std::vector<Glyph> GlyphsOf(const std::string& output) {
  std::vector<Glyph> glyphs;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    Glyph g;
    if (f >> g.x >> g.y >> g.font >> g.code) glyphs.push_back(g);
  }
  return glyphs;
}

// The probed documents in one Ghostscript process at 150 dpi: each one's
// glyphs and first page.
struct Shown {
  std::vector<Glyph> glyphs;
  GsGrayPage page;
};

std::vector<Shown> ShowAll(const std::vector<std::string>& docs) {
  std::vector<std::string> probed;
  for (const std::string& d : docs) probed.push_back(Probed(d));
  GsRendered r = GsRenderEach(probed, kDpi);
  EXPECT_TRUE(r.ok) << r.output.substr(0, 2000);
  std::vector<Shown> shown(docs.size());
  size_t from = 0;
  for (size_t j = 0; j < docs.size(); ++j) {
    size_t end = r.output.find("ZEBO-JOB\n", from);
    if (end == std::string::npos) end = r.output.size();
    shown[j].glyphs = GlyphsOf(r.output.substr(from, end - from));
    from = end + 9;
    if (j < r.pages.size() && !r.pages[j].empty()) shown[j].page = GsGrayOf(r.pages[j][0]);
  }
  return shown;
}

// Dark pixels of the cell whose baseline starts at (x, y), in 1/20 point,
// from `below` the baseline to `above` it, less `inset` pixels at each side.
int Ink(const GsGrayPage& page, int x, int y, int columns, std::vector<bool>* bits = nullptr,
        int inset = 0, int below = 50, int above = 160) {
  auto px = [](double units) { return static_cast<int>(units / 20 * kDpi / 72); };
  int ink = 0;
  for (int row = page.height - px(y + above); row < page.height - px(y - below); ++row)
    for (int col = px(x) + inset; col < px(x + 120 * columns) - inset; ++col) {
      bool dark = row >= 0 && row < page.height && col >= 0 && col < page.width &&
                  static_cast<unsigned char>(page.pixels[size_t(row) * page.width + col]) < 128;
      ink += dark;
      if (bits) bits->push_back(dark);
    }
  return ink;
}

// The code points of UTF-8 text.
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> cps;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0, used; i < text.size(); i += used) {
    int cp = Utf8Decode(p + i, text.size() - i, &used);
    cps.push_back(cp < 0 ? 0xFFFD : static_cast<uint32_t>(cp));
  }
  return cps;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\f') out += c;
  return out;
}

const char* const Fixtures[] = {"russian.txt",  "greek.txt",      "chinese.txt",
                                "japanese.txt", "typography.txt", "boxes_cyrillic.txt"};

// Each fixture prints every character with a glyph of its own: as many
// glyphs as the input has characters, ink in each cell of a character that
// is not blank and none in a blank's, none that looks like the "?" of a
// character without a glyph; and the PDF's text gives the input back.
TEST(UnicodeRun, EveryCharacterOfEachScriptPrintsAndExtracts) {
  SKIP_WITHOUT_FONTS(0x0416, 0x03A9, 0x4E2D, 0x3042, 0x20BD);
  std::vector<std::string> docs, inputs;
  for (const char* name : Fixtures) {
    inputs.push_back(ReadFileBytes(FixturePath(std::string("unicode/") + name)));
    RunResult r = RunZebo({"-enu", "-nb", FixturePath(std::string("unicode/") + name)},
                          RunOptions().MessagesTerminal());
    ASSERT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.err.find("printed as"), std::string::npos) << name << r.err;
    docs.push_back(r.out);
  }
  RunResult q = RunZebo({"-nb"}, RunOptions().StdinData("?\n"));
  docs.push_back(q.out);
  std::vector<Shown> shown = ShowAll(docs);
  ASSERT_EQ(shown.size(), docs.size());
  ASSERT_EQ(shown.back().glyphs.size(), 1u);
  const Glyph& qg = shown.back().glyphs[0];
  std::vector<bool> question;
  int question_ink = Ink(shown.back().page, qg.x, qg.y, 1, &question);
  ASSERT_GT(question_ink, 5);

  for (size_t j = 0; j < std::size(Fixtures); ++j) {
    SCOPED_TRACE(Fixtures[j]);
    const std::vector<Glyph>& glyphs = shown[j].glyphs;
    std::vector<uint32_t> cps;
    for (uint32_t cp : CodePoints(inputs[j]))
      if (cp != '\n') cps.push_back(cp);
    ASSERT_EQ(glyphs.size(), cps.size()) << "a glyph for each character";
    for (size_t i = 0; i < cps.size(); ++i) {
      const Glyph& g = glyphs[i];
      std::vector<bool> bits;
      int ink = Ink(shown[j].page, g.x, g.y, CharColumns(cps[i]), &bits);
      if (cps[i] == ' ') {
        // Between the baseline and the capitals' height (the lines'
        // descenders and accents meet above and below), less a pixel at
        // each side (Courier's trademark sign is a little wider than its
        // cell).
        EXPECT_EQ(Ink(shown[j].page, g.x, g.y, 1, nullptr, 1, 0, 130), 0) << "ink in the blank at " << i;
        continue;
      }
      EXPECT_GT(ink, 1) << "U+" << std::hex << cps[i] << " prints nothing";
      int differ = 0;
      for (size_t k = 0; k < question.size() && k < bits.size(); ++k) differ += question[k] != bits[k];
      EXPECT_GT(differ, question_ink / 4) << "U+" << std::hex << cps[i] << " looks like \"?\"";
    }
    // pdftotext parts the ligatures into their letters.
    std::string expected = inputs[j];
    for (auto [lig, letters] : {std::pair{"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}})
      for (size_t at; (at = expected.find(lig)) != std::string::npos;) expected.replace(at, 3, letters);
    EXPECT_EQ(WithoutBlanks(PdfText(docs[j])), WithoutBlanks(expected));
  }
}

// The columns, from the margin, of the glyphs (blanks left out) that
// Ghostscript shows on each line of the document's first page, top first.
std::vector<std::vector<int>> GlyphColumns(const std::string& doc) {
  std::vector<Shown> shown = ShowAll({doc});
  std::map<int, std::vector<int>, std::greater<int>> lines;  // by baseline
  for (const Glyph& g : shown[0].glyphs)
    if (g.code != ' ') lines[g.y].push_back((g.x - 720) / 120);
  std::vector<std::vector<int>> columns;
  for (const auto& line : lines) columns.push_back(line.second);
  return columns;
}

// With line numbers and a limit that cuts inside a pair of columns, each
// wide character keeps both its columns and moves to the next line whole:
// the places Ghostscript shows the glyphs at, in columns from the margin.
TEST(UnicodeRun, WideCharactersKeepTheirColumnsUnderLineNumbersAndAWrap) {
  SKIP_WITHOUT_FONTS(0x4E2D);
  RunResult r = RunZebo({"-enu", "-nb", "-ln", "-ll14"},
                        RunOptions().StdinData("中文abc中文\n一二三四五六七八\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::vector<int>> columns = GlyphColumns(r.out);
  const std::vector<std::vector<int>> expected = {
      {0, 1, 2, 3, 5, 7, 9, 10, 11}, {5, 7}, {0, 1, 2, 3, 5, 7, 9, 11}, {5, 7, 9, 11}};
  EXPECT_EQ(columns, expected);
}

// Under -ww a wide character counts its two columns: the line breaks at
// its last blank before the one that does not fit, and the characters
// after the blank move with it.
TEST(UnicodeRun, WideCharactersWrapAtWords) {
  SKIP_WITHOUT_FONTS(0x4E2D);
  RunResult r = RunZebo({"-enu", "-nb", "-ww", "-ll10"},
                        RunOptions().StdinData("中文 abc中文中x 一二三 x\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::vector<int>> columns = GlyphColumns(r.out);
  const std::vector<std::vector<int>> expected = {{0, 2}, {0, 1, 2, 3, 5, 7, 9}, {0, 2, 4, 7}};
  EXPECT_EQ(columns, expected);
}

// The banner's name and the mail headers print in the bold fonts' glyphs,
// the body in the regular ones: the header's word has more ink than the
// same word in the body.
TEST(UnicodeRun, BannerAndMailHeadersInBoldGlyphs) {
  SKIP_WITHOUT_FONTS(0x0418);
  WorkDir dir;
  WriteFileBytes(dir.path + "/Письмо.txt", "From: Иван\n\nИван\n");
  RunResult r = RunZebo({"-enu", "-mo2", "Письмо.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Shown> shown = ShowAll({r.out});
  std::map<int, std::vector<const Glyph*>, std::greater<int>> lines;
  for (const Glyph& g : shown[0].glyphs) lines[g.y].push_back(&g);
  ASSERT_EQ(lines.size(), 3u);  // banner, header, body
  auto it = lines.begin();
  const std::vector<const Glyph*>& banner = (it++)->second;
  const std::vector<const Glyph*>& header = (it++)->second;
  const std::vector<const Glyph*>& body = it->second;
  ASSERT_GE(banner.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(banner[i]->font, "ZEBOUCourier-Bold0") << "banner " << i;
  ASSERT_EQ(header.size(), 10u);
  ASSERT_EQ(body.size(), 4u);
  int bold = 0, regular = 0;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(header[6 + i]->font, "ZEBOUCourier-Bold0");
    EXPECT_EQ(body[i]->font, "ZEBOUCourier0");
    bold += Ink(shown[0].page, header[6 + i]->x, header[6 + i]->y, 1);
    regular += Ink(shown[0].page, body[i]->x, body[i]->y, 1);
  }
  EXPECT_GT(bold, regular * 11 / 10) << bold << " against " << regular;
}

// Man page strikes of drawn characters, against the same document with
// each strike in place but none struck bold, and against the lines without
// strikes: a character struck over itself has more ink, a wide one too,
// and what follows it prints where it does unstruck; an underlined one,
// and one struck over a character of another font that has the same code,
// print as they are. The wide character's backspace steps back both its
// columns, so that the limit cuts the line where it cuts it unstruck.
TEST(UnicodeRun, ManPageStrikesOfOtherFontsCharacters) {
  SKIP_WITHOUT_FONTS(0x0416, 0x4E2D);
  const std::vector<std::string> args = {"-enu", "-mo1", "-nb"};
  RunResult struck = RunZebo(args, RunOptions().StdinData("Ж\bЖук x\n中\b中文 x\n_\bЖ!\bЖ x\n"));
  RunResult plain = RunZebo(args, RunOptions().StdinData("Жук x\n中文 x\nЖЖ x\n"));
  ASSERT_EQ(struck.status, 0) << struck.err;
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Ж, the most frequent of the drawn characters, has the first code, "!".
  ASSERT_TRUE(std::regex_search(struck.out, std::regex(R"(\(!\\010\)WS\n\d+ FW \(!\)WS)")))
      << struck.out;
  std::string flat = struck.out;
  size_t end = flat.find("%%EndProlog\n");
  ASSERT_NE(end, std::string::npos);
  flat.insert(end,
              "/WS { (\\b) stringwidth pop -2 mul 0 8 4 -1 roll widthshow } bind def\n"
              "/W { M WS } bind def\n");
  std::vector<Shown> shown = ShowAll({struck.out, flat, plain.out});
  std::vector<int> baselines;
  std::smatch m;
  for (std::string rest = struck.out; std::regex_search(rest, m, std::regex(R"(\n(\d+) \()"));
       rest = m.suffix())
    baselines.push_back(std::stoi(m[1]));
  ASSERT_EQ(baselines.size(), 3u);
  // The cells from c0 to c1 of a line; the comparisons of what follows a
  // bold character leave out the two pixels that its strike reaches into.
  auto cells = [&](int doc, int line, int c0, int c1, int inset = 0) {
    std::vector<bool> bits;
    int ink = Ink(shown[doc].page, 720 + 120 * c0, baselines[line], c1 - c0, &bits, inset);
    return std::pair{ink, bits};
  };
  for (int line : {0, 1}) {
    const int wide = line == 1 ? 2 : 1;
    auto bold = cells(0, line, 0, wide), once = cells(1, line, 0, wide);
    EXPECT_GT(once.first, 50) << "line " << line;
    EXPECT_GT(bold.first, once.first * 11 / 10) << "line " << line << ": " << bold.first;
    EXPECT_TRUE(cells(0, line, wide, 6, 2) == cells(2, line, wide, 6, 2)) << "after, line " << line;
  }
  EXPECT_TRUE(cells(0, 2, 0, 2) == cells(1, 2, 0, 2)) << "the underlined and the struck over";
  EXPECT_TRUE(cells(0, 2, 2, 6) == cells(2, 2, 2, 6)) << "after them";

  RunResult cut = RunZebo({"-enu", "-mo1", "-nb", "-ll6"}, RunOptions().StdinData("中\b中文abc\n"));
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_TRUE(std::regex_search(cut.out, std::regex(R"(\n\d+ \(c\)W\n)"))) << cut.out;

  // A line of bold wide characters longer than a string holds goes out in
  // pieces, each cut between escapes.
  std::string line;
  for (int i = 0; i < 17000; ++i) line += "中\b中";  // four characters each
  RunResult longer = RunZebo({"-enu", "-mo1", "-nb", "-ll"}, RunOptions().StdinData(line + "x\n"));
  ASSERT_EQ(longer.status, 0) << longer.err;
  GsResult gs = RunGs(longer.out);
  EXPECT_TRUE(gs.ok) << gs.output.substr(0, 2000);
  EXPECT_NE(longer.out.find(")W\n("), std::string::npos) << "a second piece";
}

// groff underlines a wide character with one underscore ("_\b中"): the
// line runs under both its columns, as far as under two underlined Latin
// letters, and what follows prints where it does without the underline.
TEST(UnicodeRun, ManPageUnderlineOfAWideCharacterSpansItsColumns) {
  SKIP_WITHOUT_FONTS(0x4E2D);
  const std::vector<std::string> args = {"-enu", "-mo1", "-nb"};
  RunResult under = RunZebo(args, RunOptions().StdinData("_\b中 x\n_\ba_\bb x\n"));
  RunResult plain = RunZebo(args, RunOptions().StdinData("中 x\nab x\n"));
  ASSERT_EQ(under.status, 0) << under.err;
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::vector<Shown> shown = ShowAll({under.out, plain.out});
  std::vector<int> baselines;
  std::smatch m;
  for (std::string rest = plain.out; std::regex_search(rest, m, std::regex(R"(\n(\d+) \()"));
       rest = m.suffix())
    baselines.push_back(std::stoi(m[1]));
  ASSERT_EQ(baselines.size(), 2u);
  const int y0 = baselines[0], y1 = baselines[1];
  // The band just under the baseline of each column: the underline's ink.
  auto line = [&](int doc, int y, int column) {
    return Ink(shown[doc].page, 720 + 120 * column, y, 1, nullptr, 0, 40, -8) -
           Ink(shown[1 - doc].page, 720 + 120 * column, y, 1, nullptr, 0, 40, -8);
  };
  for (int column : {0, 1}) {
    SCOPED_TRACE(column);
    EXPECT_GT(line(0, y1, column), 6) << "the Latin letters' underline";
    EXPECT_GE(line(0, y0, column), line(0, y1, column) * 9 / 10) << "the wide character's";
  }
  std::vector<bool> a, b;
  Ink(shown[0].page, 720 + 240, y0, 3, &a, 2);
  Ink(shown[1].page, 720 + 240, y0, 3, &b, 2);
  EXPECT_TRUE(a == b) << "after it";
}

// The drawn fonts are resources of the prolog that the header names, so a
// page selected from the document prints as it does in the whole.
TEST(UnicodeRun, DrawnFontsAreResourcesThatPageToolsKeep) {
  SKIP_WITHOUT_FONTS(0x4E2D);
  WorkDir dir;
  RunResult r = RunZebo({"-enu"}, RunOptions().StdinData("中文\f文字 Ж\f“字”\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  DscDocument dsc = ParseDsc(r.out);
  ASSERT_EQ(DscFaults(dsc), "");
  ASSERT_EQ(dsc.pages.size(), 3u);
  EXPECT_NE(dsc.header["DocumentSuppliedResources"].find("font ZEBOUCourier0"), std::string::npos)
      << dsc.header["DocumentSuppliedResources"];
  WriteFileBytes(dir.path + "/in.ps", r.out);
  RunResult sel = RunProgram(ToolPath("psselect"), {"-q", "-p2", "in.ps", "out.ps"},
                             RunOptions().Cwd(dir.path));
  ASSERT_EQ(sel.status, 0) << sel.err;
  GsRendered gs = GsRenderEach({r.out, ReadFileBytes(dir.path + "/out.ps")}, 30);
  ASSERT_TRUE(gs.ok) << gs.output;
  ASSERT_EQ(gs.pages.size(), 2u);
  ASSERT_EQ(gs.pages[0].size(), 3u);
  ASSERT_EQ(gs.pages[1].size(), 1u);
  EXPECT_TRUE(gs.pages[1][0] == gs.pages[0][1]) << "page 2 alone prints as in the whole";
}

// Standard input is read once, by the scan: held in memory, or beyond a
// few megabytes in a temporary file that nothing leaves behind. Either way
// the document is the one the same text makes as a named file.
TEST(UnicodeRun, StandardInputHeldForTheConversion) {
  WorkDir dir;
  std::string big;
  while (big.size() < 5u << 20) big += "Строка текста “в кавычках” — для проверки.\n";
  auto body = [](const std::string& doc) { return doc.substr(doc.find("%%Creator")); };
  for (const std::string& text : {std::string("Коротко “и ясно”.\n"), big}) {
    SCOPED_TRACE(text.size());
    WriteFileBytes(dir.path + "/in.txt", text);
    RunResult piped = RunZebo({"-enu", "-nb", "-qut"}, RunOptions().StdinData(text));
    RunResult named = RunZebo({"-enu", "-nb", "-qut", dir.path + "/in.txt"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(body(piped.out), body(named.out));
    EXPECT_NE(piped.out.find("4 200 /ZEBOXCourier\n"), std::string::npos) << "the quotes from Courier's copy";
    EXPECT_TRUE(piped.temp_left.empty()) << piped.temp_left[0];
  }
}

// The watermark prints the characters the body and the banner would: from
// Times-Bold's copy and the drawn bold fonts, in runs that WM shows one
// after the other; one that fits the set keeps the prolog's WM alone. The
// PDF's text gives each watermark back (before the page's own "x"), so no
// font of a run is missing and no glyph is a "?" but that of a character
// no font has.
TEST(UnicodeRun, WatermarkInTheGlyphsOfOtherFonts) {
  SKIP_WITHOUT_FONTS(0x0427, 0x8349);
  struct Case {
    const char* wm;
    const char* runs;      // the setup's run array, or nullptr for none
    const char* text;      // what the PDF gives back
    unsigned size;         // BackSize: 1200 points over the columns, at most 200
  };
  const Case cases[] = {
      {"ЧЕРНОВИК", "/BackRuns [/ZEBOUTimes-Bold0 (+\"*%&!#$)] def\n", "ЧЕРНОВИК", 3000},
      {"草稿", "/BackRuns [/ZEBOUTimes-Bold0 (\"!)] def\n", "草稿", 4000},
      // Wide characters take two columns each: 16 columns, 75 points.
      {"草稿草稿草稿草稿", "/BackRuns [/ZEBOUTimes-Bold0 (\"!\"!\"!\"!)] def\n", "草稿草稿草稿草稿", 1500},
      {"“Draft” € ", "/BackRuns [/ZEBOXTimes-Bold (!) /ZEBOTimes-Bold (Draft) /ZEBOXTimes-Bold (\") "
                     "/ZEBOTimes-Bold ( ) /ZEBOXTimes-Bold (#)] def\n", "“Draft”€", 2400},
      {"Ж ##id", "/BackRuns [/ZEBOUTimes-Bold0 (!) /ZEBOTimes-Bold ( tester@testhost)] def\n", "Жtester@testhost",
       1400},
      {"“\xCD\xB8”", "/BackRuns [/ZEBOXTimes-Bold (!) /ZEBOTimes-Bold (?) /ZEBOXTimes-Bold (\")] def\n",
       "“?”", 4000},
      {"Draft", nullptr, "Draft", 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wm);
    RunResult r = RunZebo({"-enu", "-nb", std::string("-wm") + c.wm}, RunOptions().StdinData("x\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    size_t runs = r.out.find("/BackRuns [");
    if (!c.runs) {
      EXPECT_EQ(runs, std::string::npos);
      EXPECT_EQ(r.out.find("ZEBOUTimes-Bold0"), std::string::npos);
    } else {
      ASSERT_NE(runs, std::string::npos);
      EXPECT_EQ(r.out.substr(runs, r.out.find('\n', runs) + 1 - runs), c.runs);
      EXPECT_NE(r.out.find("} bind def\n", runs), std::string::npos) << "WM shows the runs";
      bool copy = strstr(c.runs, "ZEBOXTimes-Bold");
      EXPECT_EQ(r.out.find("/ZEBOXTimes-Bold /Times-Bold") != std::string::npos, copy)
          << "Times-Bold's copy defined where the runs use it";
    }
    EXPECT_NE(r.out.find(" def /BackSize " + std::to_string(c.size) + " def\n"), std::string::npos);
    EXPECT_EQ(DscFaults(ParseDsc(r.out)), "");
    EXPECT_TRUE(RunGs(r.out).ok);
    EXPECT_EQ(WithoutBlanks(PdfText(r.out)), WithoutBlanks(std::string(c.text) + "x"));
  }
}

// The gaudy banner's comment prints those characters too: from
// Times-Roman's copy and the drawn regular fonts, in runs that the setup
// hands BOX in place of each page's comment string; one that fits the set
// keeps the prolog's Gaudy alone. The PDF gives the comment back
// from every page that has the gaudy banner (only the first with -g1).
TEST(UnicodeRun, GaudyCommentInTheGlyphsOfOtherFonts) {
  SKIP_WITHOUT_FONTS(0x0427, 0x8349);
  struct Case {
    const char* option;
    const char* runs;  // the setup's run array, or nullptr for none
    const char* text;  // what the PDF gives back from each gaudy page
    int gaudy;         // pages with the gaudy banner
  };
  const Case cases[] = {
      {"-gaЧерновик", "/GaudyRuns [/ZEBOUTimes-Roman0 (!#+&*\"$%)] def\n", "Черновик", 2},
      {"-ga草稿", "/GaudyRuns [/ZEBOUTimes-Roman0 (\"!)] def\n", "草稿", 2},
      {"-ga“Draft” – 5 €",
       "/GaudyRuns [/ZEBOXTimes-Roman (\") /ZEBOTimes-Roman (Draft) /ZEBOXTimes-Roman (#) "
       "/ZEBOTimes-Roman ( ) /ZEBOXTimes-Roman (!) /ZEBOTimes-Roman ( 5 ) /ZEBOXTimes-Roman ($)] def\n",
       "“Draft” – 5 €", 2},
      {"-gaЖ ##id", "/GaudyRuns [/ZEBOUTimes-Roman0 (!) /ZEBOTimes-Roman ( tester@testhost)] def\n",
       "Ж tester@testhost", 2},
      {"-gaDraft", nullptr, "Draft", 2},
      {"-g1Черновик", "/GaudyRuns [/ZEBOUTimes-Roman0 (!#+&*\"$%)] def\n", "Черновик", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    RunResult r = RunZebo({"-enu", c.option}, RunOptions().StdinData("x\fy\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    size_t runs = r.out.find("/GaudyRuns [");
    if (!c.runs) {
      EXPECT_EQ(runs, std::string::npos);
      EXPECT_EQ(r.out.find("/GaudyBoxes"), std::string::npos);
      EXPECT_EQ(r.out.find("ZEBOUTimes-Roman0"), std::string::npos);
    } else {
      ASSERT_NE(runs, std::string::npos);
      EXPECT_EQ(r.out.substr(runs, r.out.find('\n', runs) + 1 - runs), c.runs);
      EXPECT_NE(r.out.find("/Gaudy { 6 -1 roll pop GaudyRuns 6 1 roll GaudyBoxes } bind def\n", runs),
                std::string::npos);
      bool copy = strstr(c.runs, "ZEBOXTimes-Roman");
      EXPECT_EQ(std::regex_search(r.out, std::regex("/ZEBOXTimes-Roman\\s/Times-Roman ")), copy)
          << "Times-Roman's copy defined where the runs use it";
    }
    EXPECT_EQ(DscFaults(ParseDsc(r.out)), "");
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(gs.pages, 2);
    const std::string text = WithoutBlanks(PdfText(r.out)), comment = WithoutBlanks(c.text);
    int found = 0;
    for (size_t at = text.find(comment); at != std::string::npos; at = text.find(comment, at + 1)) ++found;
    EXPECT_EQ(found, c.gaudy) << text;
  }
}


// The gaudy banner's file-name operand of each page, in page order.
std::vector<std::string> GaudyNames(const std::string& doc) {
  std::vector<std::string> names;
  std::istringstream lines(doc);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '%' || line.size() < 6 || line.compare(line.size() - 6, 6, " Gaudy"))
      continue;
    const size_t name = line.find(')') + 1;  // past the (empty) comment
    names.push_back(line.substr(name, line.find("[(", name) - name));
  }
  return names;
}

TEST(UnicodeRun, GaudyFileNameInTheGlyphsOfOtherFonts) {
  SKIP_WITHOUT_FONTS(0x0442, 0x62a5);
  const std::string cyrillic = "[/ZEBOUTimes-Roman0 (\"!#$!) /ZEBOTimes-Roman (.txt)]";
  struct Case {
    std::vector<std::string> args;   // options, then the files
    std::vector<std::string> names;  // each Gaudy call's name operand
    std::vector<const char*> text;   // the names the PDF gives back, one a gaudy page
  };
  const Case cases[] = {
      {{"-ga", "Отчёт.txt"}, {cyrillic, cyrillic}, {"Отчёт.txt", "Отчёт.txt"}},
      {{"-ga", "-ro", "报告.txt"},
       {"[/ZEBOUTimes-Roman0 (\"!) /ZEBOTimes-Roman (.txt)]", "[/ZEBOUTimes-Roman0 (\"!) /ZEBOTimes-Roman (.txt)]"},
       {"报告.txt", "报告.txt"}},
      {{"-ga", "Отчёт.txt", "plain.txt"},
       {cyrillic, cyrillic, "(plain.txt)", "(plain.txt)"},
       {"Отчёт.txt", "Отчёт.txt", "plain.txt", "plain.txt"}},
      // Last page first, file by file: each file's banner page follows its
      // second page.
      {{"-g1", "-inf", "Отчёт.txt", "plain.txt"}, {cyrillic, "(plain.txt)"}, {"Отчёт.txt", "plain.txt"}},
      {{"-ga", "-fnОтчёт ##id", "plain.txt"},
       {"[/ZEBOUTimes-Roman0 (\"!#$!) /ZEBOTimes-Roman ( tester@testhost)]",
        "[/ZEBOUTimes-Roman0 (\"!#$!) /ZEBOTimes-Roman ( tester@testhost)]"},
       {"Отчёт tester@testhost", "Отчёт tester@testhost"}},
      {{"-ga", "plain.txt"}, {"(plain.txt)", "(plain.txt)"}, {"plain.txt", "plain.txt"}},
  };
  WorkDir dir;
  for (const char* name : {"Отчёт.txt", "报告.txt", "plain.txt"}) WriteFileBytes(dir.path + "/" + name, "x\fy\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
    std::vector<std::string> args = {"-enu"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(GaudyNames(r.out), c.names);
    // The prolog's FitName and BOX take the runs: the setup redefines neither.
    const std::string setup = r.out.substr(r.out.find("%%BeginSetup"));
    EXPECT_EQ(setup.find("/FitName"), std::string::npos);
    EXPECT_EQ(setup.find("/BOX"), std::string::npos);
    EXPECT_EQ(DscFaults(ParseDsc(r.out)), "");
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    int files = 0;
    for (const std::string& a : c.args) files += a[0] != '-';
    EXPECT_EQ(gs.pages, 2 * files);
    const std::string text = WithoutBlanks(PdfText(r.out));
    size_t at = 0;
    for (const char* name : c.text) {
      at = text.find(WithoutBlanks(name), at);
      ASSERT_NE(at, std::string::npos) << name << " in " << text;
      ++at;
    }
  }
}


TEST(UnicodeRun, GaudyFileNameInRunsLosesItsBeginningToFit) {
  SKIP_WITHOUT_FONTS(0x0416, 0x62a5);
  std::string name = "начало_";
  for (int i = 0; i < 100; ++i) name += "Ж";
  name += "_报告_end.txt";
  WorkDir dir;
  WriteFileBytes(dir.path + "/" + name, "x\n");
  for (const char* option : {"-ga", "-ro"}) {
    SCOPED_TRACE(option);
    RunResult r = RunZebo({"-enu", "-ga", option, name}, RunOptions().Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    const std::string text = WithoutBlanks(PdfText(r.out));
    const size_t dots = text.find("...Ж");
    EXPECT_NE(dots, std::string::npos) << text;
    EXPECT_NE(text.find("ЖЖЖ_报告_end.txt", dots), std::string::npos) << text;
    EXPECT_EQ(text.find("начало"), std::string::npos) << text;
  }
}

}  // namespace
