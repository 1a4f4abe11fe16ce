// The IBM PC character font, run in Ghostscript: every byte renders without
// error, drawn glyphs stay inside their 600 by 1077 cell, the line-drawing
// characters join into frames with their double-line gaps open, and the
// DanishFix and PrintCZ switches pick the right glyphs.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ghostscript.h"
#include "run.h"
#include "texts.h"

namespace {

std::string Join(const char* const* pieces) {
  std::string text;
  for (; *pieces; ++pieces) text += *pieces;
  return text;
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// The document as the converter begins it when the PC font is in use: the
// prolog with the re-encoding procedures, $ZEBO closed and opened again, the
// font, then the two switches of the setup that the font reads.
std::string FontDocument(bool danish, bool print_cz, const std::string& before_prolog = "") {
  return "%!PS-Adobe-3.0\n" + before_prolog + Join(Prolog) + Join(ReEncEuro) +
         "end\nStartZEBODoc\n" + Join(IBMPCFont) + "/DanishFix " + Bool(danish) +
         " def /PrintCZ " + Bool(print_cz) + " def\n";
}

// A PostScript string of the bytes, every byte as an octal escape.
std::string Octal(const std::vector<int>& codes) {
  std::string s = "(";
  char buf[8];
  for (int c : codes) {
    snprintf(buf, sizeof buf, "\\%03o", c);
    s += buf;
  }
  return s + ")";
}

// All 256 bytes in rows of 16.
std::string AllBytesPage() {
  std::string page = "/IBMPCFont findfont 20 scalefont setfont\n";
  for (int row = 0; row < 16; ++row) {
    std::vector<int> codes;
    for (int c = 0; c < 16; ++c) codes.push_back(row * 16 + c);
    page += "72 " + std::to_string(720 - 21 * row) + " moveto " + Octal(codes) + " show\n";
  }
  return page + "showpage\n";
}

TEST(PcFont, AllBytesRenderInEverySetting) {
  for (bool danish : {false, true})
    for (bool print_cz : {false, true}) {
      GsResult r = RunGs(FontDocument(danish, print_cz) + AllBytesPage());
      EXPECT_TRUE(r.ok) << "DanishFix " << danish << " PrintCZ " << print_cz << "\n" << r.output;
      EXPECT_EQ(r.pages, 1);
    }
}

// Level 2 operators a glyph procedure might reach for; the test defines each
// as a procedure that fails, so a use of one in the font is an error.
const char* const kLevel2Operators[] = {
    "rectfill", "rectstroke", "rectclip", "selectfont", "glyphshow", "xshow", "yshow",
    "xyshow", "arct", "setcolor", "setcolorspace", "currentcolor", "setpattern",
    "makepattern", "setcachedevice2", "findresource", "defineresource", "undef",
    "cleardictstack", "setglobal", "currentglobal", "setstrokeadjust", "ufill", "ustroke",
    "uappend", "shfill", "setcachelimit"};

std::string Level2Trap() {
  std::string trap = "userdict begin\n";
  for (const char* op : kLevel2Operators)
    trap += std::string("/") + op + " { Level2Operator-" + op + " } def\n";
  return trap + "end\n";
}

// The size a dictionary is created with in the font's text: the number
// before "dict" in the line that holds `key`.
int DeclaredSize(const std::string& text, const std::string& key) {
  size_t at = text.find(key);
  if (at == std::string::npos) return -1;
  size_t line = text.rfind('\n', at) + 1;
  size_t dict = text.find(" dict", line);
  size_t num = text.rfind(' ', dict - 1);
  num = (num == std::string::npos || num < line) ? line : num + 1;
  return std::atoi(text.substr(num, dict - num).c_str());
}

// Level 1 dictionaries do not grow, so each must be created large enough
// for what it holds; Ghostscript grows them silently, so the test compares
// the entries counted after use with the sizes in the text.
TEST(PcFont, KeepsToLevel1) {
  std::string text = Join(IBMPCFont);
  EXPECT_EQ(text.find("<<"), std::string::npos) << "dictionary syntax of Level 2";
  const int font_size = DeclaredSize(text, "dict begin\n/FontType 3 def");
  const int procs_size = DeclaredSize(text, "/CharProcs ");
  const int locals_size = DeclaredSize(text, "/BuildCharDict ");
  EXPECT_EQ(font_size, 60);
  EXPECT_EQ(procs_size, 300);
  EXPECT_EQ(locals_size, 10);

  std::string check =
      "/IBMPCFont findfont dup 1000 scalefont setfont\n"
      "0 1 255 { 1 string dup 0 3 index put\n"
      "  dup stringwidth pop 600 ne { (BADWIDTH ) print 1 index = } if\n"
      "  0 0 moveto show pop } for\n"
      "dup /CharProcs get exch /Encoding get\n"
      "{ 1 index exch known not { (NOPROC) = } if } forall pop\n"
      "(ENTRIES ) print /IBMPCFont findfont dup length =only ( ) print\n"
      "/CharProcs get length =only ( ) print BuildCharDict length =only ( ) print\n"
      "$ZEBO length = showpage\n";
  GsResult r = RunGs(FontDocument(false, true, Level2Trap()) + check);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output.find("BADWIDTH"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("NOPROC"), std::string::npos) << r.output;
  size_t at = r.output.find("ENTRIES ");
  ASSERT_NE(at, std::string::npos) << r.output;
  std::istringstream in(r.output.substr(at + 8));
  int font = 0, procs = 0, locals = 0, zebo = 0;
  ASSERT_TRUE(in >> font >> procs >> locals >> zebo) << r.output;
  EXPECT_LE(font, font_size);
  EXPECT_LE(procs, procs_size);
  EXPECT_LE(locals, locals_size);
  EXPECT_LE(zebo, 200) << "$ZEBO";
  EXPECT_GT(procs, 250) << "a procedure for every encoded glyph";

  // The trap itself works.
  EXPECT_FALSE(RunGs(Level2Trap() + "0 0 10 10 rectfill showpage\n").ok);
}

struct Box {
  double llx, lly, urx, ury;
  bool Empty() const { return llx == 0 && lly == 0 && urx == 0 && ury == 0; }
};

// Glyphs are shown at 500 points with the origin at (100, 150): one glyph
// unit is half a point.
constexpr double kSize = 500, kOriginX = 100, kOriginY = 150;

std::string GlyphPage(const std::string& font, const std::string& str) {
  return "/" + font + " findfont " + std::to_string(int(kSize)) + " scalefont setfont " +
         std::to_string(int(kOriginX)) + " " + std::to_string(int(kOriginY)) + " moveto " +
         str + " show showpage\n";
}

// The marked area of each page, in glyph units relative to the origin.
std::vector<Box> GlyphBoxes(const std::string& document) {
  std::vector<Box> boxes;
  std::istringstream in(GsBbox(document));
  Box b;
  const double unit = kSize / 1000;
  while (in >> b.llx >> b.lly >> b.urx >> b.ury) {
    if (!b.Empty())
      b = {(b.llx - kOriginX) / unit, (b.lly - kOriginY) / unit, (b.urx - kOriginX) / unit,
           (b.ury - kOriginY) / unit};
    boxes.push_back(b);
  }
  return boxes;
}

// Codes whose glyphs the font draws or composes itself; the others are
// Courier's own glyphs, which may reach a little past the cell (Courier's
// bar runs down to -250).
std::vector<int> DrawnCodes() {
  std::vector<int> codes;
  for (int c = 1; c <= 31; ++c) codes.push_back(c);
  codes.push_back(127);
  for (int c : {158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 169, 170, 171, 172})
    codes.push_back(c);
  for (int c = 176; c <= 254; ++c) codes.push_back(c);
  return codes;
}

TEST(PcFont, EveryGlyphButTheBlanksMarksSomething) {
  std::string doc = FontDocument(false, true);
  for (int c = 0; c < 256; ++c) doc += GlyphPage("IBMPCFont", Octal({c}));
  std::vector<Box> boxes = GlyphBoxes(doc);
  ASSERT_EQ(boxes.size(), 256u);
  const std::set<int> blank = {0, 32, 255};
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(boxes[c].Empty(), blank.count(c) == 1) << "code " << c;
}

// Runs a glyph's procedure as BuildChar does, at the size and place of
// GlyphPage, but without setcachedevice: Ghostscript clips a shown glyph to
// its cache box, which would hide marks outside the cell.
const char kDrawGlyph[] =
    "/DrawGlyph { % code\n"
    "  /IBMPCFont findfont begin CharProcs Encoding 3 -1 roll get get end\n"
    "  gsave 100 150 translate .5 .5 scale 60 setlinewidth\n"
    "  BuildCharDict begin exec end grestore showpage\n"
    "} def\n";

TEST(PcFont, DrawnGlyphsStayInsideTheirCell) {
  std::vector<int> codes = DrawnCodes();
  std::string doc = FontDocument(false, true) + kDrawGlyph;
  for (int c : codes) doc += std::to_string(c) + " DrawGlyph\n";
  std::vector<Box> boxes = GlyphBoxes(doc);
  ASSERT_EQ(boxes.size(), codes.size());
  // Two units of slack for rounding of the marked area.
  for (size_t i = 0; i < codes.size(); ++i) {
    const Box& b = boxes[i];
    EXPECT_FALSE(b.Empty()) << "code " << codes[i];
    EXPECT_GE(b.llx, -2) << "code " << codes[i];
    EXPECT_LE(b.urx, 602) << "code " << codes[i];
    EXPECT_GE(b.lly, -202) << "code " << codes[i];
    EXPECT_LE(b.ury, 879) << "code " << codes[i];
  }
}

// Line-drawing and block glyphs reach the cell edges on the sides where they
// connect, so that neighbours join.
TEST(PcFont, LineAndBlockGlyphsReachTheEdgesTheyJoin) {
  struct Reach {
    int code;
    Box box;
  };
  const Reach cases[] = {
      {179, {270, -200, 330, 877}},  // vertical single
      {205, {0, 170, 600, 430}},     // horizontal double
      {201, {170, -200, 600, 430}},  // double top left corner
      {188, {0, 170, 430, 877}},     // double bottom right corner
      {197, {0, -200, 600, 877}},    // single cross
      {206, {0, -200, 600, 877}},    // double cross
      {219, {0, -200, 600, 877}},    // block
      {220, {0, -200, 600, 300}},    // lower half
      {221, {0, -200, 300, 877}},    // left half
      {222, {300, -200, 600, 877}},  // right half
      {223, {0, 300, 600, 877}},     // upper half
      {178, {0, -200, 600, 877}},    // darkest shade
  };
  std::string doc = FontDocument(false, true);
  for (const Reach& r : cases) doc += GlyphPage("IBMPCFont", Octal({r.code}));
  std::vector<Box> boxes = GlyphBoxes(doc);
  ASSERT_EQ(boxes.size(), std::size(cases));
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box &got = boxes[i], &want = cases[i].box;
    EXPECT_NEAR(got.llx, want.llx, 2) << "code " << cases[i].code;
    EXPECT_NEAR(got.lly, want.lly, 2) << "code " << cases[i].code;
    EXPECT_NEAR(got.urx, want.urx, 2) << "code " << cases[i].code;
    EXPECT_NEAR(got.ury, want.ury, 2) << "code " << cases[i].code;
  }
}

bool SameBox(const Box& a, const Box& b) {
  return std::abs(a.llx - b.llx) < 0.05 && std::abs(a.lly - b.lly) < 0.05 &&
         std::abs(a.urx - b.urx) < 0.05 && std::abs(a.ury - b.ury) < 0.05;
}

// Codes 155 and 157 against Courier's own oslash, Oslash, cent and yen
// (standard encoding 249, 233, 162, 165), shown at the same size and place.
TEST(PcFont, DanishFixTurnsCentAndYenIntoOslash) {
  for (bool danish : {false, true}) {
    std::string doc = FontDocument(danish, true);
    doc += GlyphPage("IBMPCFont", Octal({155})) + GlyphPage("IBMPCFont", Octal({157}));
    for (int c : {249, 233, 162, 165}) doc += GlyphPage("Courier", Octal({c}));
    std::vector<Box> b = GlyphBoxes(doc);
    ASSERT_EQ(b.size(), 6u);
    const Box &oslash = b[2], &Oslash = b[3], &cent = b[4], &yen = b[5];
    ASSERT_FALSE(SameBox(oslash, cent));
    ASSERT_FALSE(SameBox(Oslash, yen));
    EXPECT_TRUE(SameBox(b[0], danish ? oslash : cent)) << "DanishFix " << danish;
    EXPECT_TRUE(SameBox(b[1], danish ? Oslash : yen)) << "DanishFix " << danish;
  }
}

// Code 26 ends a PC text file: with PrintCZ false it is a blank cell that
// still advances by a full cell, here between two blocks.
TEST(PcFont, ControlZFollowsPrintCZ) {
  for (bool print_cz : {false, true}) {
    std::string doc = FontDocument(false, print_cz);
    doc += GlyphPage("IBMPCFont", Octal({26})) + GlyphPage("IBMPCFont", Octal({219, 26, 219}));
    std::vector<Box> b = GlyphBoxes(doc);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].Empty(), !print_cz) << "PrintCZ " << print_cz;
    EXPECT_NEAR(b[1].llx, 0, 0.1);
    EXPECT_NEAR(b[1].urx, 1800, 0.1) << "three full cells";
  }
}

