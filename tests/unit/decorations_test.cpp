// Line decorations: line numbers, bold mail headers, man page overstrike.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "run.h"
#include "sandbox.h"

namespace {

// One body line of the page output and the font it is shown in.
struct Shown {
  std::string text;  // the string as written, escapes and all
  bool bold;         // font 1 (the header font) was selected
  bool operator==(const Shown& o) const { return text == o.text && bold == o.bold; }
};
void PrintTo(const Shown& s, std::ostream* os) { *os << (s.bold ? "bold " : "body ") << s.text; }

// Follows the font switches through page output and lists the body lines.
std::vector<Shown> Follow(const std::string& out) {
  std::vector<Shown> lines;
  int font = 0;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string l = out.substr(start, end - start);
    start = end + 1;
    if (l.size() == 3 && l[1] == ' ' && l[2] == 'F') {
      font = l[0] - '0';
    } else if (size_t open = l.find(" ("); open != std::string::npos && font != 2 &&
               l.size() > open + 3 && (l.back() == 'B' || l.back() == 'W')) {
      lines.push_back({l.substr(open + 2, l.size() - open - 4), font == 1});
    }
  }
  return lines;
}

void Numbered(uint16_t width = 4) {
  Cfg.bLineNumbers = 1;
  Cfg.LineNumberWidth = width;
}

// ---- Line numbers ----

TEST(LineNumbers, EveryPlacedLineTakesTheNextNumber) {
  Sandbox sb;
  Numbered();
  // The empty third line keeps its number; the bare carriage return's line
  // prints over the one before it with a number of its own.
  EXPECT_EQ(sb.Lines("alpha\nbeta\n\ngamma\rdelta\n"),
            "15600 (0001 alpha)B\n15390 (0002 beta)B\n15180 (0003)B\n14970 (0004 gamma)B\n"
            "14970 (0005 delta)B\n");
  EXPECT_EQ(Job.CurrentLineNumber, 5);
}

TEST(LineNumbers, WidthFromTheOption) {
  Sandbox sb;
  Numbered(1);
  std::string text;
  for (int i = 0; i < 11; ++i) text += "x\n";
  std::string out = sb.Lines(text);
  EXPECT_NE(out.find("(9 x)B\n"), std::string::npos);
  EXPECT_NE(out.find("(10 x)B\n"), std::string::npos) << "grows past the asked width";
  EXPECT_NE(out.find("(11 x)B\n"), std::string::npos);
}

TEST(LineNumbers, ContinuationsCarryBlanksAndUseNoNumber) {
  Sandbox sb;
  Numbered();
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 12;
  // The count restarts at 6, so 6 characters fit before a cut; each
  // continuation holds one more.
  EXPECT_EQ(sb.Lines("abcdefghijklmnopqrst\nnext\n"),
            "15600 (0001 abcdef)B\n15390 (     ghijklm)B\n15180 (     nopqrst)B\n"
            "14970 (0002 next)B\n");
  EXPECT_EQ(Job.WrapCount, 2);
}

TEST(LineNumbers, TruncatedLineUsesOneNumber) {
  Sandbox sb;
  Numbered();
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 12;
  Cfg.bWrapLine = 0;
  EXPECT_EQ(sb.Lines("abcdefghijklmnopqrst\nnext\n"),
            "15600 (0001 abcdef)B\n15390 (0002 next)B\n");
}

