// Where the printer puts the text: margins, the second column, swapped
// margins, the box and the shading on a swapped landscape page, and the
// slots of 2-up and 4-up sheets. Positions come from Ghostscript's bounding
// box of each printed page, in points from the lower left corner of the
// portrait sheet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

struct Box {
  double llx, lly, urx, ury;
};

std::vector<Box> Boxes(const std::string& document) {
  std::vector<Box> boxes;
  std::istringstream in(GsBbox(document));
  Box b;
  while (in >> b.llx >> b.lly >> b.urx >> b.ury) boxes.push_back(b);
  return boxes;
}

std::string Numbered(int lines) {
  std::string s;
  for (int i = 1; i <= lines; ++i) s += "Line " + std::to_string(i) + " of the text\n";
  return s;
}

// The document made of one file holding `text`, checked to run cleanly.
std::string Document(const std::vector<std::string>& options, const std::string& text) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", text);
  std::vector<std::string> args = options;
  args.push_back("in.txt");
  RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 0) << r.err;
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  return r.out;
}

// A4 is 592 by 842 points; the default margins are 36 left, 22 right, 36
// top and bottom.
TEST(PagePlacement, TextInsideTheMargins) {
  std::vector<Box> pages = Boxes(Document({"-foC"}, Numbered(150)));
  ASSERT_EQ(pages.size(), 3u);
  for (const Box& b : pages) {
    EXPECT_NEAR(b.llx, 36, 1) << "text starts at the left margin";
    EXPECT_LE(b.urx, 592 - 22);
    EXPECT_GE(b.lly, 36);
    EXPECT_LE(b.ury, 842 - 36);
  }
}

TEST(PagePlacement, SecondColumnStartsRightOfTheMiddle) {
  // Column 1 holds two empty lines, column 2 the text.
  std::vector<Box> pages = Boxes(Document({"-2c", "-lp2", "-nb", "-foC"}, "\n\nRIGHT\n"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].llx, 592 / 2 + 36, 1);
  EXPECT_GE(pages[0].ury, 842 - 36 - 10) << "at the top of the column";
}

TEST(PagePlacement, SwappedMarginsOnOddPages) {
  std::vector<Box> pages = Boxes(Document({"-smo", "-nb", "-foC"}, Numbered(150)));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NEAR(pages[0].llx, 22, 1);
  EXPECT_NEAR(pages[1].llx, 36, 1);
  EXPECT_NEAR(pages[2].llx, 22, 1);
}

// In landscape the page's top is the sheet's left edge: x on the sheet is
// 592 less the page's y. Swapped pages have the 22-point margin at the top
// and the 36-point one at the bottom.
TEST(PagePlacement, BoxAndShadingFrameTheTextOfSwappedLandscapePages) {
  std::vector<Box> framed = Boxes(Document({"-ro", "-smo", "-bx", "-sh", "-nb"}, Numbered(150)));
  std::vector<Box> text = Boxes(Document({"-ro", "-smo", "-nb"}, Numbered(150)));
  ASSERT_EQ(framed.size(), 3u);
  ASSERT_EQ(text.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_LE(framed[i].llx, text[i].llx);
    EXPECT_LE(framed[i].lly, text[i].lly);
    EXPECT_GE(framed[i].urx, text[i].urx);
    EXPECT_GE(framed[i].ury, text[i].ury);
    // The box: 2 points outside the text block, from the bottom line to a
    // line pitch above the first baseline.
    bool swapped = i % 2 == 0;
    EXPECT_NEAR(framed[i].llx, 592 - ((swapped ? 11200 : 10920) + 210) / 20.0 - 2, 0.5);
    EXPECT_NEAR(framed[i].urx, 592 - (swapped ? 36 : 22) + 2, 0.5);
    EXPECT_NEAR(framed[i].lly, 22 - 2, 0.5);
    EXPECT_NEAR(framed[i].ury, 842 - 22 + 2, 0.5);
    // The first line lies within a line pitch of the box's top.
    EXPECT_LT(text[i].llx - framed[i].llx, 10.5 + 2);
  }
}

// Two columns with swapped margins: both columns move with the margins, so
// the text, the boxes and the shading of both stay inside the paper and the
// frame of the page. Lines fill the column (56 characters of 4.2 points),
// the shading its full width, two full pages. A4 portrait: the column pair spans 534 points
// from the left margin, 36 points on unswapped pages and 22 on swapped ones;
// in landscape the swap exchanges top and bottom, and the pair spans the
// width between the 22-point margins, 22 to 820 points up the sheet.
TEST(PagePlacement, BothColumnsMoveWithSwappedMargins) {
  std::string text;
  for (int i = 0; i < 240; ++i) text += std::string(56, 'X') + "\n";
  struct {
    std::vector<std::string> options;
    bool landscape;
  } cases[] = {{{"-2c", "-smo"}, false}, {{"-2c", "-sme"}, false}, {{"-2cr", "-smo"}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"-bx", "-sh", "-nb", "-lp60"});
    std::vector<Box> pages = Boxes(Document(options, text));
    ASSERT_EQ(pages.size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(i + 1);
      bool swapped = (i % 2 == 0) == (c.options[1] == "-smo");
      const Box& b = pages[i];
      if (c.landscape) {
        EXPECT_NEAR(b.lly, 22 - 2, 0.5);
        EXPECT_NEAR(b.ury, 820 + 2, 0.5);
        EXPECT_GE(b.llx, 0);
        EXPECT_LE(b.urx, 592);
      } else {
        double left = swapped ? 22 : 36;
        EXPECT_NEAR(b.llx, left - 2, 0.5);
        EXPECT_NEAR(b.urx, left + 534 + 2, 0.5);
        EXPECT_GE(b.lly, 0);
        EXPECT_LE(b.ury, 842);
      }
    }
  }
}

// 2-up: the sheet is turned, page 1 in its lower half (the left half once
// the sheet is turned to read), page 2 in the upper half.
TEST(PagePlacement, TwoUpSlots) {
  std::vector<Box> sheets =
      Boxes(Document({"-up2", "-nb", "-foC"}, ReadFileBytes(FixturePath("document/five_pages.txt"))));
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_LT(sheets[0].lly, 421);
  EXPECT_GT(sheets[0].ury, 421);
  EXPECT_LT(sheets[2].ury, 421) << "page 5 alone, in the first slot";
  EXPECT_LT(sheets[2].urx, 100) << "turned: the text runs up the sheet";
}

// 4-up: pages 1 to 4 left to right, top to bottom; page 5 alone on the
// second sheet, top left.
TEST(PagePlacement, FourUpSlots) {
  std::vector<Box> sheets =
      Boxes(Document({"-up4", "-nb", "-foC"}, ReadFileBytes(FixturePath("document/five_pages.txt"))));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_LT(sheets[0].llx, 296);
  EXPECT_GT(sheets[0].urx, 296);
  EXPECT_LT(sheets[0].lly, 421);
  EXPECT_GT(sheets[0].ury, 421);
  EXPECT_LT(sheets[1].urx, 296);
  EXPECT_GT(sheets[1].lly, 421);
}

}  // namespace
