// The page structure that page tools rely on: for each layout, every page
// section is one sheet and prints on its own. psselect of one section, of
// the last and of all in reverse order prints exactly those sheets with the
// pixels they have in the whole document; psnup and psbook keep the sheet
// count they promise; ps2pdf gives the same pages on the right paper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsc.h"
#include "ghostscript.h"
#include "run.h"

namespace {

// Lines of different lengths, so that no two pages look alike even at a
// low resolution.
std::string Text(int lines, const std::string& tag) {
  std::string s;
  for (int i = 1; i <= lines; ++i)
    s += tag + " line " + std::to_string(i) + " " + std::string(i * 7 % 41, '=') + "\n";
  return s;
}

// Runs a psutils tool on in.ps in `dir`; its output document, or "" when
// it failed.
std::string PsUtil(const std::string& dir, const std::string& tool,
                   std::vector<std::string> args) {
  args.insert(args.begin(), "-q");
  args.push_back("in.ps");
  args.push_back("out.ps");
  RunResult r = RunProgram(ToolPath(tool), args, RunOptions().Cwd(dir));
  EXPECT_EQ(r.status, 0) << tool << ": " << r.err;
  return r.status == 0 ? ReadFileBytes(dir + "/out.ps") : "";
}

// "Pages:" and "Page size:" of pdfinfo, e.g. "3" and "595 x 842".
void PdfInfo(const std::string& pdf, std::string* pages, std::string* size) {
  RunResult r = RunProgram(ToolPath("pdfinfo"), {pdf});
  auto field = [&](const std::string& key) {
    size_t at = r.out.find("\n" + key);
    if (at == std::string::npos) return std::string();
    at = r.out.find_first_not_of(' ', at + key.size() + 1);
    return r.out.substr(at, r.out.find('\n', at) - at);
  };
  *pages = field("Pages:");
  *size = field("Page size:");
  size_t pts = size->find(" pts");
  if (pts != std::string::npos) size->resize(pts);
}

struct Layout {
  const char* name;
  std::vector<std::string> options;
  std::vector<int> files;  // lines of each input file
  const char* paper = "595 x 842";
  int copies = 1;
};

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

class Layouts : public ::testing::TestWithParam<Layout> {};

TEST_P(Layouts, EverySheetIsAPageSectionThatPrintsOnItsOwn) {
  const Layout& c = GetParam();
  WorkDir dir;
  std::vector<std::string> args = c.options;
  for (size_t f = 0; f < c.files.size(); ++f) {
    std::string name = "file" + std::to_string(f + 1) + ".txt";
    WriteFileBytes(dir.path + "/" + name, Text(c.files[f], "f" + std::to_string(f + 1)));
    args.push_back(name);
  }
  RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  DscDocument dsc = ParseDsc(r.out);
  ASSERT_EQ(DscFaults(dsc), "");
  const size_t n = dsc.pages.size();
  ASSERT_GE(n, 3u) << "a middle page, a last page and an order to reverse";

  WriteFileBytes(dir.path + "/in.ps", r.out);
  const std::string middle = std::to_string((n + 1) / 2);
  std::vector<std::string> jobs = {
      r.out,
      PsUtil(dir.path, "psselect", {"-p" + middle}),
      PsUtil(dir.path, "psselect", {"-p_1"}),
      PsUtil(dir.path, "psselect", {"-p_1-1"}),
      PsUtil(dir.path, "psnup", {"-2"}),
      PsUtil(dir.path, "psbook", {}),
  };
  GsRendered gs = GsRenderEach(jobs, 30, c.copies);
  ASSERT_TRUE(gs.ok) << gs.output.substr(0, 2000);
  ASSERT_EQ(gs.pages.size(), jobs.size()) << gs.output.substr(0, 2000);
  const std::vector<std::string>& whole = gs.pages[0];
  ASSERT_EQ(whole.size(), n * c.copies) << "%%Pages is the number of sheets printed";
  auto sheet = [&](size_t ordinal) {  // the images of one sheet in the whole document
    return std::vector<std::string>(whole.begin() + (ordinal - 1) * c.copies,
                                    whole.begin() + ordinal * c.copies);
  };
  EXPECT_TRUE(gs.pages[1] == sheet((n + 1) / 2)) << "psselect of the middle sheet";
  EXPECT_TRUE(gs.pages[2] == sheet(n)) << "psselect of the last sheet";
  std::vector<std::string> reversed;
  for (size_t k = n; k >= 1; --k)
    for (const std::string& image : sheet(k)) reversed.push_back(image);
  EXPECT_EQ(gs.pages[3].size(), reversed.size()) << "psselect in reverse order";
  EXPECT_TRUE(gs.pages[3] == reversed) << "psselect in reverse order";
  EXPECT_EQ(gs.pages[4].size(), (n + 1) / 2 * c.copies) << "psnup -2";
  EXPECT_EQ(gs.pages[5].size(), (n + 3) / 4 * 4 * c.copies) << "psbook";

  std::string pdf = dir.path + "/out.pdf", pages, size;
  ASSERT_TRUE(GsPdf(r.out, pdf));
  PdfInfo(pdf, &pages, &size);
  EXPECT_EQ(pages, std::to_string(n));
  EXPECT_EQ(size, c.paper);
}

// Inputs sized for three to six sheets.
const Layout kLayouts[] = {
    {"OneUp", {}, {250}},
    {"TwoColumns", {"-2c", "-lp30"}, {200}},
    {"TwoColumnsLandscape", {"-2cr", "-lp30"}, {200}},
    {"Landscape", {"-ro"}, {150}},
    {"TwoUp", {"-up2"}, {350}},
    {"FourUp", {"-up4", "-lp25"}, {300}},
    {"Duplex", {"-dp"}, {180}},  // three pages and the empty back side
    {"DuplexTumbleTwoUp", {"-dpt", "-up2"}, {350}},
    {"ReverseInMemoryTwoUp", {"-in", "-up2"}, {350}},
    {"ReverseFastFileTwoColumns", {"-inf", "-2c", "-lp30"}, {200}},
    {"ReverseSlowFileFourUp", {"-ino", "-up4", "-lp25"}, {300}},
    {"OddPages", {"-apo"}, {400}},
    {"PageRange", {"-pr2-4"}, {400}},
    {"Copies", {"-cp2"}, {180}, "595 x 842", 2},
    {"NoFlushTwoUpTwoFiles", {"-nf", "-up2"}, {180, 180}},  // a sheet across the files
    {"Gaudy", {"-ga"}, {180}},
    {"GaudyFirstPageTwoUp", {"-g1", "-up2"}, {350}},
    {"BoxTwoColumns", {"-bx", "-2c", "-lp30"}, {200}},
    {"Shade", {"-sh"}, {180}},
    {"Watermark", {"-wmDRAFT"}, {180}},
    {"ManualFeedFirstPageTwoUp", {"-mf1", "-up2"}, {350}},
    {"TwoFilesFourUp", {"-up4", "-lp25"}, {150, 150}},
    {"ThreeFilesDuplex", {"-dp"}, {60, 60, 60}},  // an empty back side after each
    {"Letter", {"-szlt", "-up2"}, {350}, "612 x 792"},
    // The error handler's job and the Ctrl-Ds ahead of the document and
    // after it, and the timing calls.
    {"ErrorHandlerControlDTiming", {"-eh", "-cd", "-pt"}, {180}},
};

INSTANTIATE_TEST_SUITE_P(Structure, Layouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
