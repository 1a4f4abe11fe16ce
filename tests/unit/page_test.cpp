// Page framing: page comments, page variables, columns, swapped margins,
// and the hooks of page selection, reverse order and banners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "run.h"
#include "sandbox.h"

namespace {

void Pin() {
  setenv("USER", "tester", 1);
  setenv("HOSTNAME", "testhost", 1);
}

// Runs the line engine on `text` as the current file.
void Feed(const std::string& text) {
  std::string in = text;
  FILE* fp = in.empty() ? fopen("/dev/null", "rb") : fmemopen(&in[0], in.size(), "rb");
  Job.InputFP = fp;
  ReadFile();
  fclose(fp);
  Job.InputFP = nullptr;
}

// Converts `text` as one input file named `name` into the page capture; the
// document header is taken as written. GetReady must have run.
std::string Convert(Sandbox& sb, const std::string& text, const std::string& name = "in.txt") {
  Out.bPrologDone = 1;
  std::string path = sb.TempDir() + "/" + name;
  WriteFileBytes(path, text);
  size_t start = sb.Page().size();
  ProcessFile(path.c_str());
  return sb.Page().substr(start);
}

std::string Numbered(int lines) {
  std::string s;
  for (int i = 1; i <= lines; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// The lines of `doc` that begin with `prefix`.
std::vector<std::string> LinesWith(const std::string& doc, const std::string& prefix) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < doc.size()) {
    size_t end = doc.find('\n', start);
    if (end == std::string::npos) end = doc.size();
    std::string line = doc.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
    start = end + 1;
  }
  return found;
}

// The line after each page comment.
std::vector<std::string> AfterPageComments(const std::string& doc) {
  std::vector<std::string> found;
  for (size_t at = 0; (at = doc.find("%%Page:", at)) != std::string::npos;) {
    size_t start = doc.find('\n', at) + 1;
    found.push_back(doc.substr(start, doc.find('\n', start) - start));
    at = start;
  }
  return found;
}

// The console text without the propeller's glyph-and-backspace pairs.
std::string WithoutPropeller(const std::string& console) {
  std::string clean;
  for (size_t i = 0; i < console.size(); ++i) {
    if (i + 1 < console.size() && console[i + 1] == '\b') {
      ++i;
      continue;
    }
    clean += console[i];
  }
  return clean;
}

// The page output from the line `comment` (a page comment) up to the next
// page comment.
std::string Section(const std::string& doc, const std::string& comment) {
  size_t at = doc.rfind(comment + "\n", 0) == 0 ? 0 : doc.find("\n" + comment + "\n");
  if (at == std::string::npos) return "";
  if (at) ++at;
  size_t next = doc.find("\n%%Page:", at);
  return doc.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
}

// Every optional line of a page, in order. The page comment comes before
// everything the sheet needs; in reverse order the write-out puts it in,
// and the slow method frames the page with its markers instead.
TEST(PageEmission, PrintedPageWithEveryOptionalLine) {
  const std::string page =
      "(Start Page 1 of notes.txt) prtime\n"
      "MB\n"
      "1 SPT\n"
      "/LeftMarg 720 def\n"
      "/YDec 210 def\n"
      "/THeight 15600 def\n"
      "/BotLine 720 def\n"
      "/TWidth 10680 def\n"
      "/PWidth 10680 def\n"
      "StartPage\n"
      "BoxPage\n"
      "ShadePage\n"
      "WM\n"
      "2 F\n"
      "15920 (notes.txt               1995/03/12   09:54:56   Page: 1)B\n"
      "TM\n"
      "0 F\n"
      "15600 (Hello)B\n"
      "EndPage\n"
      "ME\n";
  for (Flag reverse : {0, 1}) {
    Sandbox sb;
    Pin();
    Cfg.bPSTiming = 1;
    Cfg.bManualFeed = 1;
    Cfg.bTray = 1;
    Cfg.Tray1 = 1;
    Cfg.bBoxPage = 1;
    Cfg.bShade = 1;
    Cfg.bBackText = 1;
    Cfg.BackText = "DRAFT";
    Cfg.bPrintName = 1;
    Cfg.bPrintInv = reverse;  // the slow file sort
    GetReady();
    Job.FNamePS = "notes.txt";
    Job.FndFile.fyear = 1995, Job.FndFile.fmonth = 3, Job.FndFile.fday = 12;
    Job.FndFile.fhour = 9, Job.FndFile.fmins = 54, Job.FndFile.fsecs = 56;
    MakeBanner();
    Job.XLine = Lay.Left;
    DoPage();
    Feed("Hello\n");
    EndPage();
    if (reverse)
      EXPECT_EQ(sb.Page(), "--SP 1 1\n" + page + "--EP\n");
    else
      EXPECT_EQ(sb.Page(), "%%Page: 1 1\n" + page);
    EXPECT_EQ(Job.PagesPrinted, 1);
    EXPECT_EQ(Job.bStartPageIssued, 0);
  }
}

TEST(PageEmission, PlainPageAndEmptyInput) {
  const std::string page =
      "/LeftMarg 720 def\n/YDec 210 def\n/THeight 15920 def\n/BotLine 720 def\n"
      "/TWidth 10680 def\n/PWidth 10680 def\nStartPage\n0 F\n";
  Sandbox sb;
  Cfg.bBannerOn = 0;
  GetReady();
  EXPECT_EQ(Convert(sb, "Hello\n"), "%%Page: 1 1\n" + page + "15920 (Hello)B\nEndPage\nEndDoc\n");
  EXPECT_EQ(Convert(sb, ""), "%%Page: 1 2\n" + page + "EndPage\nEndDoc\n")
      << "an empty input still gets one page, the document's second sheet";
  EXPECT_EQ(Job.PageNo_PS, 1);
  EXPECT_EQ(Job.PagesPrinted, 1);
}

TEST(PageEmission, FiveColumnsOnThreePages) {
  Sandbox sb;
  Cfg.bTwoCol = 1;
  Cfg.FontSizeBy10 = 70;
  Cfg.LinesPerPage = 2;
  Cfg.bBoxPage = 1;
  Cfg.bShade = 1;
  Cfg.bBackText = 1;
  Cfg.BackText = "W";
  Cfg.bPrintName = 1;
  GetReady();
  std::string doc = Convert(sb, Numbered(10));
  EXPECT_EQ(LinesWith(doc, "%%Page:"),
            (std::vector<std::string>{"%%Page: 1 1", "%%Page: 2 2", "%%Page: 3 3"}))
      << "one comment a page, none for a second column";
  EXPECT_EQ(LinesWith(doc, "/LeftMarg"),
            (std::vector<std::string>{"/LeftMarg 720 def", "/LeftMarg 6640 def",
                                      "/LeftMarg 720 def", "/LeftMarg 6640 def",
                                      "/LeftMarg 720 def"}));
  EXPECT_EQ(LinesWith(doc, "EndPage").size(), 3u);
  EXPECT_EQ(LinesWith(doc, "StartPage").size(), 3u);
  // The second column: its margin, box and shading, its lines from the top
  // again; no banner, watermark or tag.
  std::string first = Section(doc, "%%Page: 1 1");
  const std::string second =
      "\n/LeftMarg 6640 def\nBoxPage\nShadePage\n15732 (line 3)B\n15585 (line 4)B\nEndPage\n";
  ASSERT_GT(first.size(), second.size());
  EXPECT_EQ(first.substr(first.size() - second.size()), second);
  EXPECT_EQ(first.find("EndPage"), first.size() - 8);
  EXPECT_NE(first.find("\nWM\n"), std::string::npos);
  EXPECT_NE(first.find("\nTM\n"), std::string::npos);
  EXPECT_NE(first.find("\n2 F\n"), std::string::npos);
  EXPECT_EQ(Job.PageNo_Doc, 5);
  EXPECT_EQ(Job.PageNo_PS, 3);
  EXPECT_EQ(Job.PagesPrinted, 3);
}

TEST(PageEmission, SwappedMarginsInPortrait) {
  struct {
    uint16_t SwapEO;
    std::vector<std::string> margins;
  } cases[] = {
      {1, {"/LeftMarg 440 def", "/LeftMarg 720 def", "/LeftMarg 440 def"}},
      {0, {"/LeftMarg 720 def", "/LeftMarg 440 def", "/LeftMarg 720 def"}},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Cfg.bSwap = 1;
    Cfg.SwapEO = c.SwapEO;
    Cfg.LinesPerPage = 1;
    Cfg.bBannerOn = 0;
    GetReady();
    std::string doc = Convert(sb, Numbered(3));
    EXPECT_EQ(LinesWith(doc, "/LeftMarg"), c.margins) << "swap on " << (c.SwapEO ? "odd" : "even");
    EXPECT_EQ(LinesWith(doc, "/BotLine"), std::vector<std::string>(3, "/BotLine 720 def"));
    EXPECT_EQ(LinesWith(doc, "/THeight"), std::vector<std::string>(3, "/THeight 15920 def"));
  }
}

// Top and bottom margins exchange; the text block, and with it the box and
// the shaded bands, move by their difference.
TEST(PageEmission, SwappedMarginsInLandscape) {
  Sandbox sb;
  Cfg.bLandscape = 1;
  Cfg.bSwap = 1;
  Cfg.SwapEO = 1;
  Cfg.bBannerOn = 0;
  GetReady();
  std::string doc = Convert(sb, Numbered(100));
  std::string odd = Section(doc, "%%Page: 1 1"), even = Section(doc, "%%Page: 2 2");
  EXPECT_NE(odd.find("/LeftMarg 440 def\n/YDec 210 def\n/THeight 11200 def\n/BotLine 720 def\n"),
            std::string::npos)
      << odd.substr(0, 200);
  EXPECT_NE(odd.find("0 F\n11200 (line 1)B\n"), std::string::npos);
  EXPECT_NE(even.find("/LeftMarg 440 def\n/YDec 210 def\n/THeight 10920 def\n/BotLine 440 def\n"),
            std::string::npos)
      << even.substr(0, 200);
  EXPECT_NE(even.find("0 F\n10920 (line 51)B\n"), std::string::npos);
  // Both pages hold the same number of lines: 50 each.
  EXPECT_EQ(LinesWith(doc, "%%Page:").size(), 2u);
  EXPECT_NE(odd.find("(line 50)B\nEndPage\n"), std::string::npos);
  EXPECT_NE(even.find("(line 100)B\nEndPage\n"), std::string::npos);
}

TEST(PageEmission, PageSelectionSkipsWithoutFraming) {
  Sandbox sb;
  Cfg.bRanging = 1;
  InsertRange(2, 3);
  Cfg.HighPage = 3;
  Cfg.LinesPerPage = 1;
  Cfg.bBannerOn = 0;
  GetReady();
  for (int file = 1; file <= 2; ++file) {
    std::string doc = Convert(sb, Numbered(5));
    SCOPED_TRACE(file);
    // Labelled with their page numbers; the sheets count on over the files.
    EXPECT_EQ(LinesWith(doc, "%%Page:"),
              (std::vector<std::string>{"%%Page: 2 " + std::to_string(2 * file - 1),
                                        "%%Page: 3 " + std::to_string(2 * file)}));
    EXPECT_EQ(LinesWith(doc, "15920 ("),
              (std::vector<std::string>{"15920 (line 2)B", "15920 (line 3)B"}));
    EXPECT_EQ(LinesWith(doc, "EndPage").size(), 2u);
    EXPECT_EQ(Job.PagesPrinted, 2);
    EXPECT_EQ(Job.PageNo_PS, 4) << "page 4 is counted and skipped; reading stops at page 5";
    EXPECT_EQ(Job.bSkipToEnd, 1);
  }
  std::string console = WithoutPropeller(sb.Console());
  EXPECT_NE(console.find("\rSkipping   Page 1     \rProcessing Page 2     \rProcessing Page 3     "
                         "\rSkipping   Page 4     processed - 2 pages printed.\n"),
            std::string::npos)
      << console;
}

TEST(PageEmission, OddPagesOnly) {
  Sandbox sb;
  Cfg.bPrint2nd = 1;
  Cfg.EvenOrOdd = 1;
  Cfg.LinesPerPage = 1;
  GetReady();
  std::string doc = Convert(sb, Numbered(6));
  EXPECT_EQ(LinesWith(doc, "%%Page:"),
            (std::vector<std::string>{"%%Page: 1 1", "%%Page: 3 2", "%%Page: 5 3"}));
  EXPECT_EQ(Job.PagesPrinted, 3);
}

TEST(PageEmission, ManualFeedOfTheFirstPage) {
  Sandbox sb;
  Cfg.bManualFeedPage1 = 1;
  Cfg.LinesPerPage = 1;
  GetReady();
  std::string one = Convert(sb, "one page\n");
  EXPECT_EQ(LinesWith(one, "MB").size(), 1u);
  EXPECT_NE(one.find("%%Page: 1 1\nMB\n/LeftMarg"), std::string::npos);
  EXPECT_EQ(LinesWith(one, "ME").size(), 0u) << "page 1 never ends because page 2 begins";
  std::string three = Convert(sb, Numbered(3));
  EXPECT_EQ(LinesWith(three, "MB").size(), 1u);
  EXPECT_NE(three.find("(line 1)B\nEndPage\nME\n%%Page: 2 3\n/LeftMarg"), std::string::npos);
}

TEST(PageEmission, TraySwitchAfterPrintedPages) {
  {
    Sandbox sb;
    Cfg.bTray = 1;
    Cfg.Tray1 = 1;
    Cfg.Tray2 = 2;
    Cfg.TraySwPage = 3;
    Cfg.LinesPerPage = 1;
    GetReady();
    for (int file = 1; file <= 2; ++file) {
      std::string doc = Convert(sb, Numbered(5));
      EXPECT_EQ(AfterPageComments(doc),
                (std::vector<std::string>{"1 SPT", "1 SPT", "1 SPT", "2 SPT", "2 SPT"}))
          << "file " << file;
    }
  }
  {
    Sandbox sb;
    Cfg.bTray = Cfg.bTrayName = 1;
    strcpy(Cfg.PaperTray1, "a4tray");
    strcpy(Cfg.PaperTray2, "lettertray");
    Cfg.TraySwPage = 1;
    Cfg.LinesPerPage = 1;
    GetReady();
    std::string doc = Convert(sb, Numbered(2));
    EXPECT_NE(doc.find("%%Page: 1 1\nstatusdict /a4tray known { statusdict begin a4tray end } if\n"),
              std::string::npos);
    EXPECT_NE(
        doc.find("%%Page: 2 2\nstatusdict /lettertray known { statusdict begin lettertray end } if\n"),
        std::string::npos);
  }
}

// The gaudy banner on the first page of each file only: later pages have no
// banner, their text starts at the top margin and they get the box.
TEST(PageEmission, GaudyBannerOnFirstPagesOnly) {
  Sandbox sb;
  Cfg.bGaudy1 = Cfg.bGaudyMode = 1;
  Cfg.bBoxPage = 1;
  Cfg.LinesPerPage = 1;
  GetReady();
  for (int file = 1; file <= 2; ++file) {
    std::string doc = Convert(sb, Numbered(2));
    std::string first = Section(doc, "%%Page: 1 " + std::to_string(2 * file - 1));
    std::string second = Section(doc, "%%Page: 2 " + std::to_string(2 * file));
    SCOPED_TRACE(file);
    EXPECT_NE(first.find("/THeight 15160 def\n"), std::string::npos) << first;
    EXPECT_NE(first.find(" Gaudy\n0 F\n15160 (line 1)B\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("BoxPage"), std::string::npos) << "the gaudy banner draws the frame";
    EXPECT_NE(second.find("/THeight 16120 def\n"), std::string::npos) << second;
    EXPECT_NE(second.find("StartPage\nBoxPage\n0 F\n16120 (line 2)B\n"), std::string::npos)
        << second;
  }
}

TEST(PageEmission, BoxWithGaudyModeButNoBanner) {
  Sandbox sb;
  Cfg.bGaudyMode = 1;
  Cfg.bBannerOn = 0;
  Cfg.bBoxPage = 1;
  Cfg.bTwoCol = 1;
  Cfg.LinesPerPage = 1;
  GetReady();
  std::string doc = Convert(sb, Numbered(2));
  EXPECT_EQ(LinesWith(doc, "BoxPage").size(), 2u) << doc;
}

// One page section a sheet: 2-up and 4-up sheets open where their first
// slot is filled, labelled with that page's number, counted over all files
// in the order the pages reach the document; the empty back side of duplex
// printing is a section of its own; a sheet left open at the end of the
// document is printed in its own section.
TEST(PageEmission, OnePageSectionASheet) {
  struct {
    const char* name;
    std::function<void()> set;
    std::vector<int> files;          // pages of each file
    std::vector<std::string> lines;  // page comments and the lines that print sheets outside EndPage
    std::string closing;             // what the end of the document adds
  } cases[] = {
      {"2-up", [] { Cfg.PagesUp = 2; }, {5}, {"%%Page: 1 1", "%%Page: 3 2", "%%Page: 5 3"}, ""},
      {"4-up, flushed at each file's end", [] { Cfg.PagesUp = 4; }, {6, 1},
       {"%%Page: 1 1", "%%Page: 5 2", "%%Page: 1 3"}, ""},
      {"2-up, a sheet across two files", [] { Cfg.PagesUp = 2, Cfg.bFlushPage = 0; }, {3, 2},
       {"%%Page: 1 1", "%%Page: 3 2", "%%Page: 2 3"}, "FP\n"},
      {"duplex: an empty back side after an odd count",
       [] { Cfg.bDuplex = 1; }, {1, 2},
       {"%%Page: 1 1", "%%Page: - 2", "/OSP true def FP", "%%Page: 1 3", "%%Page: 2 4"}, ""},
      {"duplex 2-up", [] { Cfg.bDuplex = 1, Cfg.PagesUp = 2; }, {3, 1},
       {"%%Page: 1 1", "%%Page: 3 2", "%%Page: 1 3", "%%Page: - 4", "/OSP true def FP"}, ""},
      {"duplex without flush: the back side at the document's end",
       [] { Cfg.bDuplex = 1, Cfg.bFlushPage = 0; }, {1, 2},
       {"%%Page: 1 1", "%%Page: 1 2", "%%Page: 2 3"}, "%%Page: - 4\n/OSP true def FP\n"},
      {"reverse order in memory, 2-up", [] { Cfg.bPrintInv = Cfg.bMemSortAllow = Cfg.bNewRev = 1, Cfg.PagesUp = 2; },
       {5}, {"%%Page: 5 1", "%%Page: 3 2", "%%Page: 1 3"}, ""},
      {"reverse order, fast file, 4-up", [] { Cfg.bPrintInv = Cfg.bNewRev = 1, Cfg.bMemSortAllow = 0, Cfg.PagesUp = 4; },
       {6}, {"%%Page: 6 1", "%%Page: 2 2"}, ""},
      {"reverse order, slow file, 2-up, without flush",
       [] { Cfg.bPrintInv = 1, Cfg.bNewRev = Cfg.bMemSortAllow = 0, Cfg.PagesUp = 2, Cfg.bFlushPage = 0; },
       {3, 2}, {"%%Page: 3 1", "%%Page: 1 2", "%%Page: 1 3"}, "FP\n"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    c.set();
    Cfg.LinesPerPage = 1;
    Cfg.bBannerOn = 0;
    GetReady();
    std::string doc;
    for (size_t f = 0; f < c.files.size(); ++f)
      doc += Convert(sb, Numbered(c.files[f]), "in" + std::to_string(f) + ".txt");
    std::vector<std::string> lines;
    for (const std::string& line : LinesWith(doc, ""))
      if (line.rfind("%%Page:", 0) == 0 || line.find("FP") != std::string::npos) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.name;
    size_t start = sb.Page().size();
    CloseSheets();
    EXPECT_EQ(sb.Page().substr(start), c.closing) << c.name;
  }
}

// A mail header block that runs over a page break goes on in bold.
TEST(PageEmission, MailHeaderFontAcrossPages) {
  Sandbox sb;
  GetReady();
  Cfg.bMailMode = 1;
  Job.bMailBold = 1;
  Job.XLine = Lay.Left;
  DoPage();
  EXPECT_NE(sb.Page().find("\n0 F\n1 F\n"), std::string::npos);
}

}  // namespace
