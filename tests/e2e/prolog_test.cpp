// The prolog's procedures at work: documents are assembled here from the
// texts, shaped as the converter writes them, and run in Ghostscript. What
// the procedures draw is checked through page counts, bounding boxes, text
// extraction and the gray levels of rendered pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"
#include "texts.h"

namespace {

// Settings of a test document; the defaults give an A4 portrait job with the
// body font Courier re-encoded with European.
struct Opts {
  bool timing = false;
  bool iso = false;    // ReEncISO and NewEncode instead of ReEncEuro
  bool gaudy = false;  // the Gaudy text, Times-Roman re-encoded
  int pgsUp = 1;
  bool land = false;
  std::string scale = ".7";
  std::string dm = "false";
  bool flush = true;
  std::string tag;
  int tagSize = 80;
  std::string shade;  // gray level such as ".90"; empty: no shading
  int nline = 2;
  std::string backText;
  int backSize = 2000;
  std::string gaudyInit;  // GaudyInit operands such as "false true"
};

std::string Document(const Opts& o, const std::string& pages, const std::string& before = "") {
  std::string d = before;
  d += "%!PS-Adobe-3.0\n%%Creator: ZEBO V8.10:[tester@testhost]\n"
       "%%CreationDate: Sun Mar 12 09:54:56 1995\n%%Title: ZEBO Document\n%%EndComments\n"
       "save /ZEBOJob exch def\n";
  if (o.timing) d += PSTiming;
  d += Prolog;
  d += o.iso ? std::string(ReEncISO) : std::string(ReEncEuro);
  if (o.gaudy) d += Gaudy;
  d += "end\nStartZEBODoc\n";
  if (o.timing) d += "(End of Prolog) prtime\n";
  d += "%%EndProlog\n%%BeginSetup\n";
  const std::string arr = o.iso ? "ISOLatin1Encoding" : "European";
  const std::string fn = o.iso ? "NewEncode" : "ReEncodeSmall";
  d += arr + " /ZEBOCourier-Bold /Courier-Bold " + fn + "\n";
  d += arr + " /ZEBOCourier /Courier " + fn + "\n";
  if (o.gaudy) d += arr + " /ZEBOTimes-Roman /Times-Roman " + fn + "\n";
  d += "/TMStr (" + o.tag + ") def\n" + o.dm + " DM\n/DanishFix false def\n/PrintCZ true def\n";
  if (!o.backText.empty())
    d += "/BackText (" + o.backText + ") def /BackSize " + std::to_string(o.backSize) + " def\n" +
         arr + " /ZEBOTimes-Bold /Times-Bold " + fn + "\n";
  d += o.land ? "/LandMode true def\n/Landscape{90 rotate 0 -11840 translate}def\n"
              : "/LandMode false def\n";
  if (!o.shade.empty())
    d += "/Shade " + o.shade + " def\n/NLine " + std::to_string(o.nline) + " def\n";
  d += "/PgsUp " + std::to_string(o.pgsUp) + " def\n/CurPg 1 def\n/Scale " +
       (o.pgsUp == 4 ? std::string(".49") : o.scale) + " def\n";
  d += o.land ? "/PgHeight 11840 def\n/PgWidth 16840 def\n"
              : "/PgHeight 16840 def\n/PgWidth 11840 def\n";
  d += "/TMFSize " + std::to_string(o.tagSize) +
       " def\n3 TMFSize /Helvetica\n2 200 /ZEBOCourier-Bold\n1 200 /ZEBOCourier-Bold\n"
       "0 200 /ZEBOCourier\n4 SetUpFonts\n";
  if (!o.gaudyInit.empty()) d += o.gaudyInit + " GaudyInit\n";
  d += std::string("/Flush ") + (o.flush ? "true" : "false") + " def\n";
  if (o.timing) d += "(End of Setup) prtime\n";
  d += "%%EndSetup\n";
  d += pages;
  if (o.timing) d += "(End of ZEBO job) prtime\n";
  d += "%%Trailer\nEndZEBODoc\nZEBOJob restore\n%%EOF\n";
  return d;
}

// Page variables of a page, in 1/20 point.
struct Geom {
  int left, ydec, theight, botline, twidth, pwidth;
};
const Geom kPortrait{720, 240, 15600, 720, 10680, 10680};
const Geom kLandscape{440, 240, 10800, 440, 15960, 15960};

std::string NormalBanner(int page) {
  return "2 F\n15920 (name   Page: " + std::to_string(page) + ")B\n";
}

// One page as the converter frames it: decorations (BoxPage, ShadePage, WM)
// and banner between StartPage and the body font, then the text lines.
std::string Page(int n, const Geom& g, const std::string& decor, const std::string& banner,
                 const std::string& lines, bool tag = false) {
  std::ostringstream p;
  p << "%%Page: " << n << " " << n << "\n/LeftMarg " << g.left << " def\n/YDec " << g.ydec
    << " def\n/THeight " << g.theight << " def\n/BotLine " << g.botline << " def\n/TWidth "
    << g.twidth << " def\n/PWidth " << g.pwidth << " def\nStartPage\n"
    << decor << banner << (tag ? "TM\n" : "") << "0 F\n"
    << lines << "EndPage\n";
  return p.str();
}

struct Box {
  double llx = 0, lly = 0, urx = 0, ury = 0;
  bool Empty() const { return llx == 0 && lly == 0 && urx == 0 && ury == 0; }
};

std::vector<Box> Bboxes(const std::string& doc) {
  std::vector<Box> boxes;
  std::istringstream in(GsBbox(doc));
  Box b;
  while (in >> b.llx >> b.lly >> b.urx >> b.ury) boxes.push_back(b);
  return boxes;
}

std::string Show(const Box& b) {
  std::ostringstream s;
  s << b.llx << " " << b.lly << " " << b.urx << " " << b.ury;
  return s.str();
}

// A rendered page in gray levels, addressed in points from the bottom left.
struct Gray {
  int w = 0, h = 0;
  double dpi = 72;
  std::string px;
  int At(double x, double y) const {
    int c = static_cast<int>(x * dpi / 72), r = h - 1 - static_cast<int>(y * dpi / 72);
    if (c < 0 || r < 0 || c >= w || r >= h) return -1;
    return static_cast<unsigned char>(px[static_cast<size_t>(r) * w + c]);
  }
  // Darkest and lightest pixel in a rectangle.
  int Min(double x0, double y0, double x1, double y1) const { return Scan(x0, y0, x1, y1, true); }
  int Max(double x0, double y0, double x1, double y1) const { return Scan(x0, y0, x1, y1, false); }
  int Scan(double x0, double y0, double x1, double y1, bool dark) const {
    int best = dark ? 256 : -1;
    for (double y = y0; y <= y1; y += 36 / dpi)
      for (double x = x0; x <= x1; x += 36 / dpi) {
        int v = At(x, y);
        if (v < 0) continue;
        if (dark ? v < best : v > best) best = v;
      }
    return best;
  }
};

Gray Render(const std::string& doc, int page, double dpi) {
  GsGrayPage r = GsGray(doc, page, static_cast<int>(dpi));
  Gray g;
  g.dpi = dpi;
  g.w = r.width;
  g.h = r.height;
  g.px = r.pixels;
  return g;
}

// Where a point of a 1-up logical page lands on the sheet, in points.
void OnSheet(bool land, double x, double y, double* px, double* py) {
  if (land) {
    *px = (11840 - y) * 0.05;
    *py = x * 0.05;
  } else {
    *px = x * 0.05;
    *py = y * 0.05;
  }
}

// The value printed after a marker line "key value" on standard output.
std::string After(const std::string& out, const std::string& key) {
  size_t p = out.find(key + " ");
  if (p == std::string::npos) return "(missing)";
  p += key.size() + 1;
  return out.substr(p, out.find('\n', p) - p);
}

TEST(PrologTest, PlainPageShowsBannerAndLines) {
  std::string doc = Document({}, Page(1, kPortrait, "", NormalBanner(1),
                                      "15600 (Hello)B\n15360 (Second line)B\n") +
                                     "EndDoc\n");
  GsResult r = RunGs(doc);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.pages, 1);
  std::string text = GsText(doc);
  EXPECT_NE(text.find("name   Page: 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Hello"), std::string::npos) << text;
  EXPECT_NE(text.find("Second line"), std::string::npos) << text;
  // The first line starts at the left margin, 36 points in.
  std::vector<Box> b = Bboxes(
      Document({}, Page(1, kPortrait, "", "", "15600 (Hello)B\n") + "EndDoc\n"));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NEAR(b[0].llx, 36, 1.5) << Show(b[0]);
  EXPECT_NEAR(b[0].lly, 780, 2) << Show(b[0]);
}

