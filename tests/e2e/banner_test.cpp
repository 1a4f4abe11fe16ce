// Banners in whole runs: the normal banner line, the gaudy banner in its
// page layouts, dates of files and of standard input, and "##id" in the
// user texts. Every document runs in Ghostscript.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// Runs of blanks taken as one, for comparing extracted text.
std::string Squeeze(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ' || (!r.empty() && r.back() != ' ' && r.back() != '\n')) r += c;
  return r;
}

// A directory holding listing.txt (120 numbered lines: two pages with any
// banner) last written on 7 March 1995 at 09:05:03 UTC; the runs have TZ=UTC.
struct ListingDir : WorkDir {
  ListingDir() {
    std::string text;
    for (int i = 1; i <= 120; ++i) text += "Line " + std::to_string(i) + " of the listing\n";
    WriteFileBytes(path + "/listing.txt", text);
    struct tm t = {};
    t.tm_year = 95;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    struct timeval times[2] = {{timegm(&t), 0}, {timegm(&t), 0}};
    EXPECT_EQ(utimes((path + "/listing.txt").c_str(), times), 0);
  }
};

struct Box {
  double llx = 0, lly = 0, urx = 0, ury = 0;
};

std::vector<Box> Boxes(const std::string& doc) {
  std::vector<Box> boxes;
  std::istringstream in(GsBbox(doc));
  Box b;
  while (in >> b.llx >> b.lly >> b.urx >> b.ury) boxes.push_back(b);
  return boxes;
}

// Gray level (0 black, 255 white) of a pixel of a page rendered at 72 dpi,
// addressed in points from the bottom left.
class Rendered {
 public:
  Rendered(const std::string& doc, int page) {
    GsGrayPage r = GsGray(doc, page, 72);
    w_ = r.width;
    h_ = r.height;
    px_ = r.pixels;
  }
  bool ok() const { return w_ > 0 && px_.size() >= static_cast<size_t>(w_) * h_; }
  int At(double x, double y) const {
    int c = static_cast<int>(x), r = h_ - 1 - static_cast<int>(y);
    if (!ok() || c < 0 || r < 0 || c >= w_ || r >= h_) return -1;
    return static_cast<unsigned char>(px_[static_cast<size_t>(r) * w_ + c]);
  }

 private:
  int w_ = 0, h_ = 0;
  std::string px_;
};

TEST(Banner, StandardInputShowsTheStartOfTheRun) {
  RunResult r = RunZebo({}, RunOptions().StdinData("hello\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nStartPage\n2 F\n15920 (stdin               1995/03/12   09:54:56   "
                       "Page: 1)B\n0 F\n15600 (hello)B\n"),
            std::string::npos);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_NE(Squeeze(GsText(r.out)).find("stdin 1995/03/12 09:54:56 Page: 1"), std::string::npos);
}