// A rendered page as 8-bit gray pixels, row 0 at the top.
struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  bool Black(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           static_cast<unsigned char>(pixels[size_t(y) * width + x]) < 128;
  }
};

Gray RenderGray(const std::string& document, int dpi) {
  std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/doc.ps", document);
  std::string cmd = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r" + std::to_string(dpi) +
                    " -sOutputFile='" + dir + "/page.pgm' '" + dir + "/doc.ps' </dev/null >/dev/null 2>&1";
  Gray g;
  if (system(cmd.c_str()) != 0) return g;
  std::string pgm = ReadFileBytes(dir + "/page.pgm");
  std::string cleanup = "rm -rf '" + dir + "'";
  if (system(cleanup.c_str()) != 0) { /* a leftover temporary directory is harmless */ }
  // "P5", width, height, maximum value, each possibly after "#" comments.
  size_t pos = 2;
  std::vector<int> header;
  while (header.size() < 3 && pos < pgm.size()) {
    if (pgm[pos] == '#') {
      pos = pgm.find('\n', pos);
      if (pos == std::string::npos) return g;
    } else if (isdigit(static_cast<unsigned char>(pgm[pos]))) {
      size_t end = pos;
      while (end < pgm.size() && isdigit(static_cast<unsigned char>(pgm[end]))) ++end;
      header.push_back(std::stoi(pgm.substr(pos, end - pos)));
      pos = end;
      continue;
    }
    ++pos;
  }
  if (pgm.compare(0, 2, "P5") != 0 || header.size() < 3 || pos >= pgm.size()) return g;
  g.width = header[0];
  g.height = header[1];
  g.pixels = pgm.substr(pos + 1);  // one white-space byte ends the header
  if (g.pixels.size() < size_t(g.width) * g.height) g.width = g.height = 0;
  return g;
}

