// The IBM PC character font, run in Ghostscript: every byte renders without
// error, drawn glyphs stay inside their 600 by 1077 cell with the side
// bearings they need, the line-drawing characters join into frames with their
// double-line gaps open at any line pitch, the shades are even, and the
// DanishFix and PrintCZ switches pick the right glyphs.
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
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

std::string Bool(bool b) { return b ? "true" : "false"; }

// The document as the converter begins it when the PC font is in use: the
// prolog with the re-encoding procedures, $ZEBO closed and opened again, the
// font, then the two switches of the setup that the font reads.
std::string FontDocument(bool danish, bool print_cz, const std::string& before_prolog = "") {
  return "%!PS-Adobe-3.0\n" + before_prolog + Prolog + std::string(ReEncEuro) +
         "end\nStartZEBODoc\n" + std::string(IBMPCFont) + "/DanishFix " + Bool(danish) +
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
  std::string text = IBMPCFont;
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
  for (int c : {158, 160, 161, 162, 163, 164, 166, 167, 169, 170}) codes.push_back(c);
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
// its cache box, which would hide marks outside the cell. A shade's entry is
// its density.
const char kDrawGlyph[] =
    "/DrawGlyph { % code\n"
    "  /IBMPCFont findfont begin CharProcs Encoding 3 -1 roll get get end\n"
    "  gsave 100 150 translate .5 .5 scale 60 setlinewidth\n"
    "  BuildCharDict begin /Top /IBMPCFont findfont CellTop def\n"
    "  dup type /realtype eq { ShadeCell } { exec } ifelse end grestore showpage\n"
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
      {220, {0, -200, 600, 338.5}},  // lower half
      {221, {0, -200, 300, 877}},    // left half
      {222, {300, -200, 600, 877}},  // right half
      {223, {0, 338.5, 600, 877}},   // upper half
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

// Courier's own florin, Ntilde, onehalf and onequarter, which the European
// re-encoding puts at their PC codes.
TEST(PcFont, SignsTheReEncodingReachesAreCouriers) {
  const int codes[] = {159, 165, 171, 172};
  std::string doc = FontDocument(false, true);
  for (int c : codes)
    doc += GlyphPage("IBMPCFont", Octal({c})) + GlyphPage("ZEBOCourier", Octal({c}));
  std::vector<Box> b = GlyphBoxes(doc);
  ASSERT_EQ(b.size(), 2 * std::size(codes));
  for (size_t i = 0; i < std::size(codes); ++i) {
    EXPECT_FALSE(b[2 * i].Empty()) << "code " << codes[i];
    EXPECT_TRUE(SameBox(b[2 * i], b[2 * i + 1])) << "code " << codes[i];
  }
}

// The letters and signs that are easy to take for others: 238 is Symbol's
// epsilon, not the element sign; 252 is a superscript n, set on the
// baseline of the superscript 2 beside it (Symbol's eta descends below the
// baseline); 158 is P and t side by side at Courier's cap height.
TEST(PcFont, LookAlikesAreTheCodePageCharacters) {
  std::string doc = FontDocument(false, true);
  for (int c : {238, 252, 253, 158}) doc += GlyphPage("IBMPCFont", Octal({c}));
  doc += GlyphPage("Symbol", "(e)") + GlyphPage("Symbol", "(\\316)") + GlyphPage("ZEBOCourier", "(P)");
  std::vector<Box> b = GlyphBoxes(doc);
  ASSERT_EQ(b.size(), 7u);
  const Box &epsilon = b[0], &supn = b[1], &sup2 = b[2], &peseta = b[3];
  const Box &symbol_e = b[4], &element = b[5], &courier_p = b[6];
  auto width = [](const Box& x) { return x.urx - x.llx; };
  auto height = [](const Box& x) { return x.ury - x.lly; };
  // Symbol's epsilon scaled to 0.8.
  EXPECT_NEAR(width(epsilon), 0.8 * width(symbol_e), 4);
  EXPECT_NEAR(height(epsilon), 0.8 * height(symbol_e), 4);
  ASSERT_GT(std::abs(height(element) - height(symbol_e)) * 0.8, 20) << "the two signs differ";
  EXPECT_NEAR(supn.lly, sup2.lly, 20) << "on the superscript's baseline";
  EXPECT_LE(supn.ury, sup2.ury + 20);
  EXPECT_GT(supn.lly, 300);
  EXPECT_NEAR(peseta.ury, courier_p.ury, 5) << "at cap height";
  EXPECT_NEAR(peseta.lly, courier_p.lly, 20) << "on the baseline, t's overshoot aside";
  EXPECT_GE(peseta.llx, 0);
  EXPECT_LE(peseta.urx, 600);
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
    // Within one device pixel of the bbox device at 600 dpi (0.24 units).
    EXPECT_NEAR(b[1].llx, 0, 0.25);
    EXPECT_NEAR(b[1].urx, 1800, 0.25) << "three full cells";
  }
}

