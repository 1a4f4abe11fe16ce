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

#include "ghostscript.h"
#include "font_subset.h"
#include "pdf_checks.h"
#include "printer_font_files.h"
#include "run.h"
#include "texts.h"

namespace {

std::vector<std::string> Split(const std::string& words) {
  std::vector<std::string> out;
  std::istringstream in(words);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Ends the test as skipped when the printer font that -fo names in the
// options is one PDF embeds and this build or system cannot.
void RequireEmbedded(const std::string& options) {
  for (const std::string& o : Split(options)) {
    if (o.rfind("-fo", 0) != 0) continue;
    std::string code = o.substr(3);
    while (!code.empty() && isdigit(static_cast<unsigned char>(code.back()))) code.pop_back();
    for (const FontEntry& f : FontList) {
      std::string file, why;
      if (code != f.FontIndex || !PrinterFontClone(f.FontName)) continue;
      if (!kHaveFontSubsets) GTEST_SKIP() << FontSubsetsVersion();
      if (!FindPrinterFontFile(f.FontName, &file, &why)) GTEST_SKIP() << why;
    }
  }
}

// zebo's document of the fixtures (one or more, blank-separated) with the
// options, and -pd for a PDF.
RunResult Convert(const std::string& options, const std::string& fixtures, bool pdf) {
  std::vector<std::string> args = Split(options);
  if (pdf) args.push_back("-pd");
  for (const std::string& f : Split(fixtures)) args.push_back(FixturePath(f));
  return RunZebo(args);
}

// What a tool says about the PDF file (its output and messages together).
RunResult Tool(const std::string& tool, std::vector<std::string> args) {
  return RunProgram(ToolPath(tool), args);
}

// poppler's gray rendering of each page of the PDF file at `dpi`.
std::vector<GsGrayPage> PopplerPages(const std::string& pdf, int pages, int dpi) {
  WorkDir dir;
  std::vector<GsGrayPage> out;
  RunResult r = Tool("pdftoppm", {"-r", std::to_string(dpi), "-gray", pdf, dir.path + "/p"});
  if (r.status != 0 || !r.err.empty()) return out;
  // pdftoppm pads the page numbers to the width of the last one.
  const int width = static_cast<int>(std::to_string(pages).size());
  for (int n = 1; n <= pages; ++n) {
    char name[32];
    snprintf(name, sizeof name, "/p-%0*d.pgm", width, n);
    out.push_back(GsGrayOf(ReadFileBytes(dir.path + name)));
  }
  return out;
}

// Blocks of 6 by 6 pixels whose mean gray levels differ by more than 48 of
// 255, over the area both pages cover (the two round the page's size to a
// pixel differently); -1 when one page is empty or the sizes differ by
// more than a pixel. Two rasterisers draw an edge or a thin line a pixel
// apart and a stem lighter or darker, which a block's mean evens out; a
// glyph missing or out of place changes its blocks by far more.
long DifferingBlocks(const GsGrayPage& a, const GsGrayPage& b) {
  if (a.pixels.empty() || b.pixels.empty() || std::abs(a.width - b.width) > 1 ||
      std::abs(a.height - b.height) > 1)
    return -1;
  const int w = std::min(a.width, b.width), h = std::min(a.height, b.height), n = 6;
  long differ = 0;
  for (int by = 0; by + n <= h; by += n)
    for (int bx = 0; bx + n <= w; bx += n) {
      long sa = 0, sb = 0;
      for (int y = by; y < by + n; ++y)
        for (int x = bx; x < bx + n; ++x) {
          sa += static_cast<unsigned char>(a.pixels[static_cast<size_t>(y) * a.width + x]);
          sb += static_cast<unsigned char>(b.pixels[static_cast<size_t>(y) * b.width + x]);
        }
      differ += std::abs(sa - sb) > 48 * n * n;
    }
  return differ;
}

// Pixels of a whose gray level differs by more than `levels` from b's
// pixel there, or with near: from each of b's pixels round it too (a glyph
// placed a pixel apart is forgiven); -1 when the pages differ in size.
long PixelsApart(const GsGrayPage& a, const GsGrayPage& b, int levels, bool near) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  auto at = [](const GsGrayPage& p, int x, int y) {
    return static_cast<int>(static_cast<unsigned char>(p.pixels[static_cast<size_t>(y) * p.width + x]));
  };
  long n = 0;
  const int r = near ? 1 : 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      bool apart = true;
      for (int dy = -r; dy <= r && apart; ++dy)
        for (int dx = -r; dx <= r && apart; ++dx) {
          const int yy = y + dy, xx = x + dx;
          if (yy >= 0 && yy < a.height && xx >= 0 && xx < a.width)
            apart = std::abs(at(a, x, y) - at(b, xx, yy)) > levels;
        }
      n += apart;
    }
  return n;
}