TEST(Banner, FileDateInTheThreeFormats) {
  ListingDir dir;
  struct {
    const char* option;
    const char* date;
  } cases[] = {{"-dt1", "1995/03/07"}, {"-dt2", "03/07/95"}, {"-dt3", "07/03/95"}, {"-dt-", "1995/03/07"}};
  for (const auto& c : cases) {
    RunResult r = RunZebo({c.option, "listing.txt"}, RunOptions().Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string line = std::string("15920 (listing.txt               ") + c.date +
                       "   09:05:03   Page: ";
    EXPECT_NE(r.out.find(line + "1)B\n"), std::string::npos) << c.option;
    EXPECT_NE(r.out.find(line + "2)B\n"), std::string::npos) << c.option;
    EXPECT_TRUE(RunGs(r.out).ok) << c.option;
  }
}

TEST(Banner, NoBannerNoText) {
  ListingDir dir;
  RunResult r = RunZebo({"-nb", "listing.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("2 F\n"), std::string::npos);
  EXPECT_EQ(r.out.find("   Page: "), std::string::npos);
  EXPECT_NE(r.out.find("StartPage\n0 F\n15920 (Line 1 of the listing)B\n"), std::string::npos)
      << "the text starts where the banner line would be";
  EXPECT_TRUE(RunGs(r.out).ok);
}

TEST(Banner, ReplacementNameAndWatermarkGetTheIdentification) {
  ListingDir dir;
  RunResult r =
      RunZebo({"-fnReport (\"##id\")", "-wmDraft ##id", "listing.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("15920 (Report \\(tester@testhost\\)       Page: 2)B\n"), std::string::npos);
  EXPECT_NE(r.out.find("/BackText (Draft tester@testhost) def"), std::string::npos);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 2);
  EXPECT_NE(Squeeze(GsText(r.out)).find("Report (tester@testhost) Page: 1"), std::string::npos);
}

// A path of 130 characters to an empty file, last written on 7 March 1995
// at 09:05:03 UTC: its one page holds only the banner.
const std::string kLongPath =
    "projects/2026/quarterly-report/finance-and-accounting/regional-offices/"
    "north-east-region/drafts/final/2026/summary-of-the-year.txt";

struct LongPathDir : WorkDir {
  LongPathDir() {
    std::string file = path + "/" + kLongPath;
    std::string mkdir = "mkdir -p '" + file.substr(0, file.rfind('/')) + "'";
    EXPECT_EQ(system(mkdir.c_str()), 0);
    WriteFileBytes(file, "");
    struct timeval times[2] = {{794567103, 0}, {794567103, 0}};
    EXPECT_EQ(utimes(file.c_str(), times), 0);
  }
};

// A name too long for the banner is shortened to the room it has: "..." and
// the end of the name, so that the date, the time and the page number print
// inside the text width (A4: 36 to 570 points, in landscape 22 to 820 up
// the sheet), with less than a character to spare. The room is measured in
// the banner font's own widths: Courier-Bold, Times-Bold, Helvetica-Bold.
TEST(Banner, LongNameKeepsItsEndAndTheDatePrints) {
  LongPathDir dir;
  struct {
    std::vector<std::string> options;
    bool landscape;
    const char* fields;  // what must follow the end of the name
  } cases[] = {
      {{}, false, "               1995/03/07   09:05:03   Page: 1)B"},
      {{"-foTR"}, false, "               1995/03/07   09:05:03   Page: 1)B"},
      {{"-foH", "-ro"}, true, "               1995/03/07   09:05:03   Page: 1)B"},
      {{"-fn" + std::string(120, 'n') + ".txt"}, false, "       Page: 1)B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "Courier-Bold" : c.options[0].substr(0, 8));
    std::vector<std::string> args = c.options;
    args.push_back(kLongPath);
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string end = c.fields[7] == 'P' ? "nnnnnnn.txt" : "summary-of-the-year.txt";
    size_t line = r.out.find(" (...");
    ASSERT_NE(line, std::string::npos) << r.out.substr(r.out.find("2 F\n"), 300);
    size_t fields = r.out.find(end + c.fields, line);
    EXPECT_NE(fields, std::string::npos) << r.out.substr(line, 200);
    EXPECT_EQ(r.out.find('\n', line), fields + end.size() + strlen(c.fields) - 1 + 1);
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    std::vector<Box> page = Boxes(r.out);
    ASSERT_EQ(page.size(), 1u);
    double right = c.landscape ? page[0].ury : page[0].urx;
    double left = c.landscape ? page[0].lly : page[0].llx;
    double margin = c.landscape ? 22 : 36, width = c.landscape ? 798 : 534;
    EXPECT_GE(left, margin - 0.5);
    EXPECT_LE(right, margin + width + 0.5);
    EXPECT_GT(right, margin + width - 10) << "shortened to the room, not more";
    EXPECT_NE(Squeeze(GsText(r.out)).find("Page: 1"), std::string::npos);
  }
}

// On an envelope in portrait the date, the time and the page number alone
// are wider than the text: the name goes, and the blanks between the fields
// shrink until the line fits inside the right margin (22 points). A name in
// another script, whose banner is written in runs of fonts, goes the same way.
TEST(Banner, DateTimeAndPageFitAnEnvelope) {
  ListingDir dir;
  ASSERT_EQ(link((dir.path + "/listing.txt").c_str(), (dir.path + "/Страница.txt").c_str()), 0);
  struct {
    std::vector<std::string> args;
    double paper_width;
  } cases[] = {{{"-szco", "listing.txt"}, 297},
               {{"-szmo", "listing.txt"}, 279},
               {{"-szd1", "listing.txt"}, 312},
               {{"-szco", "-enu", "Страница.txt"}, 297}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "-lp3");
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    size_t line = r.out.find(" (...");
    ASSERT_NE(line, std::string::npos) << r.out.substr(r.out.find("2 F\n"), 300);
    EXPECT_NE(r.out.find(" 1995/03/07   09:05:03   Page: 1)B\n", line), std::string::npos)
        << r.out.substr(line, 100);
    std::vector<Box> pages = Boxes(r.out);
    ASSERT_GE(pages.size(), 1u);
    EXPECT_LE(pages[0].urx, c.paper_width - 22 + 0.5);
    EXPECT_NE(Squeeze(GsText(r.out)).find("1995/03/07 09:05:03 Page: 1"), std::string::npos);
  }
}

// The gaudy banner fits its boxes with the name's own font (Times-Roman)
// in PostScript: the long name keeps its end behind "..."; a comment too
// wide for its box and a page number too wide for its box are made smaller.
// Nothing prints outside the banner's width.
TEST(GaudyBannerPlace, LongNameAndPageNumberStayInTheirBoxes) {
  LongPathDir dir;
  RunResult r = RunZebo({"-ga" + std::string(120, 'c'), kLongPath}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  std::vector<Box> page = Boxes(r.out);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_NEAR(page[0].llx, 35.9, 0.2);
  EXPECT_NEAR(page[0].urx, 570.1, 0.2);
  std::string text = GsText(r.out);
  size_t name = text.find("...");
  ASSERT_NE(name, std::string::npos) << text;
  EXPECT_LT(text.find("/2026/summary-of-the-year.txt", name), text.find('\n', name)) << text;
  EXPECT_EQ(text.find("projects/"), std::string::npos) << text;
  EXPECT_NE(text.find("1995/03/07"), std::string::npos) << text;

  // Page 100,000 of a file of one-line pages.
  std::string lines;
  for (int i = 1; i <= 100000; ++i) lines += "x\n";
  WriteFileBytes(dir.path + "/many.txt", lines);
  r = RunZebo({"-ga", "-lp1", "-pr100000", "many.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(100000) false 16120 Gaudy"), std::string::npos);
  page = Boxes(r.out);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_NEAR(page[0].urx, 570.1, 0.2) << "the page number inside its box";
}

// The gaudy banner in its layouts. Every document runs; the Gaudy calls and
// what Ghostscript finds on the pages are checked.
struct GaudyCase {
  const char* name;
  std::vector<std::string> args;  // before the file names
  int files;                      // listing.txt given this many times
  int pages;
  std::vector<std::string> calls;  // the Gaudy calls, page number to the end
  const char* init;                // the GaudyInit line
  std::vector<std::string> texts;  // found by the text extraction
};
void PrintTo(const GaudyCase& c, std::ostream* os) { *os << c.name; }

const std::string kOperands = "(listing.txt)[(1995/03/07)(09:05:03)](";

class GaudyBanner : public ::testing::TestWithParam<GaudyCase> {};

TEST_P(GaudyBanner, DrawsOnTheChosenPages) {
  const GaudyCase& c = GetParam();
  ListingDir dir;
  std::vector<std::string> args = c.args;
  for (int i = 0; i < c.files; ++i) args.push_back("listing.txt");
  RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> calls;
  for (size_t p = r.out.find(kOperands); p != std::string::npos; p = r.out.find(kOperands, p + 1)) {
    size_t end = r.out.find('\n', p);
    calls.push_back(r.out.substr(p + kOperands.size(), end - p - kOperands.size()));
  }
  EXPECT_EQ(calls, c.calls);
  EXPECT_NE(r.out.find(std::string("\n") + c.init + "\n"), std::string::npos) << c.init;
  EXPECT_EQ(r.out.find("\nBoxPage\n"), std::string::npos) << "the banner draws the frame";
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, c.pages);
  std::string text = GsText(r.out);
  for (const auto& t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, GaudyBanner,
    ::testing::Values(
        GaudyCase{"every_page", {"-gaListing for ##id"}, 1, 2,
                  {"1) false 16120 Gaudy", "2) false 16120 Gaudy"}, "false false GaudyInit",
                  {"Listing for tester@testhost", "listing.txt", "1995/03/07", "09:05:03"}},
        GaudyCase{"without_comment", {"-ga"}, 1, 2,
                  {"1) false 16120 Gaudy", "2) false 16120 Gaudy"}, "false false GaudyInit",
                  {"listing.txt"}},
        GaudyCase{"first_page_of_each_file", {"-g1First pages"}, 2, 4,
                  {"1) false 16120 Gaudy", "1) false 16120 Gaudy"}, "false false GaudyInit",
                  {"First pages"}},
        GaudyCase{"swapped_on_even_pages", {"-gaswap", "-sme"}, 1, 2,
                  {"1) false 16120 Gaudy", "2) true 16120 Gaudy"}, "false false GaudyInit", {"swap"}},
        // Landscape: top 720, bottom 440; the swapped page's banner moves up by 280.
        GaudyCase{"landscape_swapped", {"-galand", "-ro", "-sme"}, 1, 3,
                  {"1) false 11120 Gaudy", "2) true 11400 Gaudy", "3) false 11120 Gaudy"},
                  "false false GaudyInit",
                  {"land"}},
        GaudyCase{"two_columns", {"-gatwo", "-2c"}, 1, 1, {"1) false 16120 Gaudy"},
                  "true false GaudyInit", {"two"}},
        GaudyCase{"box", {"-gabox", "-bx"}, 1, 2,
                  {"1) false 16120 Gaudy", "2) false 16120 Gaudy"}, "false true GaudyInit",
                  {"box"}},
        GaudyCase{"box_and_two_columns", {"-gaboth", "-bx", "-2c"}, 1, 1,
                  {"1) false 16120 Gaudy"}, "true true GaudyInit", {"both"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(GaudyBannerPlace, TopEdgeAtTheTopMargin) {
  // Portrait: the banner's top edge is the top margin (36 points below the
  // paper's top edge), its left edge the text's left margin; the outline is
  // 0.2 points wide. With the box the frame reaches 2 points further out.
  ListingDir dir;
  RunResult plain = RunZebo({"-ga", "listing.txt"}, RunOptions().Cwd(dir.path));
  RunResult box = RunZebo({"-ga", "-bx", "listing.txt"}, RunOptions().Cwd(dir.path));
  std::vector<Box> p = Boxes(plain.out), b = Boxes(box.out);
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NEAR(p[0].ury, 806.1, 0.2);
  EXPECT_NEAR(p[0].llx, 35.9, 0.2);
  EXPECT_NEAR(p[0].urx, 570.1, 0.2) << "right edge at the right margin";
  EXPECT_NEAR(b[0].llx, 33.9, 0.2);
  EXPECT_NEAR(b[0].lly, 33.9, 0.2) << "frame 2 points below the bottom line";
  EXPECT_NEAR(b[0].urx, 572.1, 0.2);
  EXPECT_NEAR(b[1].ury, 806.1, 0.2);

  // Landscape: the page is turned, so the banner's top edge is the sheet's
  // left side: 36 points in, and 22 on the swapped page.
  RunResult land = RunZebo({"-ga", "-ro", "-sme", "listing.txt"}, RunOptions().Cwd(dir.path));
  std::vector<Box> l = Boxes(land.out);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_NEAR(l[0].llx, 35.9, 0.2);
  EXPECT_NEAR(l[1].llx, 21.9, 0.2);
}

TEST(GaudyBannerPlace, ColumnRuleRunsDownTheMiddle) {
  // Two columns on A4 portrait: the rule stands at 36 + 534/2 = 303 points,
  // between the columns, from the bottom line up to the banner.
  ListingDir dir;
  RunResult two = RunZebo({"-ga", "-2c", "listing.txt"}, RunOptions().Cwd(dir.path));
  RunResult one = RunZebo({"-ga", "listing.txt"}, RunOptions().Cwd(dir.path));
  Rendered r2(two.out, 1), r1(one.out, 1);
  ASSERT_TRUE(r2.ok());
  ASSERT_TRUE(r1.ok());
  for (double y : {40.0, 200.0, 500.0, 765.0}) {
    EXPECT_LT(r2.At(303.2, y), 128) << y;
    EXPECT_EQ(r2.At(300, y), 255) << y;
  }
  EXPECT_EQ(r2.At(303.2, 34), 255) << "the rule ends at the bottom line";
  EXPECT_EQ(r1.At(303.2, 40), 255) << "one column: no rule";
}

// The gaudy banner needs a text width beyond its two corner boxes (an inch
// each) and its boxes' insets (2 points each side): 2960 in 1/20 point. A
// layout that leaves less is refused before anything is written, whatever
// else would fit; one just wide enough, or the same margins without the
// gaudy banner, prints. The refused ones are the worst cases a random
// campaign of option sets found (scripts/layout-campaign): documents that
// Ghostscript once rejected with /undefinedresult in --div--.
TEST(GaudyBanner, LayoutWithoutRoomForItIsRefused) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/a.txt", "text\n");
  struct Case {
    std::vector<std::string> options;
    long width;  // the text width the message names; 0: the job prints
  } cases[] = {
      {{"-ga", "-mal450"}, 2400},
      {{"-ga", "-szmo", "-mal130"}, 2540},
      {{"-g1", "-mal422"}, 2960},  // exactly the corners and insets
      {{"-gaA comment", "-mar533", "-ln8", "-foS29.3", "-shl3"}, 460},
      {{"-ga", "-up2", "-mal476", "-mar58", "-lp100", "-mab19", "-mo1"}, 1160},
      {{"-g1", "-mal421"}, 0},
      {{"-ga", "-mal450", "-nb"}, 0},
      {{"-ga", "-2c", "-mal100", "-mar100"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("a.txt");
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    SCOPED_TRACE(args[0] + " " + args[1]);
    if (c.width) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find("ZEBO V8.10:Margins leave no room for the gaudy banner (text width " +
                           std::to_string(c.width) + ", the banner needs more than 2960).\n"),
                std::string::npos)
          << r.err;
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(gs.pages, 1);
  }
}

}  // namespace