// The eleven line-drawing glyphs of one pair of styles: corners, tees,
// cross, horizontal and vertical line.
struct LineSet {
  const char* name;
  bool hdouble, vdouble;
  int tl, tr, bl, br, tt, bt, lt, rt, cr, hor, ver;
};
const LineSet kLineSets[] = {
    {"single", false, false, 218, 191, 192, 217, 194, 193, 195, 180, 197, 196, 179},
    {"double", true, true, 201, 187, 200, 188, 203, 202, 204, 185, 206, 205, 186},
    {"double across", true, false, 213, 184, 212, 190, 209, 207, 198, 181, 216, 205, 179},
    {"double down", false, true, 214, 183, 211, 189, 210, 208, 199, 182, 215, 196, 186},
};

// Frames of text set at 40 points with the default line pitch of 105 per
// cent and rendered at 180 dpi: one glyph unit is a tenth of a pixel.
constexpr int kDpi = 180;
constexpr double kFramePt = 40, kPitchPt = 42, kLeftPt = 18, kTopPt = 740;

double PixelX(int cell, double unit) { return (kLeftPt + cell * kFramePt * 0.6 + unit * kFramePt / 1000) * kDpi / 72; }
// Pixel rows count down from the top of the page, `height` pixels high.
double PixelY(int height, int row, double unit) {
  return height - (kTopPt - row * kPitchPt + unit * kFramePt / 1000) * kDpi / 72;
}