// A rendered page as 8-bit gray pixels, row 0 at the top.
struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return static_cast<unsigned char>(pixels[size_t(y) * width + x]);
  }
  bool Black(int x, int y) const { return At(x, y) < 128; }
  // Any mark at all: the lightest shade counts too.
  bool Inked(int x, int y) const { return At(x, y) < 250; }
  // The mean ink (0 paper, 1 black) of the pixels x0..x1, y0..y1.
  double Ink(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x, ++n) sum += 1 - At(x, y) / 255.0;
    return n ? sum / n : 0;
  }
};

// The first page of the document, rendered without anti-aliasing.
Gray RenderGray(const std::string& document, int dpi) {
  GsGrayPage r = GsGray(document, 1, dpi);
  Gray g;
  g.width = r.width;
  g.height = r.height;
  g.pixels = r.pixels;
  return g;
}

// Where the cells of a page of text in the PC font land in the pixels of its
// rendering: text at `size` points, baselines `pitch` points apart from `top`
// down, columns from `left`.
struct CellGrid {
  double size, pitch, left, top;
  int dpi, height;  // the page's height in pixels
  double Unit() const { return size / 1000 * dpi / 72; }  // pixels per glyph unit
  double X(int col, double unit) const { return (left + col * size * 0.6) * dpi / 72 + unit * Unit(); }
  double Y(int line, double unit) const {
    return height - (top - line * pitch) * dpi / 72 - unit * Unit();
  }
};

int Round(double v) { return int(std::lround(v)); }

// The inked area round cell (col, line), as far as halfway to the next cell
// of a page whose glyphs stand in every other cell of every other line, in
// glyph units from the cell's origin.
Box InkBox(const Gray& g, const CellGrid& grid, int col, int line) {
  int x0 = Round(grid.X(col, -300)), x1 = Round(grid.X(col, 900));
  int y0 = Round(grid.Y(line, 877 + 450)), y1 = Round(grid.Y(line, -200 - 450));
  int minx = x1 + 1, maxx = -1, miny = y1 + 1, maxy = -1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (g.Inked(x, y)) {
        minx = std::min(minx, x), maxx = std::max(maxx, x);
        miny = std::min(miny, y), maxy = std::max(maxy, y);
      }
  if (maxx < 0) return {0, 0, 0, 0};
  const double ox = grid.X(col, 0), oy = grid.Y(line, 0), u = grid.Unit();
  return {(minx - ox) / u, (oy - maxy - 1) / u, (maxx + 1 - ox) / u, (oy - miny) / u};
}

