// Whole runs of the line engine on inputs that once lost, moved or broke
// text: NUL bytes, form feeds after full pages, a page break carried from
// one file into the next, tabs with line numbers, lines longer than a
// PostScript string, and backspaces at the start of a man page line. Every
// document runs in Ghostscript.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// The body lines of each page ("y (text)B", banners left out), from the
// page comments on.
std::vector<std::vector<std::string>> BodyPages(const std::string& doc) {
  static const std::regex body("^-?[0-9]+ \\(.*\\)[BW]$");
  std::vector<std::vector<std::string>> pages;
  bool banner = false;
  for (size_t b = 0, e; b < doc.size(); b = e + 1) {
    e = doc.find('\n', b);
    if (e == std::string::npos) e = doc.size();
    std::string line = doc.substr(b, e - b);
    if (line.rfind("%%Page:", 0) == 0) pages.emplace_back();
    if (pages.empty()) continue;
    if (line == "2 F") banner = true;  // the normal banner's font, then its line
    else if (std::regex_match(line, body) && !banner) pages.back().push_back(line);
    else if (banner && line.back() != 'F') banner = false;
  }
  return pages;
}

std::string Numbered(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "L" + std::to_string(i) + "\n";
  return text;
}

TEST(NulBytes, TakeTheirColumnAndTheRestOfTheLinePrints) {
  RunResult pc = RunZebo({"-nb", FixturePath("lines/nul.txt")});
  ASSERT_EQ(pc.status, 0) << pc.err;
  EXPECT_NE(pc.out.find("\n15920 (B\\000xyz)B\n15710 (\\001\\002\\000\\003\\004\\000\\005\\006)B\n"),
            std::string::npos);
  ASSERT_TRUE(RunGs(pc.out).ok);
  // In the PC font code 0 is a blank cell: the pictograms after each NUL
  // print one cell on, as they would after a blank.
  RunResult blank = RunZebo({"-nb"}, RunOptions().StdinData("B xyz\n\001\002 \003\004 \005\006\n"));
  EXPECT_EQ(GsBbox(pc.out), GsBbox(blank.out));
  // In a standard font the text after the NUL comes back.
  RunResult courier = RunZebo({"-nb", "-foC", FixturePath("lines/nul.txt")});
  ASSERT_TRUE(RunGs(courier.out).ok);
  std::string text = GsText(courier.out);
  EXPECT_NE(text.find("xyz"), std::string::npos) << text;
}

TEST(FormFeeds, AfterAnExactlyFullPageOnlyEndIt) {
  struct Case {
    std::vector<std::string> opts;
    int lines, pages;
  } cases[] = {{{}, 71, 3}, {{"-mo1"}, 66, 4}, {{"-lp60"}, 60, 3}};
  for (const Case& c : cases) {
    std::string input;
    for (int p = 0; p < c.pages; ++p) input += Numbered(p * c.lines + 1, (p + 1) * c.lines) + "\f";
    RunResult r = RunZebo(c.opts, RunOptions().StdinData(input));
    ASSERT_EQ(r.status, 0) << r.err;
    GsResult gs = RunGs(r.out);
    ASSERT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(gs.pages, c.pages) << c.lines;
    auto pages = BodyPages(r.out);
    ASSERT_EQ(pages.size(), static_cast<size_t>(c.pages)) << c.lines;
    for (int p = 0; p < c.pages; ++p) {
      ASSERT_EQ(pages[p].size(), static_cast<size_t>(c.lines)) << c.lines << " page " << p + 1;
      EXPECT_NE(pages[p].front().find("(L" + std::to_string(p * c.lines + 1) + ")"),
                std::string::npos)
          << pages[p].front();
    }
  }
}

