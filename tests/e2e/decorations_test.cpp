// Decorated documents from whole runs, each run in Ghostscript: line
// numbers over a long run, a mail message, a formatted manual page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

TEST(LineNumberRun, FieldWidensAtTenThousandForTheRestOfTheRun) {
  WorkDir dir;
  std::string first;
  for (int i = 1; i < 10000; ++i) first += "x\n";
  WriteFileBytes(dir.path + "/first.txt", first + "abcdef\nabcdef\n");
  WriteFileBytes(dir.path + "/second.txt", "abcdef\n");
  RunResult r = RunZebo({"-ln", "-ll12", "first.txt", "second.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& doc = r.out;
  EXPECT_NE(doc.find(" (0001 x)B\n"), std::string::npos);
  EXPECT_NE(doc.find(" (9999 x)B\n"), std::string::npos);
  // Line 10000 was collected with the narrow field, so its six letters fit;
  // from line 10001 on the field is five digits wide and one letter less fits.
  EXPECT_NE(doc.find(" (10000 abcdef)B\n"), std::string::npos);
  size_t later = doc.find(" (10001 abcde)B\n");
  ASSERT_NE(later, std::string::npos);
  size_t next = doc.find('\n', later) + 1;
  std::string continuation = doc.substr(next, doc.find('\n', next) - next);
  EXPECT_EQ(continuation.substr(continuation.find(' ')), " (      f)B");
  size_t second = doc.find("(second.txt ");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(doc.find("\n15600 (00001 abcde)B\n15390 (      f)B\n", second), std::string::npos)
      << "the next file keeps the five digits";
  GsResult gs = RunGs(doc);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 141 + 1);
}

TEST(LineNumberRun, UnselectedPagesAreNumberedToo) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/t.txt", "a\nb\nc\nd\ne\nf\ng\n");
  RunResult r = RunZebo({"-ln3", "-lp3", "-ape", "t.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find(" (001 a)B"), std::string::npos);
  EXPECT_NE(r.out.find("\n15600 (004 d)B\n15390 (005 e)B\n15180 (006 f)B\nEndPage\n"),
            std::string::npos);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 1);
}

TEST(MailRun, HeaderBlockRunsOverAPageBreak) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/mail.txt", ReadFileBytes(FixturePath("decorations/mail.txt")));
  RunResult r = RunZebo({"-mo2", "-lp9", "mail.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& doc = r.out;
  // Page 2 begins inside the To: header: the page start's body font, then
  // the header font again.
  size_t page2 = doc.find("%%Page: 2 2\n");
  ASSERT_NE(page2, std::string::npos);
  EXPECT_NE(doc.find("Page: 2)B\n0 F\n1 F\n15600 (    team@example.net)B\n", page2),
            std::string::npos);
  // One switch to the body font between the last header and the body.
  size_t last = doc.find("(X-Mailer:"), body = doc.find("(Hello all,)B");
  ASSERT_LT(last, body);
  EXPECT_EQ(Count(doc.substr(last, body - last), "F\n"), 1);
  EXPECT_NE(doc.substr(last, body - last).find(")B\n0 F\n"), std::string::npos);
  EXPECT_EQ(Count(doc, "\n1 F\n"), 5) << "four switches and one page start";
  GsResult gs = RunGs(doc);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 3);
  std::string text = GsText(doc);
  EXPECT_NE(text.find("Subject: Minutes of the Monday meeting"), std::string::npos) << text;
  EXPECT_NE(text.find("Note: the old tape drive is retired"), std::string::npos);
}

// One glyph that Ghostscript's text extraction found, by its place.
struct Glyph {
  int row, col;
  std::string c;
};

// The body glyphs of page 1 from the txtwrite device's character boxes, in
// Courier 10 point (6 points a column) with rows of the 10.5 point pitch
// counted from the first body line. The document goes through PDF first:
// on PostScript input txtwrite places the characters of a kshow as if the
// procedure between them did not move the point.
std::vector<Glyph> BodyGlyphs(const std::string& document) {
  RequireGs();
  WorkDir dir;
  std::string path = dir.path + "/doc.ps";
  WriteFileBytes(path, document);
  // Run in the directory: Ghostscript takes no name of more than about
  // 2,000 characters, and TMPDIR may be longer.
  std::string cmd = "cd '" + dir.path + "' && gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite "
                    "-sOutputFile=doc.pdf '" + std::string(SOURCE_DIR) + "/tests/support/printer_prelude.ps' "
                    "doc.ps </dev/null >/dev/null 2>&1 && "
                    "gs -q -dSAFER -dNOPAUSE -dBATCH -dLastPage=1 -sDEVICE=txtwrite -dTextFormat=0 "
                    "-sOutputFile=- doc.pdf </dev/null 2>&1";
  std::string xml;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) xml.append(buf, n);
    pclose(p);
  }
  std::vector<Glyph> glyphs;
  bool body = false;
  double top = -1;
  for (size_t at = 0; (at = xml.find('<', at)) != std::string::npos; ++at) {
    if (xml.compare(at, 6, "<span ") == 0) {
      body = xml.compare(xml.find("font=", at), 15, "font=\"Courier\" ") == 0;
      continue;
    }
    if (!body || xml.compare(at, 6, "<char ") != 0) continue;
    double x0, y0, x1, y1;
    char c[16] = "";
    if (sscanf(xml.c_str() + at, "<char bbox=\"%lf %lf %lf %lf\" c=\"%15[^\"]\"", &x0, &y0, &x1, &y1,
               c) != 5)
      continue;
    std::string g = c;
    if (g == " " || g == "&#x8;") continue;  // blanks and the backspace glyphs
    if (top < 0) top = y0;
    glyphs.push_back({static_cast<int>(std::lround((y0 - top) / 10.5)),
                      static_cast<int>(std::lround((x0 - 36) / 6)), g});
  }
  return glyphs;
}