// Counts the pixels along a horizontal or vertical segment that are not of
// the wanted colour.
int Misses(const Gray& g, double x0, double y0, double x1, double y1, bool black) {
  int misses = 0;
  int ix0 = int(x0 + 0.5), iy0 = int(y0 + 0.5), ix1 = int(x1 + 0.5), iy1 = int(y1 + 0.5);
  if (ix0 > ix1) std::swap(ix0, ix1);
  if (iy0 > iy1) std::swap(iy0, iy1);
  for (int x = ix0; x <= ix1; ++x)
    for (int y = iy0; y <= iy1; ++y)
      if (g.Black(x, y) != black) ++misses;
  return misses;
}

int RectMisses(const Gray& g, double left, double top, double right, double bottom, bool black) {
  return Misses(g, left, top, right, top, black) + Misses(g, left, bottom, right, bottom, black) +
         Misses(g, left, top, left, bottom, black) + Misses(g, right, top, right, bottom, black);
}

// A frame drawn with one line set: vertical lines in the cells `cols`,
// horizontal lines in the rows `rows` (3 cells for a plain frame, 5 for one
// of four panes with tees and a cross), placed at cell `cell0`, row `row0`.
struct Frame {
  const LineSet* set;
  std::vector<int> cols, rows;
  int cell0, row0;
};