TEST(PrologTest, DictionaryHoldsTheWholeProcedureSet) {
  Opts o;
  o.timing = o.gaudy = true;
  o.gaudyInit = "true true";
  o.shade = ".90";
  o.backText = "DRAFT";
  o.tag = "tester@testhost";
  const std::string names[] = {
      "EndZEBODoc", "FP",        "EndDoc",  "S",       "M",        "B",         "W",
      "F",          "SetUpFonts", "StartPage", "EndPage", "UpStart", "M25Y",     "ShadePage",
      "BoxPage",    "WM",        "TM",      "MB",      "ME",       "DM",        "SPT",
      "OSP",        "ReEncodeSmall", "reencsmalldict", "European", "GaudyInit", "BOX", "Gaudy",
      "PBox",       "TwoColumn", "ft1",     "ft2",     "ft3",      "$fd",       "DupMode",
      "gaudydict",  "BoxLine",   "FitEnd",  "FitName"};
  std::string check = "(prtime-in-userdict) print userdict /prtime known =\n"
                      "(start-outside) print $ZEBO /StartZEBODoc known not =\n"
                      "(osp-initially) print OSP =\n";
  for (const std::string& n : names)
    check += "$ZEBO /" + n + " known not { (missing " + n + "\\n) print } if\n";
  std::string pages =
      check + Page(1, kPortrait, "BoxPage\nShadePage\nWM\n",
                   "(c)(f)[(d)(t)](1) false 16120 Gaudy\n", "15600 (Hello)B\n", true) +
      "EndDoc\n(entries) print $ZEBO length =\n";
  std::string doc = Document(o, pages);
  // After the trailer the document's dictionary is closed again.
  doc += "(closed) print currentdict userdict eq =\n";
  GsResult r = RunGs(doc);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("prtime-in-userdicttrue"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("start-outsidetrue"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("osp-initiallyfalse"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("closedtrue"), std::string::npos) << r.output;
  // A Level 1 dictionary does not grow: everything must fit the 200 entries,
  // with room left for the PC font's definitions.
  size_t p = r.output.find("entries");
  ASSERT_NE(p, std::string::npos) << r.output;
  int entries = atoi(r.output.c_str() + p + 7);
  EXPECT_GT(entries, 50);
  EXPECT_LE(entries, 120) << "the procedure set crowds $ZEBO";
}

// Level 2 operators would fail on a Level 1 printer; the one Level 2 name in
// the texts, ISOLatin1Encoding, is guarded by `where`.
TEST(PrologTest, TextsUseNoLevelTwoOperators) {
  const char* const level2[] = {
      "rectfill",      "rectstroke",   "rectclip",        "selectfont",     "setpagedevice",
      "currentpagedevice", "glyphshow", "xshow",          "yshow",          "xyshow",
      "setcolorspace", "setcolor",     "findresource",    "defineresource", "resourcestatus",
      "undef",         "<<",           ">>",              "realtime",       "setglobal",
      "currentglobal", "gstate",       "setgstate",       "currentgstate",  "startjob",
      "setuserparams", "setsystemparams", "packedarray", "execform",        "makepattern",
      "setpattern",    "filter",       "cshow",           "setstrokeadjust", "languagelevel",
      "//",            "reversepath",  "setucacheparams", "uappend",        "ufill"};
  const char* texts[] = {PSTiming,         Prolog,        ReEncISO,     ReEncEuro,
                         Gaudy,            Error_Handler, Type3FontHead, GaudyCommentRuns,
                         WatermarkRuns};
  for (const char* t : texts) {
    std::string s = t;
    // Tokens: split at white space and PostScript delimiters other than
    // those that form the tokens checked for; comments and strings dropped.
    std::vector<std::string> tokens;
    std::string cur;
    int paren = 0;
    bool comment = false;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (comment) {
        if (c == '\n') comment = false;
        continue;
      }
      if (paren) {
        if (c == '\\') ++i;
        else if (c == '(') ++paren;
        else if (c == ')') --paren;
        continue;
      }
      if (c == '%' || c == '(' || isspace(static_cast<unsigned char>(c)) || c == '{' ||
          c == '}' || c == '[' || c == ']') {
        if (!cur.empty()) tokens.push_back(cur);
        cur.clear();
        if (c == '%') comment = true;
        if (c == '(') paren = 1;
        continue;
      }
      cur += c;
    }
    if (!cur.empty()) tokens.push_back(cur);
    for (const std::string& tok : tokens)
      for (const char* op : level2)
        EXPECT_FALSE(tok == op || (std::string(op) == "//" && tok.rfind("//", 0) == 0))
            << "Level 2 token " << tok;
  }
}

struct Region {
  double x0, y0, x1, y1;
};
const Region kTL{0, 421, 296, 842}, kTR{296, 421, 592, 842}, kBL{0, 0, 296, 421},
    kBR{296, 0, 592, 421}, kTop{0, 421, 592, 842}, kBottom{0, 0, 592, 421};

// The logical page sits in its slot: inside it and filling most of it.
void ExpectInSlot(const Box& b, const Region& r, const std::string& what) {
  EXPECT_GE(b.llx, r.x0 - 1) << what << ": " << Show(b);
  EXPECT_GE(b.lly, r.y0 - 1) << what << ": " << Show(b);
  EXPECT_LE(b.urx, r.x1 + 1) << what << ": " << Show(b);
  EXPECT_LE(b.ury, r.y1 + 1) << what << ": " << Show(b);
  EXPECT_GE(b.urx - b.llx, 0.8 * (r.x1 - r.x0)) << what << ": " << Show(b);
  EXPECT_GE(b.ury - b.lly, 0.8 * (r.y1 - r.y0)) << what << ": " << Show(b);
}

TEST(PrologTest, NUpPagesFillTheirSlots) {
  // Each slot's page is also the first slot's page moved by half the sheet
  // (dx, dy), in points.
  struct Case {
    int up;
    bool land;
    int slot;
    Region where;
    double dx, dy;
  } cases[] = {
      {4, false, 1, kTL, 0, 0},  {4, false, 2, kTR, 296, 0},
      {4, false, 3, kBL, 0, -421}, {4, false, 4, kBR, 296, -421},
      // Landscape: the slots follow the turned frame.
      {4, true, 1, kBL, 0, 0},   {4, true, 2, kTL, 0, 421},
      {4, true, 3, kBR, 296, 0}, {4, true, 4, kTR, 296, 421},
      // 2-up portrait: turned pages, the first in the lower half.
      {2, false, 1, kBottom, 0, 0}, {2, false, 2, kTop, 0, 421},
      // 2-up landscape: upright pages, the first in the upper half.
      {2, true, 1, kTop, 0, 0}, {2, true, 2, kBottom, 0, -421},
  };
  Box first;
  for (const Case& c : cases) {
    std::string what = std::to_string(c.up) + "-up " + (c.land ? "landscape" : "portrait") +
                       " slot " + std::to_string(c.slot);
    Opts o;
    o.pgsUp = c.up;
    o.land = c.land;
    const Geom& g = c.land ? kLandscape : kPortrait;
    std::string pages;
    for (int n = 1; n <= c.up; ++n)
      pages += Page(n, g, n == c.slot ? "BoxPage\n" : "", "",
                    n == c.slot ? std::to_string(g.theight) + " (x)B\n" : "");
    std::string doc = Document(o, pages + "EndDoc\n");
    GsResult r = RunGs(doc);
    EXPECT_TRUE(r.ok) << what << "\n" << r.output;
    EXPECT_EQ(r.pages, 1) << what;
    std::vector<Box> b = Bboxes(doc);
    ASSERT_EQ(b.size(), 1u) << what;
    ExpectInSlot(b[0], c.where, what);
    if (c.slot == 1) first = b[0];
    EXPECT_NEAR(b[0].llx, first.llx + c.dx, 0.5) << what << ": " << Show(b[0]);
    EXPECT_NEAR(b[0].lly, first.lly + c.dy, 0.5) << what << ": " << Show(b[0]);
    EXPECT_NEAR(b[0].urx, first.urx + c.dx, 0.5) << what << ": " << Show(b[0]);
    EXPECT_NEAR(b[0].ury, first.ury + c.dy, 0.5) << what << ": " << Show(b[0]);
  }
}

TEST(PrologTest, SheetsAreFlushedAtFileAndDocumentEnd) {
  struct Case {
    int up;
    std::string dm;
    bool flush;
    std::vector<int> files;  // pages of each input file
    int sheets;              // sides printed
  } cases[] = {
      {4, "false", true, {6, 1}, 3},   // pages 5-6 flushed by EndDoc
      {4, "false", false, {6, 1}, 2},  // file 2 shares the sheet of pages 5-6
      {4, "false", false, {6}, 2},     // EndZEBODoc prints the last sheet
      {2, "false", true, {3}, 2},
      {1, "false", true, {1, 1}, 2},
      // Duplex: the printer counts no sides of its own (the converter writes
      // the empty back sides as page sections, below), so every page section
      // prints the same wherever it stands.
      {1, "true true", true, {1, 1}, 2},
      {2, "false true", true, {3, 1}, 3},
      {4, "false true", true, {6, 4}, 3},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.up) + "-up DM " + c.dm + (c.flush ? " flush" : "");
    Opts o;
    o.pgsUp = c.up;
    o.dm = c.dm;
    o.flush = c.flush;
    std::string pages;
    for (int pagesOfFile : c.files) {
      for (int n = 1; n <= pagesOfFile; ++n)
        pages += Page(n, kPortrait, "BoxPage\n", NormalBanner(n), "15600 (text)B\n");
      pages += "EndDoc\n";
    }
    std::string doc = Document(o, pages);
    GsResult r = RunGs(doc);
    EXPECT_TRUE(r.ok) << what << "\n" << r.output;
    EXPECT_EQ(r.pages, c.sheets) << what;
    // Every printed page lands on a sheet in a slot of its own: a sheet
    // started after a flush begins at the first slot again.
    std::vector<Box> b = Bboxes(doc);
    for (size_t i = 0; i < b.size(); ++i) {
      if (b[i].Empty()) continue;
      EXPECT_GE(b[i].llx, -1) << what << " sheet " << i + 1 << ": " << Show(b[i]);
      EXPECT_GE(b[i].lly, -1) << what << " sheet " << i + 1 << ": " << Show(b[i]);
      EXPECT_LE(b[i].urx, 596) << what << " sheet " << i + 1 << ": " << Show(b[i]);
      EXPECT_LE(b[i].ury, 843) << what << " sheet " << i + 1 << ": " << Show(b[i]);
    }
  }
  // 2-up duplex, files of 3 and 1 pages: side 2 holds page 3 alone, side 3
  // the next file's page in the first slot, side 4 is the empty back side
  // as the converter writes it: OSP set, then FP.
  Opts o;
  o.pgsUp = 2;
  o.dm = "false true";
  std::string pages;
  for (int n = 1; n <= 3; ++n) pages += Page(n, kPortrait, "BoxPage\n", "", "");
  pages += "EndDoc\n" + Page(1, kPortrait, "BoxPage\n", "", "") + "EndDoc\n";
  pages += "%%Page: - 4\n/OSP true def FP\n";
  std::vector<Box> b = Bboxes(Document(o, pages));
  ASSERT_EQ(b.size(), 4u);
  ExpectInSlot(b[1], kBottom, "side 2");
  ExpectInSlot(b[2], kBottom, "side 3");
  EXPECT_TRUE(b[3].Empty()) << Show(b[3]);
}

