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
        LineCase{"nul_is_a_character", std::string("B\0xyz\n", 6), "15600 (B\\000xyz)B\n"},
        LineCase{"tab_to_ninth_column", "ab\tc\n", "15600 (ab      c)B\n"},
        LineCase{"tab_after_eight_is_a_full_stop", "abcdefgh\tx\n",
                 "15600 (abcdefgh        x)B\n"},
        LineCase{"specials_escaped", "(a)\\\n", "15600 (\\(a\\)\\\\)B\n"},
        LineCase{"high_bytes_octal", "\x80\xff\x7f\n", "15600 (\\200\\377\x7f)B\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The engine finds, sixteen bytes at a time, whether a line needs escaping
// at all: a byte to escape at any place of a line, and just before and
// after where a cut ends a run.
TEST(LineEngine, EscapesAtAnyPlaceOfALine) {
  for (size_t len = 1; len <= 40; ++len)
    for (size_t at = 0; at < len; ++at) {
      Sandbox sb;
      std::string line(len, 'x');
      line[at] = '(';
      std::string want = line.substr(0, at) + "\\(" + line.substr(at + 1);
      EXPECT_EQ(sb.Lines(line + "\n"), "15600 (" + want + ")B\n") << len << " " << at;
    }
  for (size_t at : {15u, 16u, 17u}) {
    Sandbox sb;
    Cfg.bLineLimitSpecified = 1;
    Cfg.MaxLineLength = 16;
    std::string line(20, 'y');
    line[at] = ')';
    std::string first = line.substr(0, 16), rest = line.substr(16);
    auto escaped = [](std::string s) {
      size_t p = s.find(')');
      return p == std::string::npos ? s : s.replace(p, 1, "\\)");
    };
    EXPECT_EQ(sb.Lines(line + "\n"),
              "15600 (" + escaped(first) + ")B\n15390 (" + escaped(rest) + ")B\n")
        << at;
  }
}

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

TEST(LineEngine, CutEndsTheTabExpansionWithLineNumbers) {
  // Line numbers restart the count at 6, where the tab stops count from: a
  // cut inside a tab ends the expansion, and the blank that overflowed
  // starts the continuation line, even when the next stop lies beyond the
  // limit or the limit leaves no column for text.
  struct {
    uint16_t limit, tabs;
    const char* lines;
  } cases[] = {
      // No column for text: the blank and then x each cut the line; the
      // blank's line is empty and keeps its place.
      {6, 8, "15600 (0001)B\n15180 (     x)B\n"},
      {10, 16, "15600 (0001)B\n15390 (      x)B\n"},
      {7, 12, "15600 (0001)B\n15390 (      x)B\n"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Cfg.bLineLimitSpecified = 1;
    Cfg.MaxLineLength = c.limit;
    Cfg.TabSpace = c.tabs;
    Cfg.bLineNumbers = 1;
    Cfg.LineNumberWidth = 4;
    EXPECT_EQ(sb.Lines("\tx\n"), c.lines) << c.limit << " " << c.tabs;
  }
}

TEST(LineEngine, TabStopsCountFromTheTextWithLineNumbers) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 20;
  Cfg.bLineNumbers = 1;
  Cfg.LineNumberWidth = 4;
  // A tab and eight blanks indent alike.
  EXPECT_EQ(sb.Lines("\tx\n        x\nab\tc\n"),
            "15600 (0001         x)B\n15390 (0002         x)B\n15180 (0003 ab      c)B\n");
  // The limit counts the number field (the count starts at 6), so
  // "abcdef" and the tab's first blank fill the line, and the continuation
  // is the blank that overflowed, as it is without line numbers.
  Cfg.MaxLineLength = 13;
  EXPECT_EQ(sb.Lines("abcdef\tx\n"), "15600 (0004 abcdef)B\n15390 (      x)B\n");
}

TEST(LineEngine, NulTakesItsColumn) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 4;
  // a, b, NUL and c fill the four columns; d overflows and starts the next line.
  EXPECT_EQ(sb.Lines(std::string("ab\0cdef\n\0\n", 10)),
            "15600 (ab\\000c)B\n15390 (def)B\n15180 (\\000)B\n");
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
    int pages;         // pages begun in all
    std::string line;  // a line of the last page
  } cases[] = {
      {"a\fb\n", 2, "\n15600 (b)B\n"},
      {"\fa\n", 2, "\n15600 (a)B\n"},       // an empty first page, then the text
      {"a\f\fb\n", 3, "\n15600 (b)B\n"},    // an empty page between
      {"a\f\n\nb\n", 2, "\n15180 (b)B\n"},  // blank lines after it keep their place
      {"a\f\r\nb\n", 2, "\n15390 (b)B\n"},
      // A form feed that ends the input, blank lines after it or not,
      // begins no page.
      {"a\n\f", 1, ""},
      {"a\f", 1, ""},
      {"a\n\f\n", 1, ""},
      {"a\n\f\n\r\n\n", 1, ""},
      {"\f", 1, ""},
      {"\f\n", 1, ""},
      {"a\f\f", 2, ""},  // the empty page that two form feeds make
  };
  for (const auto& c : cases) {
    Sandbox sb;
    std::string out = sb.Lines(c.input);
    EXPECT_EQ(Job.PageNo_PS, c.pages) << c.input;
    if (!c.line.empty()) {
      EXPECT_NE(out.find(c.line, out.rfind("%%Page:")), std::string::npos) << c.input << out;
    }
  }
}