std::vector<std::string> FrameText(const Frame& f) {
  const LineSet& s = *f.set;
  if (f.cols.size() == 2)
    return {Octal({s.tl, s.hor, s.tr}), Octal({s.ver, 32, s.ver}), Octal({s.bl, s.hor, s.br})};
  return {Octal({s.tl, s.hor, s.tt, s.hor, s.tr}), Octal({s.ver, 32, s.ver, 32, s.ver}),
          Octal({s.lt, s.hor, s.cr, s.hor, s.rt}), Octal({s.ver, 32, s.ver, 32, s.ver}),
          Octal({s.bl, s.hor, s.bt, s.hor, s.br})};
}

// Every frame's outer edge and every pane's edge must be an unbroken line;
// between the two lines of a double line the paper must show through along
// the whole pane side, and round the frame when both styles are double.
TEST(PcFont, LineDrawingJoinsIntoClosedFrames) {
  std::vector<Frame> frames;
  for (int i = 0; i < 4; ++i) {
    frames.push_back({&kLineSets[i], {0, 2}, {0, 2}, i * 6, 0});
    frames.push_back({&kLineSets[i], {0, 2, 4}, {0, 2, 4}, i * 6, 4});
  }
  std::string doc = FontDocument(false, true) + "/IBMPCFont findfont 40 scalefont setfont\n";
  for (const Frame& f : frames) {
    std::vector<std::string> lines = FrameText(f);
    for (size_t r = 0; r < lines.size(); ++r)
      doc += std::to_string(kLeftPt + f.cell0 * 24) + " " +
             std::to_string(kTopPt - (f.row0 + int(r)) * kPitchPt) + " moveto " + lines[r] +
             " show\n";
  }
  doc += "showpage\n";
  Gray g = RenderGray(doc, kDpi);
  ASSERT_GT(g.width, 0) << "no page rendered";

  for (const Frame& f : frames) {
    const LineSet& s = *f.set;
    // The lines of a double line lie at 200 and 400, a single line at 300.
    double vlo = s.vdouble ? 200 : 300, vhi = s.vdouble ? 400 : 300;
    double hlo = s.hdouble ? 200 : 300, hhi = s.hdouble ? 400 : 300;
    auto X = [&](int col, double u) { return PixelX(f.cell0 + col, u); };
    auto Y = [&](int row, double u) { return PixelY(g.height, f.row0 + row, u); };
    std::string what = std::string(s.name) + (f.cols.size() == 2 ? " frame" : " grid");

    EXPECT_EQ(RectMisses(g, X(f.cols.front(), vlo), Y(f.rows.front(), hhi), X(f.cols.back(), vhi),
                         Y(f.rows.back(), hlo), true),
              0)
        << what << ": outer edge";
    for (size_t i = 0; i + 1 < f.cols.size(); ++i)
      for (size_t j = 0; j + 1 < f.rows.size(); ++j) {
        double left = X(f.cols[i], vhi), right = X(f.cols[i + 1], vlo);
        double top = Y(f.rows[j], hlo), bottom = Y(f.rows[j + 1], hhi);
        EXPECT_EQ(RectMisses(g, left, top, right, bottom, true), 0)
            << what << ": pane " << i << "," << j;
        // The gap midline, kept clear of the crossing lines' half width.
        double clear = 40 * kFramePt / 1000 * kDpi / 72;
        if (s.hdouble) {
          EXPECT_EQ(Misses(g, left + clear, Y(f.rows[j], 300), right - clear, Y(f.rows[j], 300), false) +
                        Misses(g, left + clear, Y(f.rows[j + 1], 300), right - clear,
                               Y(f.rows[j + 1], 300), false),
                    0)
              << what << ": horizontal gap of pane " << i << "," << j;
        }
        if (s.vdouble) {
          EXPECT_EQ(Misses(g, X(f.cols[i], 300), top + clear, X(f.cols[i], 300), bottom - clear, false) +
                        Misses(g, X(f.cols[i + 1], 300), top + clear, X(f.cols[i + 1], 300),
                               bottom - clear, false),
                    0)
              << what << ": vertical gap of pane " << i << "," << j;
        }
      }
    if (s.hdouble && s.vdouble) {
      EXPECT_EQ(RectMisses(g, X(f.cols.front(), 300), Y(f.rows.front(), 300), X(f.cols.back(), 300),
                           Y(f.rows.back(), 300), false),
                0)
          << what << ": gap round the frame";
    }
  }
}