// The mean ink of the four by three cells from (col, line): the inside of a
// block of shade glyphs, two pixels in from its edges.
double BlockInk(const Gray& g, const CellGrid& grid, int col, int line) {
  return g.Ink(Round(grid.X(col, 0)) + 2, Round(grid.Y(line, 877)) + 2,
               Round(grid.X(col + 4, 0)) - 2, Round(grid.Y(line + 2, -200)) - 2);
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
  RunResult z = RunZebo({}, RunOptions().StdinData(text));
  ASSERT_EQ(z.status, 0) << z.err;
  EXPECT_NE(z.out.find("/IBMPCFont exch definefont pop\n"), std::string::npos);
  GsResult zr = RunGs(z.out);
  EXPECT_TRUE(zr.ok) << zr.output;
  EXPECT_EQ(zr.pages, 1);
}

// The all-codes picture at 300 dpi: every code at 20 points with a blank
// cell beside it and a blank line below it, so that each glyph's ink is told
// from its neighbours', and under them blocks of four by three cells of each
// shade and of the full block. The pitch is the converter's default, 105 per
// cent of the size, which the font reads as YDec. A pixel is 12 glyph units.
TEST(PcFont, AllCodesPicture) {
  CellGrid grid{20, 21, 36, 800, 300, 0};
  const int shade_line = 32, shades[] = {176, 177, 178, 219};
  std::string doc = FontDocument(false, true) + "/YDec 21 def /IBMPCFont findfont 20 scalefont setfont\n";
  auto show = [&](int line, const std::vector<int>& codes) {
    doc += std::to_string(grid.left) + " " + std::to_string(grid.top - line * grid.pitch) +
           " moveto " + Octal(codes) + " show\n";
  };
  for (int row = 0; row < 16; ++row) {
    std::vector<int> codes;
    for (int c = row * 16; c < row * 16 + 16; ++c) codes.insert(codes.end(), {c, 32});
    show(2 * row, codes);
  }
  std::vector<int> blocks;
  for (int s : shades) blocks.insert(blocks.end(), {s, s, s, s, 32});
  for (int l = 0; l < 3; ++l) show(shade_line + l, blocks);
  Gray page = RenderGray(doc + "showpage\n", grid.dpi);
  ASSERT_GT(page.width, 0) << "no page rendered";
  grid.height = page.height;

  // Ink inside the cell, a pixel and a half of slack for the fill rule.
  std::vector<Box> ink(256);
  const std::set<int> blank = {0, 32, 255};
  for (int c = 0; c < 256; ++c) {
    ink[c] = InkBox(page, grid, 2 * (c % 16), 2 * (c / 16));
    EXPECT_EQ(ink[c].Empty(), blank.count(c) == 1) << "code " << c;
  }
  for (int c : DrawnCodes()) {
    const Box& b = ink[c];
    EXPECT_GE(b.llx, -18) << "code " << c;
    EXPECT_LE(b.urx, 618) << "code " << c;
    EXPECT_GE(b.lly, -218) << "code " << c;
    EXPECT_LE(b.ury, 895) << "code " << c;
  }

  // Pointers, arrows, signs and corners keep 60 units from the cell's sides;
  // Greek letters and the signs after them are centred.
  for (int c : {16, 17, 18, 23, 24, 25, 26, 27, 29, 30, 31, 169, 170, 240, 241, 242, 243, 246, 247}) {
    EXPECT_GE(ink[c].llx, 60 - 14) << "code " << c;
    EXPECT_LE(ink[c].urx, 540 + 14) << "code " << c;
  }
  for (int c = 224; c <= 239; ++c)
    EXPECT_NEAR(ink[c].llx, 600 - ink[c].urx, 16) << "code " << c;

  // One triangle for the four pointers, turned.
  auto w = [&](int c) { return ink[c].urx - ink[c].llx; };
  auto h = [&](int c) { return ink[c].ury - ink[c].lly; };
  EXPECT_NEAR(w(17), w(16), 14);
  EXPECT_NEAR(h(17), h(16), 14);
  for (int c : {30, 31}) {
    EXPECT_NEAR(w(c), h(16), 14) << "code " << c;
    EXPECT_NEAR(h(c), w(16), 14) << "code " << c;
  }
  // One shaft and one head for the arrows: the shaft's thickness across the
  // cell's middle line, the head's width across the arrow.
  auto across = [&](int c, bool vertical) {
    int col = 2 * (c % 16), line = 2 * (c / 16), n = 0;
    if (vertical) {
      int y = Round(grid.Y(line, 300));
      for (int x = Round(grid.X(col, 0)); x <= Round(grid.X(col, 600)); ++x) n += page.Inked(x, y);
    } else {
      int x = Round(grid.X(col, 300));
      for (int y = Round(grid.Y(line, 877)); y <= Round(grid.Y(line, -200)); ++y) n += page.Inked(x, y);
    }
    return n / grid.Unit();
  };
  const double shaft = across(26, false);
  EXPECT_NEAR(shaft, 80, 24) << "80 units and the fill rule's pixel";
  for (int c : {27, 29}) EXPECT_NEAR(across(c, false), shaft, 14) << "code " << c;
  for (int c : {18, 23, 24, 25}) EXPECT_NEAR(across(c, true), shaft, 14) << "code " << c;
  for (int c : {26, 27, 29}) EXPECT_NEAR(h(c), h(26), 14) << "code " << c;
  for (int c : {18, 23, 24, 25}) EXPECT_NEAR(w(c), h(26), 14) << "code " << c;

  // Shades of 25, 50 and 75 per cent, without a seam where lines or cells
  // meet: the row of pixels in the middle of the overlap of two lines' cells
  // (877 - 1050 to -200), and the column on the edge between two cells,
  // against the rows and columns three to six pixels beside them.
  const double want[] = {.25, .5, .75, 1};
  for (int i = 0; i < 4; ++i) {
    const int col = 5 * i, s = shades[i];
    EXPECT_NEAR(BlockInk(page, grid, col, shade_line), want[i], .05) << "code " << s;
    const int x0 = Round(grid.X(col, 0)) + 2, x1 = Round(grid.X(col + 4, 0)) - 2;
    const int y0 = Round(grid.Y(shade_line, 877)) + 2, y1 = Round(grid.Y(shade_line + 2, -200)) - 2;
    auto beside_rows = [&](int y) {
      return (page.Ink(x0, y - 6, x1, y - 3) + page.Ink(x0, y + 3, x1, y + 6)) / 2;
    };
    auto beside_cols = [&](int x) {
      return (page.Ink(x - 6, y0, x - 3, y1) + page.Ink(x + 3, y0, x + 6, y1)) / 2;
    };
    for (int line = shade_line; line < shade_line + 2; ++line) {
      int y = Round(grid.Y(line, (877 - 1050 - 200) / 2.0));
      EXPECT_NEAR(page.Ink(x0, y, x1, y), beside_rows(y), .05) << "code " << s << ", line " << line;
    }
    for (int k = 1; k < 4; ++k) {
      int x = Round(grid.X(col + k, 0));
      EXPECT_NEAR(page.Ink(x, y0, x, y1), beside_cols(x), .05) << "code " << s << ", cell " << k;
    }
  }
}