struct PdfCase {
  const char* options;
  const char* fixture;
  const char* size;  // pdfinfo's page size
  int copies = 1;    // pages the PostScript prints of each
  int fine = 100;    // the resolution of the check with one rasteriser
};

const char* const kA4 = "595 x 842 pts (A4)";

// Option sets the PDF writer draws; each page is checked against the
// PostScript page it stands for.
const PdfCase kCases[] = {
    {"", "matrix/plain.txt", kA4},
    {"-nb", "pdftext/cp437.txt", kA4, 1, 300},
    {"-2c", "matrix/longlines.txt", kA4},
    {"-2cr -nb", "matrix/tabs.txt", kA4},
    {"-up2", "matrix/plain.txt", kA4},
    {"-up4 -bx", "pcfont/boxes.txt", kA4},
    {"-up2 -ro -2c", "matrix/plain.txt", kA4},
    {"-up4 -ro -in", "matrix/plain.txt", kA4},
    {"-ro", "pcfont/boxes.txt", kA4},
    {"-dk -ro", "pcfont/boxes.txt", kA4},
    {"-ga", "matrix/plain.txt", kA4},
    {"-g1 -2c -bx", "matrix/plain.txt", kA4},
    {"-ga -ro -pn", "matrix/plain.txt", kA4},
    {"-wmDRAFT -sh -bx", "matrix/plain.txt", kA4},
    {"-ro -wmSECRET -id", "matrix/plain.txt", kA4},
    {"-ln", "matrix/plain.txt", kA4},
    {"-foC -mo1", "decorations/tidyup.man", kA4, 1, 300},
    {"-foC -mo2 -apo", "decorations/mail.txt", kA4},
    {"-dp", "matrix/plain.txt", kA4},
    {"-in", "matrix/plain.txt", kA4},
    // Sheets and back sides that go on from one file to the next.
    {"-up2 -in -dp -nf", "matrix/plain.txt sample.txt matrix/formfeeds.txt", kA4},
    {"-cp2", "matrix/formfeeds.txt", kA4, 2},
    {"-apo -pr2-5", "matrix/formfeeds.txt", kA4},
    {"-foC -wwm", "matrix/longlines.txt", kA4},
    {"-foC -ene", "pdftext/cp437.txt", kA4},
    {"-foH -ln", "matrix/plain.txt", kA4},
    {"-foTR -szlt", "pdfout/latin1.txt", "612 x 792 pts (letter)"},
    {"-foC12 -mal100 -mat60", "matrix/formfeeds.txt", kA4},
    {"-foC -shs80l2 -bx", "pdfout/latin1.txt", kA4},
    {"-foC -2c -sh -bx", "matrix/plain.txt", kA4},
    {"-foH -ro -sh -bx -ln", "pdfout/latin1.txt", kA4},
    // The printer fonts embedded from their clones, in both 8-bit sets,
    // with their bold faces in the banner.
    {"-foPR", "pdfout/latin1.txt", kA4},
    {"-foAGB -ln", "pdfout/latin1.txt", kA4},
    {"-foBLI -2c", "matrix/plain.txt", kA4},
    {"-foBD -mo2 -apo", "decorations/mail.txt", kA4},
    {"-foHNB -up2", "pdfout/latin1.txt", kA4},
    {"-foNCSBI14", "pdfout/latin1.txt", kA4},
    {"-foNCSR -ene", "pdftext/cp437.txt", kA4},
    {"-foZCMI16", "pdfout/latin1.txt", kA4},
    {"-foS", "pdfout/latin1.txt", kA4},
    {"-foZD", "matrix/plain.txt", kA4},
};

class PdfPages : public ::testing::TestWithParam<PdfCase> {};