// The box-drawing sample, shown line by line in the font.
TEST(PcFont, BoxDrawingSampleRenders) {
  std::string text = ReadFileBytes(FixturePath("pcfont/boxes.txt"));
  ASSERT_FALSE(text.empty());
  std::string doc = FontDocument(false, true) + "/IBMPCFont findfont 20 scalefont setfont\n";
  int y = 720, lines = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::vector<int> codes;
    for (size_t i = start; i < end; ++i) codes.push_back(static_cast<unsigned char>(text[i]));
    doc += "72 " + std::to_string(y) + " moveto " + Octal(codes) + " show\n";
    y -= 21;
    ++lines;
    start = end + 2;
  }
  doc += "showpage\n";
  EXPECT_EQ(lines, 7);
  GsResult r = RunGs(doc);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.pages, 1);

  // The same text through the converter, whose default document carries
  // the font.
  RunResult z = RunZebo({}, {.stdin_data = text});
  ASSERT_EQ(z.status, 0) << z.err;
  EXPECT_NE(z.out.find("/IBMPCFont exch definefont pop\n"), std::string::npos);
  GsResult zr = RunGs(z.out);
  EXPECT_TRUE(zr.ok) << zr.output;
  EXPECT_EQ(zr.pages, 1);
}

}  // namespace