// A page is full when the next baseline would be on the bottom margin or
// below it. With these line pitches the text height is a whole number of
// lines, so that the line after the last one would fall exactly on it.
TEST(FullPages, NoBaselineOnTheBottomMargin) {
  struct Case {
    std::vector<std::string> opts;
    size_t lines;  // on each full page
  } cases[] = {{{"-lf120"}, 62}, {{"-nb", "-lf100"}, 76}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opts[0]);
    RunResult r = RunZebo(c.opts, RunOptions().StdinData(Numbered(1, static_cast<int>(2 * c.lines + 5))));
    ASSERT_EQ(r.status, 0) << r.err;
    GsResult gs = RunGs(r.out);
    ASSERT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(gs.pages, 3);
    auto pages = BodyPages(r.out);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), c.lines);
    EXPECT_EQ(pages[1].size(), c.lines);
    EXPECT_EQ(pages[2].size(), 5u);
    EXPECT_NE(pages[1].front().find("(L" + std::to_string(c.lines + 1) + ")"), std::string::npos);
    // Every page's margin, and every line above it.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\n/BotLine ([0-9]+) def\n")));
    const long bottom = std::stol(m[1]);
    EXPECT_EQ(Count(r.out, "\n/BotLine " + m[1].str() + " def\n"), 3);
    for (const auto& page : pages)
      for (const std::string& line : page) EXPECT_GT(std::stol(line), bottom) << line;
  }
}

TEST(FormFeeds, EachFileStartsFresh) {
  // endx.txt ends with a full page and a last line without a line feed, so
  // its last line begins a page; ffy.txt begins with a form feed.
  WorkDir dir;
  WriteFileBytes(dir.path + "/endx.txt", Numbered(1, 71) + "X");
  WriteFileBytes(dir.path + "/ffy.txt", ReadFileBytes(FixturePath("lines/ffy.txt")));
  RunResult both = RunZebo({"endx.txt", "ffy.txt"}, RunOptions().Cwd(dir.path));
  RunResult alone = RunZebo({"ffy.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(both.status, 0) << both.err;
  GsResult gs = RunGs(both.out);
  ASSERT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 4);
  auto pages = BodyPages(both.out), own = BodyPages(alone.out);
  ASSERT_EQ(own.size(), 2u);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(std::vector<std::vector<std::string>>(pages.begin() + 2, pages.end()), own);
  EXPECT_EQ(own[1], std::vector<std::string>{"15600 (Y)B"});
}

TEST(FormFeeds, AtTheEndOfAFileBeginNoSheet) {
  // The text and a final form feed, with or without line ends after it, is
  // one page; a form feed in the middle still begins the next one. Pages
  // in reverse order and files after it are the same.
  struct Case {
    std::vector<std::string> opts;
    std::string input;
    int pages;
  } cases[] = {
      {{}, "a\n\f", 1},
      {{}, "a\n\f\n", 1},
      {{}, "a\r\n\f\r\n", 1},
      {{}, "\f", 1},
      {{}, "a\fb\n\f", 2},
      {{"-in"}, "a\fb\n\f\n", 2},
      {{"-inf"}, "a\fb\n\f\n", 2},
      {{"-2c"}, "a\n\f", 1},
  };
  for (const Case& c : cases) {
    RunResult r = RunZebo(c.opts, RunOptions().StdinData(c.input));
    ASSERT_EQ(r.status, 0) << r.err;
    GsResult gs = RunGs(r.out);
    ASSERT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(gs.pages, c.pages) << c.input;
    EXPECT_EQ(Count(r.out, "%%Page:"), c.pages) << c.input;
  }
  WorkDir dir;
  WriteFileBytes(dir.path + "/one.txt", "a\n\f");
  WriteFileBytes(dir.path + "/two.txt", "b\n");
  RunResult both = RunZebo({"one.txt", "two.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(both.status, 0) << both.err;
  GsResult gs = RunGs(both.out);
  ASSERT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 2);
  auto pages = BodyPages(both.out);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1], std::vector<std::string>{"15600 (b)B"});
}