TEST(LineNumbers, LinesOfUnselectedPagesAreNumbered) {
  Sandbox sb;
  Numbered();
  Cfg.LinesPerPage = 3;
  Cfg.bPrint2nd = 1;
  Cfg.EvenOrOdd = 0;  // even pages only
  std::string out = sb.Lines("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n");
  EXPECT_EQ(out.find("0001"), std::string::npos) << out;
  EXPECT_NE(out.find("%%Page: 2 1\n"), std::string::npos) << "page 2 on the first sheet";
  EXPECT_NE(out.find("15600 (0004 d)B\n15390 (0005 e)B\n15180 (0006 f)B\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("15600 (0010 j)B\n"), std::string::npos) << out;
  EXPECT_EQ(Count(out, "B\n"), 4 + 2) << "pages 2 and 4 only, banners included";
}

// ---- Mail headers ----

// Runs the header check on one line in the middle of a page.
bool IsHeader(const char* line) {
  strcpy(Out.TextBuf, line);
  Out.TextPtr = Out.TextBuf + strlen(line);
  Job.LineNoOnPage = 5;
  Job.PageNo_Doc = 1;
  Job.bMailBold = 0;
  Job.bMailBoldNextLine = 0;
  CheckMailHeader(0);
  return Job.bMailBold;
}

TEST(MailHeaders, FieldNameRule) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  struct {
    const char* line;
    bool header;
  } cases[] = {
      {"From: alice@example.org", true},
      {"Reply-To: bob@example.net", true},
      {"X-Mailer: ELM [version 2.4 PL23]", true},
      {"A: one capital is a word", true},
      {"Content-Transfer-Encoding: 7bit", true},
      {"To: ", true},
      {"MIME-Version: 1.0", false},         // a capital inside a word
      {"Message-ID: <1@example.org>", false},
      {"from: lower-case first letter", false},
      {"Subject:no blank", false},
      {"To:", false},
      {"X-: empty word", false},
      {"-From: leading dash", false},
      {" From: leading blank", false},
      {"From : blank before the colon", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsHeader(c.line), c.header) << '"' << c.line << '"';
}

// The lines of the message and the font each must be shown in.
const std::vector<Shown> kMessage = {
    {"From alice@example.org  Tue Mar  7 09:12:44 1995", true},  // the envelope line
    {"Received: from mail.example.org \\(mail.example.org [192.0.2.17]\\)", true},
    {"        by mx.example.net \\(8.6.9/8.6.9\\) with SMTP id JAA01234", true},
    {"        for <bob@example.net>; Tue, 7 Mar 1995 09:12:41 +0100", false},
    {"Message-ID: <9503070812.AA04711@mail.example.org>", false},
    {"Date: Tue, 7 Mar 1995 09:12:38 +0100", true},
    {"From: Alice Walker <alice@example.org>", true},
    {"To: Bob Miller <bob@example.net>,", true},
    {"    Carol Smith <carol@example.net>,", true},
    {"    team@example.net", true},
    {"Cc: dave@example.com", true},
    {"Subject: Minutes of the Monday meeting", true},
    {"MIME-Version: 1.0", false},
    {"Content-Type: text/plain; charset=US-ASCII", true},
    {"X-Mailer: ELM [version 2.4 PL23]", true},
    {"Hello all,", false},  // a comma ends no body line's run
    {"here are the minutes of Monday's meeting. Three points came up:", false},
    {"  1. The print server moves to the second floor on Friday.", false},
    {"  2. Backups now run at 02:00 instead of 23:00.", false},
    {"Note: the old tape drive is retired; please hand in your tapes.", true},
    {"Regards,", false},
    {"Alice", false},
};

TEST(MailHeaders, RealMessage) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  std::string out = sb.Lines(ReadFileBytes(FixturePath("decorations/mail.txt")));
  EXPECT_EQ(Follow(out), kMessage);
  // Headers to body: exactly one switch, at the empty line.
  size_t last = out.find("(X-Mailer:"), body = out.find("(Hello all,)");
  ASSERT_LT(last, body);
  EXPECT_EQ(out.substr(out.find('\n', last) + 1, body - out.find('\n', last) - 1), "0 F\n12240 ");
  EXPECT_EQ(Count(out, "1 F\n"), 4);
  EXPECT_EQ(Count(out, "0 F\n"), 4);
}

TEST(MailHeaders, HeaderBlockOverAPageBreakStaysBold) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  Cfg.LinesPerPage = 9;  // page 2 begins with the second continuation of To:
  std::string out = sb.Lines(ReadFileBytes(FixturePath("decorations/mail.txt")));
  EXPECT_EQ(Follow(out), kMessage);
  size_t page2 = out.find("%%Page: 2 2\n");
  ASSERT_NE(page2, std::string::npos);
  EXPECT_NE(out.find("StartPage\n2 F\n", page2), std::string::npos);
  EXPECT_NE(out.find(")B\n0 F\n1 F\n15600 (    team@example.net)B\n", page2), std::string::npos)
      << out.substr(page2, 400);
  // A page that begins in the body selects the body font only.
  size_t page3 = out.find("%%Page: 3 3\n");
  ASSERT_NE(page3, std::string::npos);
  EXPECT_NE(out.find(")B\n0 F\n15600 (here are", page3), std::string::npos);
}

TEST(MailHeaders, CutHeaderLineContinuesBold) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 20;
  EXPECT_EQ(Follow(sb.Lines("envelope\nSubject: the monthly report is late\nbody text\n")),
            (std::vector<Shown>{{"envelope", true},
                                {"Subject: the monthly", true},
                                {" report is late", true},
                                {"body text", false}}));
}

