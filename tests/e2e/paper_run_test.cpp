// Papers on a printer: each size's request, media and bounding box, the
// page Ghostscript prints on and the PDF page ps2pdf makes, with the text
// inside the paper's margins, 1-up and 2-up; the system's paper and -sz
// agree; names that are no paper's are refused or warned of.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dsc.h"
#include "ghostscript.h"
#include "run.h"

namespace {

#ifdef ZEBO_HAVE_LIBPAPER
constexpr bool kLibpaper = true;
#else
constexpr bool kLibpaper = false;
#endif

// Short lines and one that wraps at the line limit, enough for two pages.
std::string Text() {
  std::string s;
  for (int i = 1; i <= 150; ++i) s += "line " + std::to_string(i) + "\n";
  return std::string(400, 'W') + "\n" + s;
}

// "Page size:" of pdfinfo without its unit, e.g. "595 x 842".
std::string PdfPageSize(const std::string& pdf) {
  RunResult r = RunProgram(ToolPath("pdfinfo"), {pdf});
  size_t at = r.out.find("\nPage size:");
  if (at == std::string::npos) return "(no page size) " + r.err;
  at = r.out.find_first_not_of(' ', at + 11);
  std::string size = r.out.substr(at, r.out.find(" pts", at) - at);
  return size;
}

// The union of the pages' mark boxes.
struct Box {
  double llx = 1e9, lly = 1e9, urx = -1e9, ury = -1e9;
};
Box MarksOf(const std::string& bboxes) {
  Box b;
  std::istringstream lines(bboxes);
  double a, c, d, e;
  while (lines >> a >> c >> d >> e) {
    b.llx = std::min(b.llx, a);
    b.lly = std::min(b.lly, c);
    b.urx = std::max(b.urx, d);
    b.ury = std::max(b.ury, e);
  }
  return b;
}

// The document without its creation date, which is the run's.
std::string Dated(std::string doc) {
  size_t at = doc.find("%%CreationDate:");
  if (at != std::string::npos) doc.erase(at, doc.find('\n', at) - at);
  return doc;
}

struct Size;
void PrintTo(const Size& s, std::ostream* os);

struct Size {
  const char* arg;  // the -sz value
  const char* keyword;
  const char* media;  // %%DocumentMedia's name
  int width, height;  // points
  bool table;  // one of zebo's own: there without libpaper
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.arg; }

class Papers : public testing::TestWithParam<Size> {};

TEST_P(Papers, RequestMediaBoxAndMarginsFollowTheSize) {
  const Size& c = GetParam();
  if (!c.table && !kLibpaper) GTEST_SKIP() << "built without libpaper";
  const std::string w = std::to_string(c.width), h = std::to_string(c.height);
  for (const char* up : {"-up-", "-up2"}) {
    SCOPED_TRACE(up);
    RunResult r = RunZebo({std::string("-sz") + c.arg, up, "-qut"}, RunOptions().StdinData(Text()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    DscDocument dsc = ParseDsc(r.out);
    EXPECT_EQ(DscFaults(dsc), "");
    EXPECT_EQ(dsc.header["BoundingBox"], "0 0 " + w + " " + h);
    EXPECT_EQ(dsc.header["DocumentMedia"], std::string(c.media) + " " + w + " " + h + " 0 () ()");
    EXPECT_NE(r.out.find(std::string("%%BeginFeature: *PageSize ") + c.keyword + "\n/setpagedevice where { pop 1 dict dup /PageSize [" +
                         w + " " + h + "] put setpagedevice } if\n"),
              std::string::npos);

    // The marks lie on the paper, within its margins (36 points left, top
    // and bottom, 22 right) 1-up; 2-up they are the scaled pages side by
    // side across the turned sheet.
    Box m = MarksOf(GsBbox(r.out));
    EXPECT_GE(m.llx, 0);
    EXPECT_GE(m.lly, 0);
    EXPECT_LE(m.urx, c.width);
    EXPECT_LE(m.ury, c.height);
    if (std::string(up) == "-up-") {
      EXPECT_NEAR(m.llx, 36, 2);
      EXPECT_NEAR(m.urx, c.width - 22, 10) << "the long line reaches the right margin";
      EXPECT_LE(m.ury, c.height - 36) << "the banner under the top margin";
      EXPECT_GT(m.ury, c.height - 36 - 6) << "the banner under the top margin";
      EXPECT_GE(m.lly, 36 - 2);
    } else if (c.width < c.height) {
      // (A paper wider than tall, libpaper's ledger, has its two pages
      // side by side across its short side, as the rule's small scale says.)
      EXPECT_GT(m.urx - m.llx, c.width * 0.6) << "the text is across the sheet";
      EXPECT_GT(m.ury - m.lly, c.height * 0.6) << "both pages";
    }

    WorkDir dir;
    std::string pdf = dir.path + "/out.pdf";
    ASSERT_TRUE(GsPdf(r.out, pdf));
    EXPECT_EQ(PdfPageSize(pdf), w + " x " + h);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Papers,
    testing::Values(Size{"A3", "A3", "a3", 842, 1191, false}, Size{"a5", "A5", "a5", 420, 595, false},
                    Size{"B4", "B4", "b4", 709, 1001, false}, Size{"b5", "B5", "b5", 499, 709, false},
                    Size{"letter", "Letter", "letter", 612, 792, true},
                    Size{"Legal", "Legal", "legal", 612, 1008, true},
                    Size{"tabloid", "Tabloid", "tabloid", 792, 1224, false},
                    Size{"ledger", "Ledger", "ledger", 1224, 792, false},
                    Size{"executive", "Executive", "executive", 522, 756, true},
                    Size{"statement", "Statement", "statement", 396, 612, false},
                    Size{"a4", "A4", "a4", 595, 842, true}, Size{"co", "Env10", "com10envelope", 297, 684, true}),
    [](const testing::TestParamInfo<Size>& p) { return std::string(p.param.arg); });

// The system's paper is the option's: the same document either way, and
// the codes take any case.
TEST(Papers, TheSystemsPaperAndTheOptionAgree) {
  const std::string text = Text();
  auto doc = [&](std::vector<std::string> args, const char* papersize) {
    args.push_back("-qut");
    RunResult r = RunZebo(args, RunOptions().StdinData(text).Env({std::string("PAPERSIZE=") + papersize}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return Dated(r.out);
  };
  if (kLibpaper) {
    const std::string a5 = doc({"-szA5"}, "a4");
    EXPECT_NE(a5.find("%%DocumentMedia: a5 420 595"), std::string::npos);
    EXPECT_EQ(doc({}, "a5"), a5);
    EXPECT_EQ(doc({}, "A5"), a5);
    EXPECT_EQ(doc({"-sza5"}, "letter"), a5);
  }
  EXPECT_EQ(doc({"-szA4"}, "letter"), doc({"-sza4"}, "letter"));
  EXPECT_EQ(doc({"-szLT"}, "a4"), doc({"-szlt"}, "a4"));
  EXPECT_EQ(doc({"-szletter"}, "a4"), doc({}, "letter"));
}

TEST(Papers, WhatIsNoPaperIsRefusedOrWarnedOf) {
  RunResult bad = RunZebo({"-szzork"}, RunOptions().StdinData("x\n"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err.rfind("ZEBO V8.10:No paper is called \"zork\" (", 0), 0u) << bad.err;
  if (kLibpaper) {
    RunResult large = RunZebo({"-szA0"}, RunOptions().StdinData("x\n"));
    EXPECT_EQ(large.status, 1);
    EXPECT_EQ(large.err.rfind("ZEBO V8.10:The paper \"A0\" is too large for zebo: 3276 points a side at most\n", 0), 0u)
        << large.err;
  }
  // The system's unknown paper: said once, and the document is on A4.
  RunResult warned = RunZebo({"-qut"}, RunOptions().StdinData("x\n").Env({"PAPERSIZE=zork"}));
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, "ZEBO V8.10:PAPERSIZE names the paper \"zork\", which zebo does not know: printing on A4\n");
  EXPECT_NE(warned.out.find("%%DocumentMedia: a4 595 842"), std::string::npos);
  RunResult named = RunZebo({"-szlt", "-qut"}, RunOptions().StdinData("x\n").Env({"PAPERSIZE=zork"}));
  EXPECT_EQ(named.err, "") << "-sz named the paper";
}

TEST(Papers, VersionSaysWhenTheBuildLacksLibpaper) {
  RunResult v = RunZebo({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out.find("built without libpaper") != std::string::npos, !kLibpaper) << v.out;
}

}  // namespace