TEST_P(PdfPages, ValidFileWithThePagesOfThePostScript) {
  RequirePdfTools();
  if (testing::Test::IsSkipped()) return;
  const PdfCase& c = GetParam();
  RequireEmbedded(c.options);
  if (testing::Test::IsSkipped()) return;
  SCOPED_TRACE(c.options);
  RunResult ps = Convert(c.options, c.fixture, false), pdf = Convert(c.options, c.fixture, true);
  ASSERT_EQ(ps.status, 0) << ps.err;
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  ASSERT_EQ(pdf.out.compare(0, 9, "%PDF-1.4\n"), 0);
  WorkDir dir;
  const std::string file = dir.path + "/doc.pdf";
  WriteFileBytes(file, pdf.out);

  EXPECT_EQ(PdfComplaints(file), "");

  std::vector<GsGrayPage> want = GsPages(ps.out, 100, true);
  ASSERT_GT(want.size(), 0u);
  ASSERT_EQ(want.size() % static_cast<size_t>(c.copies), 0u);
  const int pages = static_cast<int>(want.size()) / c.copies;

  RunResult info = Tool("pdfinfo", {file});
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.err, "");
  EXPECT_NE(info.out.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find(std::string("Page size:       ") + c.size), std::string::npos) << info.out;

  // Each page at 100 dpi is the PostScript's.
  std::vector<GsGrayPage> got = PopplerPages(file, pages, 100);
  ASSERT_EQ(got.size(), static_cast<size_t>(pages));
  for (int p = 0; p < pages; ++p) {
    long differ = DifferingBlocks(want[static_cast<size_t>(p * c.copies)], got[static_cast<size_t>(p)]);
    EXPECT_GE(differ, 0) << "page " << p + 1 << ": another size, or not rendered";
    EXPECT_LE(differ, 2) << "page " << p + 1;
  }
  // One rasteriser for both, which draws the same marks alike: a light
  // gray out of place, or a glyph more than a pixel away, shows here.
  std::vector<GsGrayPage> sharp = GsPages(ps.out, c.fine, false), same = GsPages(pdf.out, c.fine, false);
  ASSERT_EQ(same.size(), static_cast<size_t>(pages));
  for (int p = 0; p < pages; ++p) {
    const GsGrayPage& a = sharp[static_cast<size_t>(p * c.copies)];
    const GsGrayPage& b = same[static_cast<size_t>(p)];
    const long size = static_cast<long>(a.pixels.size()), gray = PixelsApart(a, b, 8, false),
               moved = PixelsApart(a, b, 64, true);
    EXPECT_TRUE(gray >= 0 && gray * 500 <= size) << "page " << p + 1 << ": " << gray << " pixels differ";
    EXPECT_TRUE(moved >= 0 && moved * 100000 <= size) << "page " << p + 1 << ": " << moved << " pixels moved";
  }
}

INSTANTIATE_TEST_SUITE_P(Options, PdfPages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PdfCase>& param) {
                           std::string name;
                           for (const char* p = param.param.options; *p; ++p)
                             name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name.empty() ? std::string("defaults") : name;
                         });

