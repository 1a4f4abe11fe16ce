// What ps2pdf makes of a document, and the PDF zebo writes itself (-pd):
// its text comes back through pdftotext in every character set a document
// uses; ps2pdf's pages lie on the paper the document asks for, whatever
// paper the viewer has by default.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// The text without blanks and line ends, which the extraction chooses.
std::string Letters(const std::string& utf8) {
  std::string out;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) > ' ') out += c;
  return out;
}

// The words of the first page with their boxes (pdftotext -bbox) of a PDF
// made by ps2pdf with the viewer's Ghostscript options.
std::string FirstPageBoxes(const std::string& document, const std::string& gs_options) {
  WorkDir dir;
  std::string pdf = dir.path + "/doc.pdf";
  if (!GsPdf(document, pdf, gs_options)) return "(ps2pdf failed)";
  RunResult r = RunProgram(ToolPath("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  return r.status == 0 ? r.out : "(pdftotext failed: " + r.err + ")";
}

// Every Latin-1 letter and sign, and ASCII. The soft hyphen is left out:
// the fonts draw it with the hyphen's glyph, and it comes back as one.
std::string Latin1Text() {
  std::string text = "It's `quoted' (text) [in] {braces}: ~^_|\\ 100% #1 @ & * + = < > ? well-known\n";
  for (int c = 0xA1; c <= 0xFF; ++c) {
    if (c == 0xAD) continue;
    text += static_cast<char>(c);
    if (c % 16 == 15) text += '\n';
  }
  return text + "\n";
}

struct Extraction {
  const char* name;
  std::vector<std::string> options;
  std::string input, expected;  // input bytes; expected UTF-8
};

void PrintTo(const Extraction& e, std::ostream* os) { *os << e.name; }

class PdfTextOf : public ::testing::TestWithParam<Extraction> {};

TEST_P(PdfTextOf, EveryCharacterComesBack) {
  const Extraction& e = GetParam();
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", e.input);
  std::vector<std::string> args = e.options;
  args.push_back("in.txt");
  RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(RunGs(r.out).ok);
  EXPECT_EQ(Letters(PdfText(r.out)), Letters(e.expected)) << "through ps2pdf";
  if (ToolPath("pdftotext") == "pdftotext") return;
  args.insert(args.end() - 1, "-pd");
  RunResult pdf = RunZebo(args, RunOptions().Cwd(dir.path));
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  WriteFileBytes(dir.path + "/doc.pdf", pdf.out);
  RunResult text = RunProgram(ToolPath("pdftotext"), {"-raw", "-enc", "UTF-8", dir.path + "/doc.pdf", "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(Letters(text.out), Letters(e.expected)) << "zebo's own PDF";
}

// The European table's codes with the letters and signs its glyphs show
// (237 is the table's o-slash, not the code page's phi).
Extraction EuropeanTable() {
  const std::vector<std::pair<int, const char*>> table = {
      {128, "Ç"}, {129, "ü"}, {130, "é"}, {131, "â"}, {132, "ä"}, {133, "à"}, {134, "å"},
      {135, "ç"}, {136, "ê"}, {137, "ë"}, {138, "è"}, {139, "ï"}, {140, "î"}, {141, "ì"},
      {142, "Ä"}, {143, "Å"}, {144, "É"}, {145, "æ"}, {146, "Æ"}, {147, "ô"}, {148, "ö"},
      {149, "ò"}, {150, "û"}, {151, "ù"}, {152, "ÿ"}, {153, "Ö"}, {154, "Ü"}, {155, "¢"},
      {156, "£"}, {157, "¥"}, {159, "ƒ"}, {160, "á"}, {161, "í"}, {162, "ó"}, {163, "ú"},
      {164, "ñ"}, {165, "Ñ"}, {168, "¿"}, {171, "½"}, {172, "¼"}, {173, "¡"}, {174, "«"},
      {175, "»"}, {225, "ß"}, {237, "ø"}, {241, "±"}, {246, "÷"}, {248, "°"},
  };
  Extraction e{"EuropeanTable", {"-nb", "-foC", "-ene"}, "", ""};
  for (const auto& [code, utf8] : table) {
    e.input += static_cast<char>(code);
    e.expected += utf8;
  }
  e.input += "\nplain ASCII, it's `quoted'\n";
  e.expected += "\nplain ASCII, it's `quoted'\n";
  return e;
}

const Extraction kExtractions[] = {
    // Every code of the PC font that prints, as its code page 437 character.
    {"PcFontEveryCode", {"-nb"}, ReadFileBytes(FixturePath("pdftext/cp437.txt")),
     ReadFileBytes(FixturePath("pdftext/cp437.utf8.txt"))},
    // With the Danish fix, cent and yen print and come back as o-slash.
    {"PcFontDanishFix", {"-nb", "-dk"}, "S\x9B" "ren, \x9D" "e og \x92" "bler: 3 \x91" "bler p\x86 \x8F!\n",
     "Søren, Øe og Æbler: 3 æbler på Å!\n"},
    {"Latin1Courier", {"-nb", "-foC", "-eni"}, Latin1Text(), Latin1ToUtf8(Latin1Text())},
    {"Latin1Times", {"-nb", "-foTR", "-eni"}, Latin1Text(), Latin1ToUtf8(Latin1Text())},
    EuropeanTable(),
};

INSTANTIATE_TEST_SUITE_P(Fonts, PdfTextOf, ::testing::ValuesIn(kExtractions),
                         [](const ::testing::TestParamInfo<Extraction>& p) {
                           return std::string(p.param.name);
                         });

// Word boxes of the first page in pdftotext's -bbox output: the page size
// and the largest extent of the words.
struct PageWords {
  double width = 0, height = 0, xmin = 1e9, ymin = 1e9, xmax = -1e9, ymax = -1e9;
};

PageWords FirstPageWords(const std::string& html) {
  PageWords p;
  size_t page = html.find("<page ");
  if (page == std::string::npos) return p;
  sscanf(html.c_str() + page, "<page width=\"%lf\" height=\"%lf\"", &p.width, &p.height);
  size_t end = html.find("</page>", page);
  for (size_t at = html.find("<word ", page); at < end; at = html.find("<word ", at + 1)) {
    double x0, y0, x1, y1;
    if (sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0,
               &y0, &x1, &y1) != 4)
      continue;
    p.xmin = std::min(p.xmin, x0), p.ymin = std::min(p.ymin, y0);
    p.xmax = std::max(p.xmax, x1), p.ymax = std::max(p.ymax, y1);
  }
  return p;
}

// A Letter job where the viewer's paper is A4, and an A4 job where it is
// Letter: the page is the document's paper and every word lies on it, the
// banner at the top and the full-width lines at the right included.
TEST(PdfPaper, NothingIsClippedOnAnotherDefaultPaper) {
  struct {
    const char* option;
    const char* viewer;
    double width, height;
    int columns;  // characters of a full line at the default margins
  } cases[] = {
      {"-szlt", "-sPAPERSIZE=a4", 612, 792, 92},
      {"-sza4", "-sPAPERSIZE=letter", 595, 842, 89},
      {"-szlg", "-sPAPERSIZE=a4", 612, 1008, 92},
  };
  for (const auto& c : cases) {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += std::string(c.columns - 4, 'x') + std::to_string(1000 + i) + "\n";
    RunResult r = RunZebo({c.option}, RunOptions().StdinData(text));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string html = FirstPageBoxes(r.out, c.viewer);
    PageWords p = FirstPageWords(html);
    SCOPED_TRACE(std::string(c.option) + " on " + c.viewer);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_NE(html.find(">Page:</word>"), std::string::npos) << "the banner at the top";
    EXPECT_NE(html.find("x1001</word>"), std::string::npos) << "the first line";
    EXPECT_GE(p.xmin, 0);
    EXPECT_GE(p.ymin, 0);
    EXPECT_LE(p.xmax, p.width);
    EXPECT_LE(p.ymax, p.height);
  }
}

}  // namespace