TEST(TabsWithLineNumbers, LineUpWithBlanks) {
  RunResult r = RunZebo({"-ln", "-nb", FixturePath("lines/tabs.h")});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(RunGs(r.out).ok);
  EXPECT_NE(r.out.find("(0002         int x;          /* blanks, then tabs */)B\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("(0003         int y;          /* tabs */)B\n"), std::string::npos);
  // The line length still counts the whole printed line, number included:
  // 4 digits, a blank and one more column of the count, then 8 columns.
  RunResult cut =
      RunZebo({"-ln", "-nb", "-ll15"}, RunOptions().StdinData("\tint x;\n").MessagesTerminal());
  EXPECT_NE(cut.out.find("(0001         i)B\n15710 (     nt x;)B\n"), std::string::npos) << cut.out;
  EXPECT_NE(cut.err.find("1 Line(s) wrapped that were >15 characters"), std::string::npos);
  EXPECT_TRUE(RunGs(cut.out).ok);
}

// Where each long string of a body line starts to show, in cells from the
// left margin (120 units of 1/20 point) and the baseline, and how many
// characters it holds: printed by a `show` that the document's procedures
// pick up in place of the operator.
const char kShowProbe[] =
    "/show { dup length 1000 gt {\n"
    "  (SHOW ) print currentpoint exch 720 sub 120 div round cvi =only ( ) print round cvi =only\n"
    "  ( ) print dup length = } if systemdict /show get exec } bind def\n";

TEST(LongLines, PrintWholeInStringsThatFit) {
  // 70,000 characters: one string of 65,535 and one of 4,465 on the same
  // baseline, the second going on where the first ended.
  std::string line(70000, 'q');
  line[65534] = '(';
  for (const char* mode : {"-mo-", "-mo1"}) {
    RunResult r =
        RunZebo({"-ll", "-nb", mode}, RunOptions().StdinData(line + "\n").MessagesTerminal());
    EXPECT_NE(r.err.find("Done!"), std::string::npos) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("wrapped"), std::string::npos) << r.err;
    const std::string end = mode[3] == '1' ? ")W\n(" : ")B\n(";
    const std::string cont = mode[3] == '1' ? ")WS\n" : ")S\n";
    EXPECT_NE(r.out.find("\n15920 (" + std::string(65534, 'q') + "\\(" + end +
                         std::string(70000 - 65535, 'q') + cont),
              std::string::npos)
        << mode;
    GsResult gs = RunGs(kShowProbe + r.out);
    ASSERT_TRUE(gs.ok) << mode << gs.output.substr(0, 2000);
    EXPECT_NE(gs.output.find("SHOW 0 15920 65535\nSHOW 65535 15920 4465\n"), std::string::npos)
        << mode << gs.output.substr(0, 2000);
  }
  // -ll65535 is a limit: the line is cut there.
  RunResult cut =
      RunZebo({"-ll65535", "-nb"}, RunOptions().StdinData(line + "\n").MessagesTerminal());
  EXPECT_NE(cut.err.find("1 Line(s) wrapped that were >65535 characters"), std::string::npos)
      << cut.err;
  EXPECT_NE(cut.out.find("\n15920 (" + std::string(65534, 'q') + "\\()B\n15710 ("), std::string::npos);
  EXPECT_TRUE(RunGs(cut.out).ok);
}

TEST(LongLines, SeventeenMillionCharactersRunInGhostscript) {
  // Longer than Ghostscript's own string limit of 16 MB.
  RunResult r =
      RunZebo({"-ll", "-nb", "-foC"}, RunOptions().StdinData(std::string(17000000, 'q') + "\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output.substr(0, 2000);
  EXPECT_EQ(gs.pages, 1);
  EXPECT_EQ(Count(r.out, ")S\n"), 17000000 / 65535);
}

TEST(ManBackspaces, AtTheStartOfALineStayInIt) {
  RunResult r = RunZebo({"-mo1", "-nb", FixturePath("lines/backspaces.man")},
                        RunOptions().MessagesTerminal());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Done!"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("wrapped"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\n15920 (Hello world)W\nEndPage\n"), std::string::npos) << r.out;
  ASSERT_TRUE(RunGs(r.out).ok);
  // Printed at the left margin, where the same words without backspaces print.
  RunResult plain = RunZebo({"-mo1", "-nb"}, RunOptions().StdinData("Hello world\n"));
  EXPECT_EQ(GsBbox(r.out), GsBbox(plain.out));
}

}  // namespace