TEST(PdfWriter, TextComesBackThroughPdftotext) {
  RequirePdfTools();
  if (testing::Test::IsSkipped()) return;
  const std::string input = ReadFileBytes(FixturePath("pdfout/latin1.txt"));
  for (const char* options : {"-foC", "-foTR -szlt", "-foPR", "-foAGDO", "-foZCMI", "-foS"}) {
    RequireEmbedded(options);
    if (testing::Test::IsSkipped()) return;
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

// Man page bold and underline come back as the letters they strike over,
// each once, in Courier and in the PC font (whose backspace has a glyph).
TEST(PdfWriter, ManPageTextComesBackOnce) {
  RequirePdfTools();
  if (testing::Test::IsSkipped()) return;
  const std::string page =
      "N\bNA\bAM\bME\bE\n"
      "_\bd_\ba_\by_\bs and x\b_y\b_ under, __\b__ bold underscores\n";
  for (const char* font : {"-foC", "-foCB", ""}) {
    WorkDir dir;
    WriteFileBytes(dir.path + "/page.man", page);
    std::vector<std::string> args = {"-mo1", "-nb", "-pd", "page.man"};
    if (*font) args.insert(args.begin(), font);
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    WriteFileBytes(dir.path + "/doc.pdf", r.out);
    RunResult text = Tool("pdftotext", {"-raw", dir.path + "/doc.pdf", "-"});
    EXPECT_EQ(text.out.substr(0, text.out.find('\f')), "NAME\ndays and xy under, ___ bold underscores\n")
        << (*font ? font : "the PC font");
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

// Two inputs under reverse order, duplex and two copies: a bookmark for
// each input at its first page, labels that are the banners' page numbers
// ("-" the empty back side), and duplex and copies as the viewer's hints.
TEST(PdfWriter, BookmarksLabelsAndViewerHints) {
  RequirePdfTools();
  if (testing::Test::IsSkipped()) return;
  WorkDir dir;
  WriteFileBytes(dir.path + "/first.txt", std::string(150, '\n'));  // 3 pages
  WriteFileBytes(dir.path + "/second.txt", "second\n");
  const std::string file = dir.path + "/doc.pdf";
  RunResult r = RunZebo({"-in", "-dp", "-cp2", "-of-", "-of" + file, "first.txt", "second.txt"},
                        RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  RunResult json = Tool("qpdf", {"--json", file});
  ASSERT_EQ(json.status, 0) << json.err;
  // Pages: first's 3 2 1, its back side, second's 1 and its back side.
  RunResult text = Tool("pdftotext", {file, "-"});
  std::string numbers;
  for (size_t at = text.out.find("Page: "); at != std::string::npos; at = text.out.find("Page: ", at + 1))
    numbers += text.out.substr(at + 6, 1);
  EXPECT_EQ(numbers, "3211");
  RunResult info = Tool("pdfinfo", {file});
  EXPECT_NE(info.out.find("Pages:           6\n"), std::string::npos) << info.out;
  RunResult labels = Tool("mutool", {"show", file, "trailer/Root/PageLabels/Nums"});
  std::string nums;
  for (char c : labels.out)
    if (!isspace(static_cast<unsigned char>(c)) || (!nums.empty() && nums.back() != ' ')) nums += isspace(c) ? ' ' : c;
  EXPECT_NE(nums.find("0 << /S /D /St 3 >> 1 << /S /D /St 2 >> 2 << /S /D /St 1 >> 3 << /P (-) >> "
                      "4 << /S /D /St 1 >> 5 << /P (-) >>"),
            std::string::npos)
      << labels.out;
  EXPECT_NE(json.out.find("\"title\": \"first.txt\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"title\": \"second.txt\""), std::string::npos);
  EXPECT_NE(json.out.find("\"destpageposfrom1\": 1,"), std::string::npos);
  EXPECT_NE(json.out.find("\"destpageposfrom1\": 5,"), std::string::npos);
  RunResult prefs = Tool("mutool", {"show", file, "trailer/Root/ViewerPreferences"});
  EXPECT_NE(prefs.out.find("/Duplex /DuplexFlipLongEdge"), std::string::npos) << prefs.out;
  EXPECT_NE(prefs.out.find("/NumCopies 2"), std::string::npos) << prefs.out;
  // -fn's text is the bookmark's title.
  ASSERT_EQ(RunZebo({"-fnNotes", "-of-", "-of" + file, "second.txt"}, RunOptions().Cwd(dir.path)).status, 0);
  EXPECT_NE(Tool("qpdf", {"--json", file}).out.find("\"title\": \"Notes\""), std::string::npos);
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
    const char* fixture = "matrix/plain.txt";
  };
  const char* const fonts = "PDF output does not support fonts other than Courier, Helvetica and Times yet";
  std::vector<Refusal> refusals = {
      {"-foS -ene", fonts},
      {"-foC -eh", "PDF output does not support PostScript job controls"},
  };
  // The printer fonts embedded from their clones, in a build that cannot.
  if (!kHaveFontSubsets) refusals.push_back({"-foPR", fonts});
  // Characters beyond ISO 8859-1 from the resident copy of such a font.
  std::string palatino, why;
  if (kHaveFontSubsets && FindPrinterFontFile("Palatino-Roman", &palatino, &why))
    refusals.push_back({"-foPR -enu",
                        "PDF output does not support the characters beyond ISO 8859-1 that Palatino-Roman has yet",
                        "unicode/typography.txt"});
  for (const Refusal& c : refusals) {
    WorkDir dir;
    const std::string file = dir.path + "/out.pdf";
    std::vector<std::string> args = Split(c.options);
    args.insert(args.end(), {"-of-", "-of" + file, FixturePath(c.fixture)});
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 1) << c.options;
    EXPECT_NE(r.err.find(std::string("ZEBO V8.10:") + c.says), std::string::npos) << c.options << ": " << r.err;
    EXPECT_FALSE(FileExists(file)) << c.options;
    EXPECT_EQ(r.out, "") << c.options;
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
