// The line engine: bytes in, positioned text lines out.
#include <gtest/gtest.h>

#include <string>

#include "run.h"
#include "sandbox.h"

namespace {

struct LineCase {
  const char* name;
  std::string input;
  std::string lines;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, WritesOneCommandPerPlacedLine) {
  Sandbox sb;
  EXPECT_EQ(sb.Lines(GetParam().input), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, LineEnds,
    ::testing::Values(
        LineCase{"first_line_of_a_default_page", "Hello\n", "15600 (Hello)B\n"},
        LineCase{"crlf_is_one_line_end", "a\r\nb\n", "15600 (a)B\n15390 (b)B\n"},
        LineCase{"bare_cr_prints_over", "a\rb\n", "15600 (a)B\n15600 (b)B\n"},
        LineCase{"bare_cr_at_end_of_input", "a\r", "15600 (a)B\n"},
        LineCase{"last_line_without_line_feed", "a\nb", "15600 (a)B\n15390 (b)B\n"},
        LineCase{"blank_lines_keep_their_place", "\n  \nx\n", "15180 (x)B\n"},
        LineCase{"trailing_blanks_dropped", "word   \n", "15600 (word)B\n"},
        LineCase{"nul_ends_the_printed_text", std::string("ab\0cd\n", 6), "15600 (ab)B\n"},
        LineCase{"tab_to_ninth_column", "ab\tc\n", "15600 (ab      c)B\n"},
        LineCase{"tab_after_eight_is_a_full_stop", "abcdefgh\tx\n",
                 "15600 (abcdefgh        x)B\n"},
        LineCase{"specials_escaped", "(a)\\\n", "15600 (\\(a\\)\\\\)B\n"},
        LineCase{"high_bytes_octal", "\x80\xff\x7f\n", "15600 (\\200\\377\x7f)B\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(LineEngine, WrapCutsTenElevenFour) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 10;
  EXPECT_EQ(sb.Lines("abcdefghijklmnopqrstuvwxy\n"),
            "15600 (abcdefghij)B\n15390 (klmnopqrstu)B\n15180 (vwxy)B\n");
  EXPECT_EQ(Job.WrapCount, 2);
  EXPECT_EQ(Job.TrunCount, 0);
}

TEST(LineEngine, TruncationDiscardsToLineEnd) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 10;
  Cfg.bWrapLine = 0;
  EXPECT_EQ(sb.Lines("abcdefghijklmnopqrstuvwxy\tz\bq\nnext\n"),
            "15600 (abcdefghij)B\n15390 (next)B\n");
  EXPECT_EQ(Job.TrunCount, 1);
  EXPECT_EQ(Job.WrapCount, 0);
}

TEST(LineEngine, CutInsideTabStartsContinuationWithTheSpace) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 10;
  // The tab expands from column 9; the second space overflows and the
  // expansion stops at the restarted count.
  EXPECT_EQ(sb.Lines("abcdefghi\tz\n"), "15600 (abcdefghi)B\n15390 ( z)B\n");
}

TEST(LineEngine, TabsPassedOnWhenNotExpanded) {
  Sandbox sb;
  Cfg.bSpaceTabs = 0;
  EXPECT_EQ(sb.Lines("a\tb\n"), "15600 (a\\011b)B\n");
}

TEST(LineEngine, TabExpansionEndsWhereTheNextStopIsOutOfReach) {
  // Line numbers restart the count at 6. With a limit of 6, or a tab stop
  // beyond the limit, every further space would cut again: the tab ends
  // at its second cut instead of filling pages for ever.
  struct {
    uint16_t limit, tabs;
  } cases[] = {{6, 8}, {10, 16}, {7, 12}};
  for (const auto& c : cases) {
    Sandbox sb;
    Cfg.bLineLimitSpecified = 1;
    Cfg.MaxLineLength = c.limit;
    Cfg.TabSpace = c.tabs;
    Cfg.bLineNumbers = 1;
    Cfg.LineNumberWidth = 4;
    std::string out = sb.Lines("\tx\n");
    EXPECT_LE(Count(out, "B\n"), 3) << c.limit << " " << c.tabs << "\n" << out;
    EXPECT_NE(out.find("x)B\n"), std::string::npos) << out;
  }
}

TEST(LineEngine, TabCutOnceContinuesToTheNextStop) {
  // With line numbers the count restarts at 6, so a tab cut at the limit
  // goes on to column 8 on the continuation line.
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 13;
  Cfg.bLineNumbers = 1;
  Cfg.LineNumberWidth = 4;
  EXPECT_EQ(sb.Lines("abcdef\tx\n"), "15600 (0001 abcdef)B\n15390 (        x)B\n");
}

TEST(LineEngine, NulStillCountsTowardsTheLength) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 4;
  // a, b, NUL and c fill the four columns; d overflows and starts the next line.
  EXPECT_EQ(sb.Lines(std::string("ab\0cdef\n", 8)), "15600 (ab)B\n15390 (def)B\n");
}

TEST(LineEngine, SeventyOneLinesFillADefaultPage) {
  Sandbox sb;
  std::string text;
  for (int i = 0; i < 71; ++i) text += "x\n";
  std::string out = sb.Lines(text + "y\n");
  size_t page2 = out.find("%%Page: 2 2\n");
  ASSERT_NE(page2, std::string::npos) << "the 72nd line begins page 2";
  EXPECT_NE(out.find("\n900 (x)B\nEndPage\n%%Page: 2 2\n"), std::string::npos)
      << "the 71st line sits at 900";
  EXPECT_NE(out.find("\n15600 (y)B\n", page2), std::string::npos);
}

TEST(LineEngine, FormFeeds) {
  struct Case {
    std::string input;
    int pages;  // pages begun in all
  } cases[] = {
      {"a\fb\n", 2},
      {"\fa\n", 2},          // an empty first page, then the text
      {"a\f\fb\n", 3},       // an empty page between
      {"a\n\f", 2},          // a trailing form feed begins a page
  };
  for (const auto& c : cases) {
    Sandbox sb;
    sb.Lines(c.input);
    EXPECT_EQ(Job.PageNo_PS, c.pages) << c.input;
  }
}

TEST(LineEngine, FormFeedRightAfterAFullPageAddsNoPage) {
  Sandbox sb;
  std::string text;
  for (int i = 0; i < 71; ++i) text += "x\n";
  // The form feed's empty line begins page 2, so the form feed adds no
  // page of its own and the text starts on the second line.
  std::string out = sb.Lines(text + "\fz\n");
  EXPECT_EQ(Job.PageNo_PS, 2);
  EXPECT_NE(out.find("15390 (z)B\n"), std::string::npos) << out;
}

TEST(LineEngine, FormFeedAfterLastLineOfAFullPage) {
  Sandbox sb;
  std::string text;
  for (int i = 0; i < 71; ++i) text += "x\n";
  sb.Lines(text);
  EXPECT_EQ(Job.PageNo_PS, 1) << "a page filled exactly has no empty page after it";
}

TEST(LineEngine, LinesPerPageEndsPagesEarly) {
  Sandbox sb;
  Cfg.LinesPerPage = 3;
  sb.Lines("1\n2\n3\n4\n5\n6\n7\n");
  EXPECT_EQ(Job.PageNo_PS, 3);
}

TEST(LineEngine, UnselectedPageLinesAreCountedNotWritten) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 5;
  Cfg.bPrint2nd = 1;
  Cfg.EvenOrOdd = 0;  // even pages only: page 1 is skipped
  std::string out = sb.Lines("abcdefghijkl\n");
  EXPECT_EQ(out.find("B\n"), std::string::npos) << out;
  EXPECT_EQ(Job.WrapCount, 0);
  EXPECT_EQ(Job.LineNoOnPage, 3);
}

TEST(LineEngine, ManModeBackspaceTakesNoColumn) {
  Sandbox sb;
  Cfg.bManMode = 1;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 4;
  GetReady();
  // Four overstruck letters fit in four columns.
  EXPECT_EQ(sb.Lines("N\bNA\bAM\bME\bE\n"), "15600 (N\\010NA\\010AM\\010ME\\010E)W\n");
}

TEST(LineEngine, VeryLongLinesComeThroughWhole) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 65535;
  std::string line(3 * 1000 * 1000, 'q');
  line[1234567] = '(';
  std::string out = sb.Lines(line + "\n");
  std::string escaped = line;
  escaped.replace(1234567, 1, "\\(");
  EXPECT_EQ(out, "15600 (" + escaped + ")B\n");
}

TEST(LineEngine, LongLineWrapsIntoPiecesAtTheLimit) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 2000;
  std::string out = sb.Lines(std::string(5000, '\xb3') + "\n");
  // 2000, 2001 and 999 bytes, each written as four-character escapes.
  EXPECT_EQ(Job.WrapCount, 2);
  EXPECT_EQ(Count(out, "\\263"), 5000);
}

}  // namespace