TEST(ManRun, OverstrikePrintsInPlace) {
  // -mo1: man page mode with the Courier fonts and 66 lines a page.
  const std::string page = ReadFileBytes(FixturePath("decorations/tidyup.man"));
  WorkDir dir;
  WriteFileBytes(dir.path + "/tidyup.man", page);
  RunResult r = RunZebo({"-mo1", "tidyup.man"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& doc = r.out;
  EXPECT_NE(doc.find("\n2 F\n15920 (tidyup.man "), std::string::npos);
  EXPECT_NE(doc.find("\n15600 (TIDYUP\\(1\\)"), std::string::npos);
  GsResult gs = RunGs(doc);
  ASSERT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 1);

  // Where each glyph belongs: a backspace steps back one column.
  std::map<std::pair<int, int>, std::string> want, got;
  int row = 0, col = 0;
  for (char ch : page) {
    if (ch == '\n') {
      ++row;
      col = 0;
    } else if (ch == '\b') {
      --col;
    } else {
      if (ch != ' ') want[{row, col}] += ch;
      ++col;
    }
  }
  for (const Glyph& g : BodyGlyphs(doc)) got[{g.row, g.col}] += g.c;
  EXPECT_EQ(got, want);
  // Spot checks of what the map comparison covers: bold and underlined.
  EXPECT_EQ(got[std::make_pair(4, 0)], "NN");
  EXPECT_EQ(got[std::make_pair(4, 3)], "EE");
  EXPECT_EQ(got[std::make_pair(8, 23)], "_d") << "the underlined \"days\" of the synopsis";

  // The text extraction passes the backspaces on; taking out each letter
  // that a backspace strikes over leaves the words of every line.
  auto words = [](const std::string& s) {
    std::string w;
    for (char ch : s) {
      if (ch == '\r') continue;
      if (ch == '\b' && !w.empty())
        w.pop_back();
      else if (ch != ' ' || (!w.empty() && w.back() != ' '))
        w += ch;
    }
    while (!w.empty() && w.back() == ' ') w.pop_back();
    return w;
  };
  std::string text = GsText(doc);
  auto lines = [&](const std::string& s) {
    std::vector<std::string> found;
    for (size_t b = 0, e; b < s.size(); b = e + 1) {
      e = s.find('\n', b);
      if (e == std::string::npos) e = s.size();
      std::string w = words(s.substr(b, e - b));
      if (!w.empty()) found.push_back(w);
    }
    return found;
  };
  std::vector<std::string> shown = lines(text), expected = lines(page);
  ASSERT_FALSE(shown.empty());
  shown.erase(shown.begin());  // the banner
  EXPECT_EQ(shown, expected);
  ASSERT_GT(shown.size(), 5u);
  EXPECT_EQ(shown[1], "NAME");
  EXPECT_EQ(shown[2], "tidyup - remove stale editor backup files");
  EXPECT_EQ(shown[4], "tidyup [-n] [-d days] directory ...");
}

}  // namespace