// At screen resolutions, too, the three shades keep their densities.
TEST(PcFont, ShadesStayDistinctAtScreenResolutions) {
  std::string doc =
      FontDocument(false, true) + "/YDec 10.5 def /IBMPCFont findfont 10 scalefont setfont\n";
  for (int l = 0; l < 3; ++l)
    doc += "72 " + std::to_string(700 - l * 10.5) + " moveto " +
           Octal({176, 176, 176, 176, 32, 177, 177, 177, 177, 32, 178, 178, 178, 178}) + " show\n";
  doc += "showpage\n";
  for (int dpi : {72, 100, 144}) {
    Gray page = RenderGray(doc, dpi);
    ASSERT_GT(page.width, 0) << dpi << " dpi";
    CellGrid grid{10, 10.5, 72, 700, dpi, page.height};
    const double want[] = {.25, .5, .75};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(BlockInk(page, grid, 5 * i, 0), want[i], .05) << dpi << " dpi, shade " << i + 1;
  }
}

// Frames and blocks through the converter at three line pitches: wherever a
// glyph has ink 125 units above the bottom of its cell and the glyph under it
// ink 125 units below the top of its own, in the same column of pixels, that
// column is inked all the way from one to the other. (At pitches above 952
// units neither cell reaches the other's point.)
TEST(PcFont, StrokesAndBlocksJoinAtAnyLinePitch) {
  std::string text = ReadFileBytes(FixturePath("pcfont/boxes.txt"));
  ASSERT_FALSE(text.empty());
  // Full, shade and half blocks and a tall integral, three lines high.
  text += "\xdb\xb2\xb1\xb0\xdd\xde \xf4\r\n\xdb\xb2\xb1\xb0\xdd\xde \xf5\r\n\xdb\xb2\xb1\xb0\xdd\xde\r\n";
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  auto number = [](const std::string& doc, const std::string& name) {  // "/name N def" of page 1
    size_t at = doc.find("\n/" + name + " ");
    return at == std::string::npos ? 0 : std::atoi(doc.c_str() + at + name.size() + 3);
  };
  for (const char* pitch : {"-lf100", "-lf120", "-lf150"}) {
    RunResult z = RunZebo({pitch}, RunOptions().StdinData(text));
    ASSERT_EQ(z.status, 0) << z.err;
    GsResult r = RunGs(z.out);
    EXPECT_TRUE(r.ok) << pitch << "\n" << r.output;
    Gray page = RenderGray(z.out, 300);
    ASSERT_GT(page.width, 0) << pitch;
    // Positions in the document are in 1/20 point; the body font is 10 points.
    CellGrid grid{10, number(z.out, "YDec") / 20.0, number(z.out, "LeftMarg") / 20.0,
                  number(z.out, "THeight") / 20.0, 300, page.height};
    int joins = 0;
    for (size_t l = 0; l + 1 < lines.size(); ++l)
      for (size_t col = 0; col < std::min(lines[l].size(), lines[l + 1].size()); ++col) {
        const int above = Round(grid.Y(int(l), -75)), below = Round(grid.Y(int(l) + 1, 752));
        bool joined = false;
        for (int x = Round(grid.X(int(col), 0)) + 1; x < Round(grid.X(int(col), 600)); ++x) {
          if (!page.Inked(x, above) || !page.Inked(x, below)) continue;
          joined = true;
          int gap = 0;
          for (int y = above; y <= below; ++y) gap += !page.Inked(x, y);
          EXPECT_EQ(gap, 0) << pitch << ": line " << l << ", column " << col;
        }
        joins += joined;
      }
    // 4 frames of 3 vertical lines over 4 line boundaries, the integral of
    // the fixture, and the blocks and integral added here.
    EXPECT_EQ(joins, 48 + 1 + 7 + 6) << pitch;
  }
}

// The signs that were drawn wrong, read as UTF-8, print the page that the
// same text in code page 437 prints.
TEST(PcFont, Utf8SignsPrintTheCp437Page) {
  const std::string utf8 = "\xc6\x92 \xce\xb5 \xe2\x81\xbf \xc2\xbd \xc2\xbc \xe2\x82\xa7\n";
  const std::string cp437 = "\x9f \xee \xfc \xab \xac \x9e\n";
  RunResult u = RunZebo({"-enu"}, RunOptions().StdinData(utf8));
  RunResult c = RunZebo({}, RunOptions().StdinData(cp437));
  ASSERT_EQ(u.status, 0) << u.err;
  ASSERT_EQ(c.status, 0) << c.err;
  auto pages = [](const std::string& doc) {
    size_t at = doc.find("%%Page:");
    return at == std::string::npos ? std::string() : doc.substr(at);
  };
  EXPECT_NE(pages(c.out).find("(\\237 \\356 \\374 \\253 \\254 \\236)B"), std::string::npos) << c.out;
  EXPECT_EQ(pages(u.out), pages(c.out));
  GsResult r = RunGs(u.out);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.pages, 1);
}

}  // namespace