TEST(MailHeaders, TruncatedHeaderLineMakesTheNextLineBold) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = 20;
  Cfg.bWrapLine = 0;
  EXPECT_EQ(Follow(sb.Lines("envelope\nSubject: the monthly report is late\nbody\nmore\n")),
            (std::vector<Shown>{{"envelope", true},
                                {"Subject: the monthly", true},
                                {"body", true},
                                {"more", false}}));
}

TEST(MailHeaders, FoldedLineWithoutCommaIsBody) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  EXPECT_EQ(Follow(sb.Lines("envelope\nSubject: a long\n   folded subject\n"
                            "To: a@example.org, \n   b@example.org\n")),
            (std::vector<Shown>{{"envelope", true},
                                {"Subject: a long", true},
                                {"   folded subject", false},
                                {"To: a@example.org,", true},  // the blank after the comma
                                {"   b@example.org", false}}));
}

TEST(MailHeaders, LineEndAfterANulIsSeen) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  EXPECT_EQ(Follow(sb.Lines(std::string("envelope\nTo: a\0b,\n   c@example.org\n", 35))),
            (std::vector<Shown>{{"envelope", true},
                                {"To: a\\000b,", true},
                                {"   c@example.org", true}}));
}

TEST(MailHeaders, FontSwitchesAreWrittenOnUnselectedPages) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  Cfg.LinesPerPage = 2;
  Cfg.bPrint2nd = 1;
  Cfg.EvenOrOdd = 0;  // page 1 is not printed
  std::string out = sb.Lines("envelope\nbody\nFrom: x\nnext\n");
  // Page 1 writes no lines but its switches; page 2 opens in the font the
  // switches left.
  EXPECT_EQ(out.find("envelope"), std::string::npos);
  ASSERT_NE(out.find("%%Page: 2 1"), std::string::npos);
  EXPECT_EQ(out.substr(0, out.find("%%Page: 2 1")), "1 F\n0 F\n");
  EXPECT_EQ(Follow(out), (std::vector<Shown>{{"From: x", true}, {"next", false}}));
}

TEST(MailHeaders, FirstLineOfEachFileIsTheEnvelope) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  sb.Lines("envelope\nbody\n");
  EXPECT_EQ(Job.bMailBold, 0);
  // The next file: its page numbering starts again.
  Job.PageNo_Doc = Job.PageNo_PS = Job.PagesPrinted = 0;
  EXPECT_EQ(Follow(sb.Lines("lower-case envelope\nbody\n")),
            (std::vector<Shown>{{"lower-case envelope", true}, {"body", false}}));
}

TEST(MailHeaders, CheckedBeforeTheNumberIsAdded) {
  Sandbox sb;
  Cfg.bMailMode = 1;
  Numbered();
  EXPECT_EQ(Follow(sb.Lines("envelope\nbody\nTo: x\n")),
            (std::vector<Shown>{{"0001 envelope", true}, {"0002 body", false}, {"0003 To: x", true}}));
}

// ---- Man page overstrike ----

TEST(ManPages, OverstruckWordTakesAColumnPerLetter) {
  struct {
    uint16_t limit;
    const char* lines;
  } cases[] = {
      // "bold under" is 10 columns: bold, a blank, underlined "under".
      {10, "15600 (b\\010bo\\010ol\\010ld\\010d _\\010u_\\010n_\\010d_\\010e_\\010r)W\n"},
      {9, "15600 (b\\010bo\\010ol\\010ld\\010d _\\010u_\\010n_\\010d_\\010e)W\n"
          "15390 (_\\010r)W\n"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Cfg.bManMode = 1;
    Cfg.bLineLimitSpecified = 1;
    Cfg.MaxLineLength = c.limit;
    EXPECT_EQ(sb.Lines("b\bbo\bol\bld\bd _\bu_\bn_\bd_\be_\br\n"), c.lines) << c.limit;
  }
}

TEST(ManPages, FormattedPageFitsItsWidth) {
  // The page was formatted 72 columns wide: it fits a limit of 72 exactly.
  const std::string page = ReadFileBytes(FixturePath("decorations/tidyup.man"));
  for (uint16_t limit : {72, 71}) {
    Sandbox sb;
    Cfg.bManMode = 1;
    Cfg.bLineLimitSpecified = 1;
    Cfg.MaxLineLength = limit;
    sb.Lines(page);
    EXPECT_EQ(Job.WrapCount != 0, limit == 71) << limit;
  }
}

}  // namespace