// Spies stand in for the printer's statusdict operators and report calls.
const char kStatusSpy[] =
    "statusdict begin\n"
    "/setduplexmode { (setduplexmode ) print == } def\n"
    "/settumble { (settumble ) print == } def\n"
    "/setpapertray { (setpapertray ) print == } def\n"
    "end\n";

TEST(PrologTest, PrinterControlGoesThroughStatusdict) {
  struct Case {
    std::string dm;
    std::string calls;  // spy output, in order
    std::string dupMode;
  } cases[] = {
      {"false", "", "false"},
      {"false true", "setduplexmode true\nsettumble false\n", "true"},
      {"true true", "setduplexmode true\nsettumble true\n", "true"},
  };
  for (const Case& c : cases) {
    Opts o;
    o.dm = c.dm;
    std::string probe = "(DupMode) print DupMode =\n";
    GsResult r = RunGs(Document(o, probe, kStatusSpy));
    EXPECT_TRUE(r.ok) << r.output;
    std::string calls;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("set", 0) == 0) calls += line + "\n";
    EXPECT_EQ(calls, c.calls) << "DM " << c.dm;
    EXPECT_NE(r.output.find("DupMode" + c.dupMode), std::string::npos) << r.output;
  }
  std::string probe =
      "MB\n(feed) print statusdict /manualfeed get =\n"
      "(timeout) print statusdict /manualfeedtimeout get =\n"
      "ME\n(after) print statusdict /manualfeed get =\n"
      "3 SPT\n";
  GsResult r = RunGs(Document({}, probe, kStatusSpy));
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_NE(r.output.find("feedtrue\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("timeout360\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("afterfalse\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("setpapertray 3\n"), std::string::npos) << r.output;
}

TEST(PrologTest, BoxFramesTheColumnTwoPointsOutside) {
  for (bool land : {false, true}) {
    Opts o;
    o.land = land;
    const Geom& g = land ? kLandscape : kPortrait;
    std::string doc = Document(o, Page(1, g, "BoxPage\n", "", "") + "EndDoc\n");
    EXPECT_TRUE(RunGs(doc).ok);
    std::vector<Box> b = Bboxes(doc);
    ASSERT_EQ(b.size(), 1u);
    // Corners of the frame: 40 units (2 points) outside the column, the top
    // edge 40 above the line above the first baseline.
    double x0, y0, x1, y1;
    OnSheet(land, g.left - 40, g.botline - 40, &x0, &y0);
    OnSheet(land, g.left + g.twidth + 40, g.theight + g.ydec + 40, &x1, &y1);
    Box want{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    std::string what = std::string(land ? "landscape" : "portrait") + " want " + Show(want);
    EXPECT_NEAR(b[0].llx, want.llx, 0.6) << what << " got " << Show(b[0]);
    EXPECT_NEAR(b[0].lly, want.lly, 0.6) << what << " got " << Show(b[0]);
    EXPECT_NEAR(b[0].urx, want.urx, 0.6) << what << " got " << Show(b[0]);
    EXPECT_NEAR(b[0].ury, want.ury, 0.6) << what << " got " << Show(b[0]);
  }
}

TEST(PrologTest, ShadedBandsCoverAlternateGroupsOfLines) {
  for (int nline : {1, 2, 3}) {
    Opts o;
    o.shade = ".90";
    o.nline = nline;
    const Geom& g = kPortrait;
    std::string doc = Document(o, Page(1, g, "ShadePage\n", "", "") + "EndDoc\n");
    EXPECT_TRUE(RunGs(doc).ok);
    Gray img = Render(doc, 1, 72);
    ASSERT_FALSE(img.px.empty());
    const int shaded = static_cast<int>(std::lround(0.90 * 255));
    // Line k has its baseline at THeight - (k-1) YDec; probe just above it.
    for (int k = 1; k <= 60; ++k) {
      double y = (g.theight - (k - 1) * g.ydec + 0.3 * g.ydec) * 0.05;
      int v = img.At((g.left + 200) * 0.05, y);
      bool want = ((k - 1) / nline) % 2 == 1;
      EXPECT_NEAR(v, want ? shaded : 255, 2) << "NLine " << nline << " line " << k;
    }
    // The bands stay within the column and end at the bottom line.
    EXPECT_EQ(img.Min(0, 0, (g.left - 20) * 0.05, 842), 255) << "NLine " << nline;
    EXPECT_EQ(img.Min((g.left + g.twidth + 20) * 0.05, 0, 595, 842), 255) << "NLine " << nline;
    EXPECT_EQ(img.Min(0, 0, 595, (g.botline - g.ydec / 4 - 20) * 0.05), 255) << "NLine " << nline;
    // Nothing darker than the bands is drawn.
    EXPECT_NEAR(img.Min(0, 0, 595, 842), shaded, 2);
  }
}

TEST(PrologTest, WatermarkIsCentredTurnedAndLight) {
  for (bool land : {false, true}) {
    Opts o;
    o.land = land;
    o.backText = "CONFIDENTIAL";
    o.backSize = 2000;  // 100 points, as for a 12-character text
    const Geom& g = land ? kLandscape : kPortrait;
    std::string doc = Document(o, Page(1, g, "WM\n", "", "") + "EndDoc\n");
    EXPECT_TRUE(RunGs(doc).ok);
    std::vector<Box> b = Bboxes(doc);
    ASSERT_EQ(b.size(), 1u);
    // The baseline's middle lies on (LeftMarg + PWidth/2, THeight/2); the
    // letters rise from it at right angles to the turned baseline.
    double angle = (land ? 30 : 60) * M_PI / 180, rise = 33;
    double cx = g.left + g.pwidth / 2 - rise * 20 * std::sin(angle);
    double cy = g.theight / 2 + rise * 20 * std::cos(angle);
    double px, py;
    OnSheet(land, cx, cy, &px, &py);
    std::string what = std::string(land ? "landscape" : "portrait") + ": " + Show(b[0]);
    EXPECT_NEAR((b[0].llx + b[0].urx) / 2, px, 10) << what;
    EXPECT_NEAR((b[0].lly + b[0].ury) / 2, py, 10) << what;
    // On the sheet the text rises steeply in both cases: by 60 degrees on
    // the upright page, by 30 in the landscape frame, itself turned by 90.
    double w = b[0].urx - b[0].llx, h = b[0].ury - b[0].lly;
    EXPECT_GT(h, 1.3 * w) << what;
    Gray img = Render(doc, 1, 72);
    ASSERT_FALSE(img.px.empty());
    EXPECT_NEAR(img.Min(0, 0, 595, 842), 242, 2) << "gray 0.95";
  }
}

TEST(PrologTest, TagIsShownOnAWhiteGroundAtTheBottom) {
  Opts o;
  o.tag = "ABCDEF";
  o.tagSize = 400;  // 20 points, large enough to probe around
  // A black ground under the tag shows where the white one lies.
  std::string ground = "newpath 0 0 moveto 11840 0 rlineto 0 1200 rlineto -11840 0 rlineto fill\n";
  std::string doc = Document(o, Page(1, kPortrait, ground, "", "", true) + "EndDoc\n");
  EXPECT_TRUE(RunGs(doc).ok);
  EXPECT_NE(GsText(doc).find("ABCDEF"), std::string::npos);
  Gray img = Render(doc, 1, 144);
  ASSERT_FALSE(img.px.empty());
  // Helvetica "ABCDEF" at 20 points is about 80 points wide; the white
  // ground spans y 275..675 units (375 - TMFSize/4, TMFSize high).
  EXPECT_EQ(img.At(37, (375 - 60) * 0.05), 255) << "below the baseline, inside the ground";
  EXPECT_EQ(img.At(37, (375 - 130) * 0.05), 0) << "under the ground";
  EXPECT_EQ(img.At(37, (375 + 330) * 0.05), 0) << "over the ground";
  EXPECT_EQ(img.At(34, (375 - 60) * 0.05), 0) << "left of the ground";
  EXPECT_EQ(img.At(36 + 100, (375 - 60) * 0.05), 0) << "right of the ground";
  EXPECT_EQ(img.Min(36, 375 * 0.05, 50, 380 * 0.05 + 12), 0) << "the letters are black";
}

TEST(PrologTest, ManPageBackspacesOverstrike) {
  auto bbox = [](const std::string& line) {
    std::string doc = Document({}, Page(1, kPortrait, "", "", line) + "EndDoc\n");
    EXPECT_TRUE(RunGs(doc).ok) << line;
    std::vector<Box> b = Bboxes(doc);
    return b.size() == 1 ? b[0] : Box{};
  };
  // Courier's glyphs are all 600 wide, the backspace's too. A letter struck
  // over itself is struck again half a point (a twelfth of the 6-point
  // cell) to the right.
  struct Case {
    std::string line, same_as;
    double wider;
  } cases[] = {
      {"15600 (Hello)W\n", "15600 (Hello)B\n", 0},
      {"15600 (Hello)M S\n", "15600 (Hello)B\n", 0},
      {"15600 (X\\010X)W\n", "15600 (X)B\n", 0.5},
      {"15600 (X\\010X\\010X)W\n", "15600 (X)B\n", 0.5},
      {"15600 (H\\010Hi)W\n", "15600 (Hi)B\n", 0},
      {"15600 (i\\010iH\\010H)W\n", "15600 (iH)B\n", 0.5},
      {"15600 (_\\010O_\\010K)W\n", "15600 (__)B\n", 0},
      {"15600 (_\\010X\\010X)W\n", "15600 (_)B\n", 0},
  };
  for (const Case& c : cases) {
    Box got = bbox(c.line), want = bbox(c.same_as);
    EXPECT_NEAR(got.llx, want.llx, 0.3) << c.line << Show(got) << " vs " << Show(want);
    EXPECT_NEAR(got.urx, want.urx + c.wider, 0.3) << c.line << Show(got) << " vs " << Show(want);
    EXPECT_NEAR(got.lly, want.lly, 1.5) << c.line << Show(got) << " vs " << Show(want);
  }
  // B itself does not move back: the backspace takes a cell of its own.
  EXPECT_GT(bbox("15600 (X\\010X)B\n").urx, bbox("15600 (X)B\n").urx + 10);
}

// The pixels of a rectangle of a rendered page, given in points.
std::string Pixels(const Gray& g, double x0, double y0, double x1, double y1) {
  std::string px;
  int c0 = static_cast<int>(x0 * g.dpi / 72), c1 = static_cast<int>(x1 * g.dpi / 72);
  int r0 = g.h - 1 - static_cast<int>(y1 * g.dpi / 72), r1 = g.h - 1 - static_cast<int>(y0 * g.dpi / 72);
  for (int r = std::max(r0, 0); r <= r1 && r < g.h; ++r)
    for (int c = std::max(c0, 0); c <= c1 && c < g.w; ++c) px += g.px[static_cast<size_t>(r) * g.w + c];
  return px;
}

int Ink(const std::string& px) {
  int n = 0;
  for (char v : px) n += static_cast<unsigned char>(v) < 128;
  return n;
}

// A line cut into several strings prints as it does in one: the later
// strings go on from where the one before ended, in man page mode with the
// strikes of the text before them.
TEST(PrologTest, LineGoesOnInFurtherStringsWithTheSameLook) {
  const std::pair<std::string, std::string> lines[] = {
      {"(abcd)B\n", "(ab)B\n(cd)S\n"},
      {"(N\\010NAME)W\n", "(N)W\n(\\010NAME)WS\n"},
      {"(N\\010NAME)W\n", "(N\\010)W\n(NAME)WS\n"},
      {"(N\\010NAME)W\n", "(N\\010N)W\n(AME)WS\n"},
      {"(_\\010N_\\010A x)W\n", "(_\\010)W\n(N_)WS\n(\\010)WS\n(A x)WS\n"},
  };
  std::string whole, split;
  int y = 15600;
  for (const auto& l : lines) {
    whole += std::to_string(y) + " " + l.first;
    split += std::to_string(y) + " " + l.second;
    y -= 240;
  }
  std::string a = Document({}, Page(1, kPortrait, "", "", whole) + "EndDoc\n");
  std::string b = Document({}, Page(1, kPortrait, "", "", split) + "EndDoc\n");
  ASSERT_TRUE(RunGs(b).ok);
  Gray ga = Render(a, 1, 300), gb = Render(b, 1, 300);
  std::string pa = Pixels(ga, 30, y / 20.0, 100, 800), pb = Pixels(gb, 30, y / 20.0, 100, 800);
  ASSERT_GT(Ink(pa), 500) << "the lines are printed";
  EXPECT_TRUE(pa == pb) << "the split lines differ from the whole ones";
}

// Man page bold, seen at 300 dpi: a letter struck over itself has clearly
// more ink than the letter printed once, and everything else prints as a
// plain overstrike (each backspace stepping back one cell) prints it.
TEST(PrologTest, ManPageBoldIsVisibleOnTheSameGrid) {
  RunResult r = RunZebo({"-mo1", "-nb"},
                        RunOptions().StdinData("N\bNA\bAM\bME\bE x\nNAME x\n_\bn_\ba_\bm_\be x\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(RunGs(r.out).ok);
  std::string plain = r.out;
  size_t end = plain.find("%%EndProlog\n");
  ASSERT_NE(end, std::string::npos);
  plain.insert(end, "/W { M (\\b) stringwidth pop -2 mul 0 8 4 -1 roll widthshow } bind def\n");
  Gray bold = Render(r.out, 1, 300), flat = Render(plain, 1, 300);
  // Line k has its baseline at 796 - 10.5 k points; column c starts at
  // 36 + 6 c points.
  auto cell = [](const Gray& g, int line, double c0, double c1) {
    double base = 796 - 10.5 * line;
    return Pixels(g, 36 + 6 * c0, base - 3, 36 + 6 * c1, base + 8);
  };
  for (int c = 0; c < 4; ++c) {
    int once = Ink(cell(flat, 0, c, c + 1.1)), twice = Ink(cell(bold, 0, c, c + 1.1));
    EXPECT_GT(once, 100) << "column " << c;
    EXPECT_GT(twice, once * 13 / 10) << "column " << c << ": " << twice << " against " << once;
    EXPECT_EQ(Ink(cell(bold, 1, c, c + 1.1)), once) << "the plain letter of the next line";
  }
  EXPECT_TRUE(cell(bold, 0, 5, 6) == cell(flat, 0, 5, 6)) << "the letter after the bold word";
  EXPECT_TRUE(cell(bold, 1, 0, 8) == cell(flat, 1, 0, 8)) << "a line without strikes";
  EXPECT_TRUE(cell(bold, 2, 0, 8) == cell(flat, 2, 0, 8)) << "the underlined word";
}

TEST(PrologTest, IsoReEncodingKeepsLatin1Letters) {
  Opts o;
  o.iso = true;
  // The font's vector is Latin-1 but for ASCII's own apostrophe, grave
  // accent and hyphen, which the standard vector has as quotes and minus.
  std::string probe =
      "/ZEBOCourier findfont /Encoding get dup ISOLatin1Encoding ne {\n"
      "  0 1 255 { 2 copy get 1 index ISOLatin1Encoding exch get ne\n"
      "    { (code) print dup =only ( ) print 2 copy get = } if pop } for\n"
      "} if pop\n"
      "(name) print /ZEBOCourier findfont /FontName get =\n"
      "(builtin) print /ISOLatin1Encoding where pop systemdict eq =\n"
      "(redefined) print $ZEBO /ISOLatin1Encoding known =\n";
  std::string doc = Document(
      o, probe + Page(1, kPortrait, "", NormalBanner(1),
                      "15600 (caf\\351 na\\357ve \\300 \\374ber \\337 \\361 \\251 \\327)B\n") +
             "EndDoc\n");
  GsResult r = RunGs(doc);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_NE(r.output.find("code39 quotesingle\ncode45 hyphen\ncode96 grave\nname"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("nameZEBOCourier"), std::string::npos) << r.output;
  // Ghostscript has ISOLatin1Encoding: the prolog leaves it alone.
  EXPECT_NE(r.output.find("builtintrue"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("redefinedfalse"), std::string::npos) << r.output;
  std::string text = GsText(doc);
  const std::string want =
      "caf\xc3\xa9 na\xc3\xafve \xc3\x80 \xc3\xbc" "ber \xc3\x9f \xc3\xb1 \xc2\xa9 \xc3\x97";
  EXPECT_NE(text.find(want), std::string::npos)
      << text;
}

// On a printer without ISOLatin1Encoding the text defines it: run it under
// another name, which Ghostscript lacks, and compare with Ghostscript's own.
TEST(PrologTest, IsoFallbackIsTheStandardVector) {
  std::string iso = ReEncISO;
  std::string renamed;
  const std::string name = "ISOLatin1Encoding";
  size_t count = 0;
  for (size_t p = 0, q; p < iso.size(); p = q + name.size()) {
    q = iso.find(name, p);
    if (q == std::string::npos) {
      renamed += iso.substr(p);
      break;
    }
    renamed += iso.substr(p, q - p) + "ZEBOTestLatin1";
    ++count;
  }
  ASSERT_EQ(count, 2u) << "the guard and the definition";
  std::string doc =
      "/ZEBOTestLatin1 where { pop (present\\n) print } if\n" + renamed +
      "(length) print ZEBOTestLatin1 length =\n"
      "0 1 255 { dup ZEBOTestLatin1 exch get exch ISOLatin1Encoding exch get ne\n"
      "  { (differs) print } if } for\n";
  GsResult r = RunGs(doc);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output.find("present"), std::string::npos);
  EXPECT_NE(r.output.find("length256"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("differs"), std::string::npos) << r.output;
}

TEST(PrologTest, EuropeanReEncodingMapsPcCodes) {
  const int codes[] = {128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139,
                       140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151,
                       152, 153, 154, 155, 156, 157, 159, 160, 161, 162, 163, 164,
                       165, 168, 171, 172, 173, 174, 175, 225, 237, 241, 246, 248};
  std::string line = "15600 (";
  for (int c : codes) {
    char esc[8];
    snprintf(esc, sizeof esc, "\\%03o", c);
    line += esc;
  }
  line += ")B\n";
  std::string probe =
      "(base) print /Courier findfont /Encoding get StandardEncoding eq =\n"
      "(A) print /ZEBOCourier findfont /Encoding get 65 get =\n"
      "(158) print /ZEBOCourier findfont /Encoding get 158 get =\n";
  std::string doc = Document({}, probe + Page(1, kPortrait, "", "", line) + "EndDoc\n");
  GsResult r = RunGs(doc);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_NE(r.output.find("basetrue"), std::string::npos) << "base font untouched\n" << r.output;
  EXPECT_NE(r.output.find("AA\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("158.notdef"), std::string::npos) << r.output;
  // The PC characters, 237 taken as o slash.
  std::string want =
      "\xc3\x87\xc3\xbc\xc3\xa9\xc3\xa2\xc3\xa4\xc3\xa0\xc3\xa5\xc3\xa7\xc3\xaa\xc3\xab\xc3\xa8"
      "\xc3\xaf\xc3\xae\xc3\xac\xc3\x84\xc3\x85\xc3\x89\xc3\xa6\xc3\x86\xc3\xb4\xc3\xb6\xc3\xb2"
      "\xc3\xbb\xc3\xb9\xc3\xbf\xc3\x96\xc3\x9c\xc2\xa2\xc2\xa3\xc2\xa5\xc6\x92\xc3\xa1\xc3\xad"
      "\xc3\xb3\xc3\xba\xc3\xb1\xc3\x91\xc2\xbf\xc2\xbd\xc2\xbc\xc2\xa1\xc2\xab\xc2\xbb\xc3\x9f"
      "\xc3\xb8\xc2\xb1\xc3\xb7\xc2\xb0";
  std::string text = GsText(doc);
  EXPECT_NE(text.find(want), std::string::npos) << text;
}

TEST(PrologTest, GaudyBannerVariants) {
  struct Case {
    bool swap, land, twoCol, box;
  } cases[] = {
      {false, false, false, false}, {true, false, false, true}, {false, false, true, true},
      {true, false, true, false},   {true, true, false, true},  {false, true, true, false},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.swap ? "swap " : "") + (c.land ? "landscape " : "") +
                       (c.twoCol ? "two-column " : "") + (c.box ? "box" : "");
    Opts o;
    o.gaudy = true;
    o.land = c.land;
    o.gaudyInit = std::string(c.twoCol ? "true" : "false") + (c.box ? " true" : " false");
    Geom g = c.land ? kLandscape : kPortrait;
    int top = c.land ? 11400 : 16120;
    g.theight = top - 720 - 480;
    std::string banner = "(A comment)(file.txt)[(1995/03/12)(09:54:56)](7) " +
                         std::string(c.swap ? "true " : "false ") + std::to_string(top) +
                         " Gaudy\n";
    std::string doc = Document(o, Page(1, g, "", banner, "") + "EndDoc\n");
    GsResult r = RunGs(doc);
    EXPECT_TRUE(r.ok) << what << "\n" << r.output;
    std::string text = GsText(doc);
    for (const char* s : {"A comment", "file.txt", "1995/03/12", "09:54:56", "7"})
      EXPECT_NE(text.find(s), std::string::npos) << what << ": " << s << "\n" << text;

    Gray img = Render(doc, 1, 144);
    ASSERT_FALSE(img.px.empty()) << what;
    auto at = [&](double x, double y) {
      double px, py;
      OnSheet(c.land, x, y, &px, &py);
      return img.At(px, py);
    };
    // The lightest pixel in a box: white only inside the outlined page
    // number, the date box's text being black on gray.
    auto lightest = [&](double x0, double y0, double x1, double y1) {
      int best = -1;
      for (double y = y0; y <= y1; y += 10)
        for (double x = x0; x <= x1; x += 10) best = std::max(best, at(x, y));
      return best;
    };
    const int left = g.left, right = g.left + g.pwidth - 1440;
    const bool pageLeft = c.swap && !c.land;
    EXPECT_NEAR(at(left + 60, top - 660), 179, 2) << what << ": left box gray";
    EXPECT_NEAR(at(right + 60, top - 660), 179, 2) << what << ": right box gray";
    EXPECT_EQ(lightest(left + 40, top - 680, left + 1400, top - 40) == 255, pageLeft)
        << what << ": page number on the left";
    EXPECT_EQ(lightest(right + 40, top - 680, right + 1400, top - 40) == 255, !pageLeft)
        << what << ": page number on the right";
    EXPECT_NEAR(at(left + 1500, top - 700), 240, 2) << what << ": file name box";
    EXPECT_EQ(at(left + 1500, top - 60), 255) << what << ": comment box";
    // Frame and column rule: a thin line is looked for across its course.
    auto vline = [&](double x, double y) {
      int best = 256;
      for (double dx = -60; dx <= 60; dx += 5) best = std::min(best, at(x + dx, y));
      return best == 0;
    };
    auto hline = [&](double x, double y) {
      int best = 256;
      for (double dy = -60; dy <= 60; dy += 5) best = std::min(best, at(x, y + dy));
      return best == 0;
    };
    const double mid = (top - 720 + g.botline) / 2.0;
    EXPECT_EQ(vline(left - 40, mid), c.box) << what << ": left frame";
    EXPECT_EQ(vline(left + g.pwidth + 40, mid), c.box) << what << ": right frame";
    EXPECT_EQ(hline(left + 2000, g.botline - 40), c.box) << what << ": frame foot";
    EXPECT_EQ(hline(left - 20, top - 720), c.box) << what << ": frame shoulder";
    EXPECT_EQ(vline(left + g.pwidth / 2.0, mid), c.twoCol) << what << ": rule";
    EXPECT_TRUE(hline(left + 3000, top)) << what << ": comment box outline";
  }
}

TEST(PrologTest, TimingReportsIntervals) {
  Opts o;
  o.timing = true;
  std::string pages = "(Start Page 1 of a.txt) prtime\n" +
                      Page(1, kPortrait, "", NormalBanner(1), "15600 (Hello)B\n") + "EndDoc\n";
  // With the printer's clock.
  GsResult r = RunGs(Document(o, pages));
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output.rfind("Start of ZEBO job.  Start Prolog : 0\n", 0), 0u) << r.output;
  for (const char* label : {"End of Prolog", "End of Setup", "Start Page 1 of a.txt",
                            "End of ZEBO job"}) {
    std::string v = After(r.output, std::string(label) + " :");
    EXPECT_EQ(v.size() - v.find(" sec elapsed"), 12u) << label << ": " << v;
    EXPECT_GE(atof(v.c_str()), 0) << label << ": " << v;
  }
  // With a clock that reads 1000, 1500, 4000, 4250, 5000 ms.
  std::string clock =
      "/ZEBOClock [1000 1500 4000 4250 5000] def /ZEBOTick 0 def\n"
      "/usertime { ZEBOClock ZEBOTick get userdict /ZEBOTick ZEBOTick 1 add put } def\n";
  r = RunGs(Document(o, pages, clock));
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_NE(r.output.find("Start of ZEBO job.  Start Prolog : 0\n"
                          "End of Prolog : 0.5 sec elapsed\n"
                          "End of Setup : 2.5 sec elapsed\n"
                          "Start Page 1 of a.txt : 0.25 sec elapsed\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("End of ZEBO job : 0.75 sec elapsed\n"), std::string::npos) << r.output;
}

// The writer puts the texts back to back, so each must end its last line;
// the notes of the .ps files are left out, and the error handler job has
// the password and the version in its slots.
TEST(PrologTest, TextsEndInLineFeedsWithoutNotesOrSlots) {
  const char* texts[] = {PSTiming, Prolog,        ReEncISO,         ReEncEuro,     Gaudy,
                         IBMPCFont, Error_Handler, GaudyCommentRuns, WatermarkRuns, Type3FontHead};
  for (const char* t : texts) {
    std::string text = t;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << text.substr(text.size() > 60 ? text.size() - 60 : 0);
    for (const char* note : {"\n%% ", "\n%%\n"}) EXPECT_EQ(("\n" + text).find(note), std::string::npos) << note;
  }
  std::string job = ErrorHandlerJob(6173);
  EXPECT_EQ(job.rfind("%!PS-Adobe-3.0 ExitServer\n", 0), 0u);
  EXPECT_NE(job.find("\n6173 { statusdict /checkpassword get exec } stopped\n"), std::string::npos);
  EXPECT_NE(job.find("\n6173 { serverdict /exitserver get exec } stopped {\n"), std::string::npos);
  EXPECT_NE(job.find("\n%%DocumentSuppliedResources: procset ZEBOErrorHandler " ZEBO_VERSION " 0\n"),
            std::string::npos);
  EXPECT_NE(job.find("\n%%BeginResource: procset ZEBOErrorHandler " ZEBO_VERSION " 0\n"), std::string::npos);
  EXPECT_EQ(job.find('@'), std::string::npos);
  EXPECT_EQ(job.size(), strlen(Error_Handler) - 2 * strlen("@password@") - 2 * strlen("@version@") +
                            2 * 4 + 2 * strlen(ZEBO_VERSION));
}

// The test printer's password is 6173 (tests/support/printer_prelude.ps).
TEST(PrologTest, ErrorHandlerWithWrongPasswordIsNotInstalled) {
  std::string doc = Document({}, Page(1, kPortrait, "", "", "15600 (Hello)B\n") + "EndDoc\n");
  GsResult r = RunGs(ErrorHandlerJob(1234) + doc);
  EXPECT_NE(r.output.find("ZEBO Extended Error Handler not installed - Bad Password!!!\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("installed.\n"), std::string::npos) << r.output;
  // Nothing is installed, and the document after it prints.
  EXPECT_EQ(r.pages, 1) << r.output;
}

TEST(PrologTest, ErrorHandlerReportsErrorsOfLaterDocuments) {
  std::string good = Document({}, Page(1, kPortrait, "", "", "15600 (Hello)B\n") + "EndDoc\n");
  // A document whose page meets an undefined name, with a few objects on the
  // operand stack.
  std::string bad = Document(
      {}, Page(1, kPortrait, "", "",
               "/foo 12 3.5 true (str) [1 /x {a b}] mark userdict null /add load\n"
               "15600 (Hello)Bogus\n") +
              "EndDoc\n");
  std::string job = ErrorHandlerJob(6173);
  GsResult r = RunGs(job + good + bad);
  EXPECT_NE(r.output.find("ZEBO Extended Error Handler %%[ exitserver: permanent state may be changed ]%%\ninstalled.\n"), std::string::npos)
      << r.output;
  // The good document's page and the error page.
  EXPECT_EQ(r.pages, 2) << r.output;
  EXPECT_NE(r.output.find("%%[ Error: undefined; OffendingCommand: Bogus ]%%\n"),
            std::string::npos)
      << r.output;
  std::vector<Box> b = Bboxes(job + good + bad);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NEAR(b[1].llx, 72, 2) << Show(b[1]);
  EXPECT_LE(b[1].ury, 731) << Show(b[1]);
  std::string text = GsText(job + good + bad);
  const char* lines[] = {"Error: undefined", "Offending Command: Bogus", "Stack:",
                         "(Hello)",          "15600",                    "--add--",
                         "-null-",           "-dictionary-",             "-mark-",
                         "[1 /x {a b }]",    "(str)",                    "true",
                         "3.5",              "12",                       "/foo"};
  size_t pos = 0;
  for (const char* l : lines) {
    size_t p = text.find(l, pos);
    EXPECT_NE(p, std::string::npos) << "in order: " << l << "\n" << text;
    if (p != std::string::npos) pos = p;
  }
  // Without the handler Ghostscript reports the error its own way.
  r = RunGs(good + bad);
  EXPECT_EQ(r.output.find("%%[ Error: "), std::string::npos) << r.output;
}

}  // namespace