TEST(LineEngine, FormFeedRightAfterAFullPageOnlyEndsIt) {
  std::string full;
  for (int i = 0; i < 71; ++i) full += "x\n";
  struct Case {
    std::string input;
    int pages;
    std::string line;  // a line of the last page
  } cases[] = {
      // The form feed adds no page and takes no line: z starts page 2.
      {full + "\fz\n", 2, "\n15600 (z)B\n"},
      {full + "\f", 1, ""},
      {full + "\f\fz\n", 3, "\n15600 (z)B\n"},  // the second one ends an empty page
      {full + "\f\f", 2, ""},                    // as after a page that is not full
      {"a\n\f\f", 2, ""},
      // A line that begins page 2 keeps the form feed after it from adding
      // a page: y follows it.
      {full + "w\fy\n", 2, "\n15390 (y)B\n"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    std::string out = sb.Lines(c.input);
    std::string tail = c.input.substr(c.input.size() > 142 ? 142 : 0);
    EXPECT_EQ(Job.PageNo_PS, c.pages) << tail;
    if (!c.line.empty()) {
      EXPECT_NE(out.find(c.line, out.rfind("%%Page:")), std::string::npos) << tail;
    }
  }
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

// A bare carriage return gives back the line it ended: the next line
// prints over it and the limit of lines per page counts the two as one.
TEST(LineEngine, BareCarriageReturnGivesBackItsLineUnderALinesPerPageLimit) {
  struct Case {
    int limit;
    std::string input;
    std::string page1;  // the lines of page 1
    std::string page2;  // the first line of page 2
  } cases[] = {
      {3, "a\rA\nb\nc\nd\n", "15600 (a)B\n15600 (A)B\n15390 (b)B\n15180 (c)B\n", "15600 (d)B\n"},
      {2, "a\rb\rc\nd\ne\n", "15600 (a)B\n15600 (b)B\n15600 (c)B\n15390 (d)B\n", "15600 (e)B\n"},
      // The return after the line that reached the limit: its overprint stays.
      {2, "a\nb\rB\nc\n", "15600 (a)B\n15390 (b)B\n15390 (B)B\n", "15600 (c)B\n"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    Cfg.LinesPerPage = c.limit;
    std::string out = sb.Lines(c.input);
    EXPECT_EQ(Job.PageNo_PS, 2) << c.input;
    size_t page2 = out.find("%%Page: 2 2\n");
    ASSERT_NE(page2, std::string::npos) << c.input;
    EXPECT_EQ(out.substr(0, out.find("EndPage\n")), c.page1) << c.input;
    EXPECT_NE(out.find("\n" + c.page2, page2), std::string::npos) << c.input;
  }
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

TEST(LineEngine, ManModeBackspaceNeverBacksOutOfTheLine) {
  struct Case {
    bool numbers;
    std::string input, lines;
  } cases[] = {
      // Nothing to strike over: the backspaces go, the count stays at 0.
      {false, "\b\b\bHello\n", "15600 (Hello)W\n"},
      {false, "a\b\b\bbcd\n", "15600 (a\\010bcd)W\n"},
      // The number field is not struck over either.
      {true, "\bHello\n", "15600 (0001 Hello)W\n"},
      // A cut line goes on with the letter that overflowed, not counted:
      // a backspace after it steps back over it once.
      {false, "abcN\bN\b\bxyz\n", "15600 (abc)W\n15390 (N\\010N\\010xyz)W\n"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    Cfg.bManMode = 1;
    Cfg.bLineLimitSpecified = 1;
    Cfg.MaxLineLength = c.input[0] == 'a' && c.input[1] == 'b' ? 3 : 20;
    Cfg.bLineNumbers = c.numbers;
    Cfg.LineNumberWidth = 4;
    GetReady();
    EXPECT_EQ(sb.Lines(c.input), c.lines) << c.input;
    EXPECT_EQ(Job.WrapCount, c.input[0] == 'a' && c.input[1] == 'b' ? 1 : 0) << c.input;
  }
}

TEST(LineEngine, VeryLongLinesComeThroughWholeInStringsThatFit) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = NoLineLimit;
  // 3,000,000 characters: 45 strings of 65,535 and one of 50,925, the
  // escapes counted as the one character each stands for.
  std::string line(3 * 1000 * 1000, 'q');
  line[65534] = '(';
  line[65535] = '\x80';
  std::string out = sb.Lines(line + "\n");
  std::string want = "15600 (" + std::string(65534, 'q') + "\\()B\n(\\200" + std::string(65534, 'q') + ")S\n";
  for (int i = 2; i < 45; ++i) want += "(" + std::string(65535, 'q') + ")S\n";
  want += "(" + std::string(3000000 - 45 * 65535, 'q') + ")S\n";
  EXPECT_EQ(out, want);
  EXPECT_EQ(Job.WrapCount, 0);
}

TEST(LineEngine, LimitOf65535CutsThere) {
  Sandbox sb;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 65535;
  std::string out = sb.Lines(std::string(65536 + 10, 'q') + "\n");
  EXPECT_EQ(out, "15600 (" + std::string(65535, 'q') + ")B\n15390 (" + std::string(11, 'q') + ")B\n");
  EXPECT_EQ(Job.WrapCount, 1);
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
