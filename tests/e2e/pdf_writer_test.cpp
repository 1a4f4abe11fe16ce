// The PDF that zebo writes itself (-pd, or an output named *.pdf): a valid
// file for qpdf, poppler and MuPDF, the pages of the PostScript document as
// Ghostscript renders them, the text back through pdftotext, the same bytes
// for the same run, and a refusal, with nothing written, of what the PDF
// writer does not draw yet.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "complex_text.h"
#include "ghostscript.h"
#include "run.h"

namespace {

std::vector<std::string> Split(const std::string& words) {
  std::vector<std::string> out;
  std::istringstream in(words);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Ends the test as skipped when a tool the checks need is missing.
void RequireTools() {
  RequireGs();
  for (const char* tool : {"qpdf", "pdfinfo", "pdftoppm", "pdftotext", "mutool"})
    if (ToolPath(tool) == tool) GTEST_SKIP() << tool << " is not installed";
}

// zebo's document of the fixture with the options, and -pd for a PDF.
RunResult Convert(const std::string& options, const std::string& fixture, bool pdf) {
  std::vector<std::string> args = Split(options);
  if (pdf) args.push_back("-pd");
  args.push_back(FixturePath(fixture));
  return RunZebo(args);
}

// What a tool says about the PDF file (its output and messages together).
RunResult Tool(const std::string& tool, std::vector<std::string> args) {
  return RunProgram(ToolPath(tool), args);
}

// MuPDF's messages apart from the page lines and its own build's note.
std::string MutoolComplaints(const std::string& said) {
  std::string out;
  std::istringstream in(said);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("page ", 0) != 0 && line.find("ICC support is not available") == std::string::npos)
      out += line + "\n";
  return out;
}

// Ghostscript's gray rendering of each page of the PDF file.
std::vector<GsGrayPage> RenderPdf(const std::string& pdf, int dpi) {
  WorkDir dir;
  RunResult r = Tool("gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pgmraw",
                            "-r" + std::to_string(dpi), "-sOutputFile=" + dir.path + "/p%d.pgm", pdf});
  std::vector<GsGrayPage> pages;
  if (r.status != 0) return pages;
  for (int n = 1; FileExists(dir.path + "/p" + std::to_string(n) + ".pgm"); ++n)
    pages.push_back(GsGrayOf(ReadFileBytes(dir.path + "/p" + std::to_string(n) + ".pgm")));
  return pages;
}

// Pixels whose gray levels differ by more than a quarter of the scale; -1
// when the pages differ in size.
long DifferingPixels(const GsGrayPage& a, const GsGrayPage& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  long n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    n += std::abs(static_cast<unsigned char>(a.pixels[i]) - static_cast<unsigned char>(b.pixels[i])) > 64;
  return n;
}

struct PdfCase {
  const char* options;
  const char* fixture;
  const char* size;  // pdfinfo's page size
};

// Option sets the PDF writer draws; each page is checked against the
// PostScript page it stands for.
const PdfCase kCases[] = {
    {"-foC", "pdfout/latin1.txt", "595 x 842 pts (A4)"},
    {"-foC -ro", "pdfout/latin1.txt", "595 x 842 pts (A4)"},
    {"-foH -ln", "matrix/plain.txt", "595 x 842 pts (A4)"},
    {"-foTR -szlt", "pdfout/latin1.txt", "612 x 792 pts (letter)"},
    {"-foC -pr2-3", "pdfout/latin1.txt", "595 x 842 pts (A4)"},
    {"-foC -2c", "matrix/longlines.txt", "595 x 842 pts (A4)"},
    {"-foC -2cr -nb", "matrix/tabs.txt", "595 x 842 pts (A4)"},
    {"-foC -mo2 -apo", "decorations/mail.txt", "595 x 842 pts (A4)"},
    {"-foC12 -mal100 -mat60", "matrix/formfeeds.txt", "595 x 842 pts (A4)"},
    {"-foC -bx", "pdfout/latin1.txt", "595 x 842 pts (A4)"},
    {"-foC -shs80l2 -bx", "pdfout/latin1.txt", "595 x 842 pts (A4)"},
    {"-foC -2c -sh -bx", "matrix/plain.txt", "595 x 842 pts (A4)"},
    {"-foH -ro -sh -bx -ln", "pdfout/latin1.txt", "595 x 842 pts (A4)"},
};

class PdfPages : public ::testing::TestWithParam<PdfCase> {};

TEST_P(PdfPages, ValidFileWithThePagesOfThePostScript) {
  RequireTools();
  if (testing::Test::IsSkipped()) return;
  {
    const PdfCase& c = GetParam();
    SCOPED_TRACE(c.options);
    RunResult ps = Convert(c.options, c.fixture, false), pdf = Convert(c.options, c.fixture, true);
    ASSERT_EQ(ps.status, 0) << ps.err;
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    ASSERT_EQ(pdf.out.compare(0, 9, "%PDF-1.4\n"), 0);
    WorkDir dir;
    const std::string file = dir.path + "/doc.pdf";
    WriteFileBytes(file, pdf.out);

    RunResult check = Tool("qpdf", {"--check", file});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
    EXPECT_EQ(check.err, "");

    std::vector<GsGrayPage> want;
    GsResult gs = RunGs(ps.out);
    ASSERT_TRUE(gs.ok) << gs.output;
    ASSERT_GT(gs.pages, 0);
    for (int p = 1; p <= gs.pages; ++p) want.push_back(GsGray(ps.out, p, 72));

    RunResult info = Tool("pdfinfo", {file});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, "");
    EXPECT_NE(info.out.find("Pages:           " + std::to_string(gs.pages) + "\n"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find(std::string("Page size:       ") + c.size), std::string::npos) << info.out;

    RunResult ppm = Tool("pdftoppm", {"-r", "20", "-gray", file, dir.path + "/pp"});
    EXPECT_EQ(ppm.status, 0);
    EXPECT_EQ(ppm.out + ppm.err, "");
    RunResult mu = Tool("mutool", {"draw", "-o", "/dev/null", file});
    EXPECT_EQ(mu.status, 0);
    EXPECT_EQ(MutoolComplaints(mu.out + mu.err), "");

    std::vector<GsGrayPage> got = RenderPdf(file, 72);
    ASSERT_EQ(got.size(), want.size());
    for (size_t p = 0; p < got.size(); ++p) {
      long differ = DifferingPixels(want[p], got[p]);
      // Rasterisation may move an edge; a misplaced line moves thousands.
      EXPECT_GE(differ, 0) << "page " << p + 1 << ": another size";
      EXPECT_LE(differ, static_cast<long>(want[p].pixels.size() / 1000)) << "page " << p + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Options, PdfPages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PdfCase>& param) {
                           std::string name;
                           for (const char* p = param.param.options; *p; ++p)
                             name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(PdfWriter, TextComesBackThroughPdftotext) {
  RequireTools();
  if (testing::Test::IsSkipped()) return;
  const std::string input = ReadFileBytes(FixturePath("pdfout/latin1.txt"));
  for (const char* options : {"-foC", "-foTR -szlt"}) {
    RunResult pdf = Convert(options, "pdfout/latin1.txt", true);
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    WorkDir dir;
    WriteFileBytes(dir.path + "/doc.pdf", pdf.out);
    RunResult text = Tool("pdftotext", {"-enc", "UTF-8", dir.path + "/doc.pdf", "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::istringstream lines(input);
    for (std::string line; std::getline(lines, line);)
      EXPECT_NE(text.out.find(Latin1ToUtf8(line)), std::string::npos) << options << ": " << line;
  }
}

TEST(PdfWriter, SameRunSameBytesAndTheRunsDate) {
  RunResult a = Convert("-foC -2c", "matrix/plain.txt", true);
  RunResult b = Convert("-foC -2c", "matrix/plain.txt", true);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // SOURCE_DATE_EPOCH=795002096 in the tests' environment.
  EXPECT_NE(a.out.find("/CreationDate (D:19950312095456Z)"), std::string::npos);
  EXPECT_NE(a.out.find("/Title ("), std::string::npos);
  RunResult later = RunZebo({"-foC", "-2c", "-pd", FixturePath("matrix/plain.txt")},
                            RunOptions().Env({"SOURCE_DATE_EPOCH=795002097"}));
  EXPECT_NE(later.out.find("/CreationDate (D:19950312095457Z)"), std::string::npos);
}

// An output named *.pdf is PDF, and the summary says so; -pd- undoes -pd
// but not the name.
TEST(PdfWriter, ChosenByTheOutputsName) {
  WorkDir dir;
  const std::string file = dir.path + "/notes.PDF";
  RunResult r = RunZebo({"-foC", "-of-", "-of" + file, FixturePath("matrix/plain.txt")},
                        RunOptions().MessagesTerminal());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(file).compare(0, 9, "%PDF-1.4\n"), 0);
  EXPECT_NE(r.err.find(file + " (PDF)\n"), std::string::npos) << r.err;
  RunResult ps = RunZebo({"-foC", "-pd", "-pd-", FixturePath("matrix/plain.txt")});
  EXPECT_EQ(ps.out.compare(0, 11, "%!PS-Adobe-"), 0);
  EXPECT_EQ(ps.err.find("(PDF)"), std::string::npos);
}

// What the writer does not draw yet stops the run at its start: the
// message names it, the status is 1, and no file is left.
TEST(PdfWriter, RefusesWhatItCannotDrawYet) {
  struct Refusal {
    const char* options;
    const char* says;
  };
  const Refusal refusals[] = {
      {"", "PDF output does not support the PC font yet: choose another font with -fo"},
      {"-foAGB", "PDF output does not support fonts other than Courier, Helvetica and Times yet"},
      {"-foC -ene", "PDF output does not support encodings other than ISO 8859-1 yet (-en)"},
      {"-foC -enu", "PDF output does not support encodings other than ISO 8859-1 yet (-en)"},
      {"-foC -up2", "PDF output does not support 2-up and 4-up pages yet (-up)"},
      {"-foC -ga", "PDF output does not support the gaudy banner yet"},
      {"-foC -wmDRAFT", "PDF output does not support the watermark yet (-wm)"},
      {"-foC -id", "PDF output does not support the identification tag yet (-id)"},
      {"-foC -mo1", "PDF output does not support man page mode yet (-mo)"},
      {"-foC -in", "PDF output does not support reverse order yet (-in)"},
      {"-foC -dp", "PDF output does not support duplex printing yet (-dp)"},
      {"-foC -cp2", "PDF output does not support copies yet (-cp)"},
      {"-foC -eh", "PDF output does not support PostScript job controls"},
  };
  for (const Refusal& c : refusals) {
    WorkDir dir;
    const std::string file = dir.path + "/out.pdf";
    std::vector<std::string> args = Split(c.options);
    args.insert(args.end(), {"-of-", "-of" + file, FixturePath("matrix/plain.txt")});
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 1) << c.options;
    EXPECT_NE(r.err.find(std::string("ZEBO V8.10:") + c.says), std::string::npos) << c.options << ": " << r.err;
    EXPECT_FALSE(FileExists(file)) << c.options;
    EXPECT_EQ(r.out, "") << c.options;
  }
  // A UTF-8 input found as such whose letters need fonts beyond the set.
  {
    WorkDir dir;
    RunResult r = RunZebo({"-foC", "-of-", "-of" + dir.path + "/out.pdf", FixturePath("unicode/russian.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ZEBO V8.10:PDF output does not support characters beyond ISO 8859-1 yet"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(FileExists(dir.path + "/out.pdf"));
  }
  // Right-to-left or shaped text is refused by its name.
  if (kHaveSystemFonts && !ComplexTextUnavailable()) {
    WorkDir dir;
    RunResult r = RunZebo({"-foC", "-of-", "-of" + dir.path + "/out.pdf", FixturePath("complex/hebrew.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ZEBO V8.10:PDF output does not support right-to-left or shaped text yet"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(FileExists(dir.path + "/out.pdf"));
  }
  // A PostScript input to copy unchanged ends the run when it is met.
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.ps", "%!PS\nshowpage\n");
  RunResult r = RunZebo({"-foC", "-dfo", "-of-", "-of" + dir.path + "/out.pdf",
                         FixturePath("matrix/plain.txt"), dir.path + "/in.ps"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("PDF output cannot copy the PostScript input"), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists(dir.path + "/out.pdf"));
}

}  // namespace
