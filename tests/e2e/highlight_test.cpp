// Highlighted source (-hl, -hc): keywords print in the body font's bold
// companion and comments in its oblique one, in every layout, through
// wrapping, cutting, page ranges and reverse order; Ghostscript runs the
// documents and gives their text back unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// A string the document shows and the font slot in force for it.
struct Shown {
  int slot;
  std::string text;
};

// The PostScript string at `from` (after its opening parenthesis), its
// escapes undone.
std::string Unescape(const std::string& s, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (s[i] != '\\') {
      out += s[i];
    } else if (s[i + 1] >= '0' && s[i + 1] <= '7') {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += s[++i];
    }
  }
  return out;
}

// What the pages show, page by page: each "y (text)B" and "(text)S" with
// its slot. Lines of text are one string each, so a line is split at ")B"
// or ")S" at its end.
std::vector<std::vector<Shown>> Pages(const std::string& doc) {
  std::vector<std::vector<Shown>> pages;
  int slot = 0;
  size_t at = doc.find("%%EndSetup\n");
  while (at != std::string::npos && at < doc.size()) {
    size_t end = doc.find('\n', at);
    if (end == std::string::npos) end = doc.size();
    const std::string line = doc.substr(at, end - at);
    at = end + 1;
    const size_t digits = line.find_first_not_of("0123456789");
    if (line.compare(0, 8, "%%Page: ") == 0) {
      pages.emplace_back();
    } else if (digits > 0 && digits != std::string::npos && line.compare(digits, std::string::npos, " F") == 0) {
      slot = std::stoi(line);
    } else if (!pages.empty() && line.size() > 2 && line.back() != '{' &&
               (line.compare(line.size() - 2, 2, ")B") == 0 || line.compare(line.size() - 2, 2, ")S") == 0)) {
      size_t open = line.find('(');
      pages.back().push_back({slot, Unescape(line, open + 1, line.size() - 2)});
    }
  }
  return pages;
}

std::vector<Shown> AllShown(const std::string& doc) {
  std::vector<Shown> all;
  for (const auto& page : Pages(doc)) all.insert(all.end(), page.begin(), page.end());
  return all;
}

// The fonts of the setup's slots: "slot size /Name" before SetUpFonts.
std::map<int, std::string> SlotFonts(const std::string& doc) {
  std::map<int, std::string> fonts;
  size_t from = doc.find("%%BeginSetup"), to = doc.find("SetUpFonts\n", from);
  for (size_t at = from; at < to;) {
    size_t end = doc.find('\n', at);
    int slot, size;
    char name[64];
    if (sscanf(doc.substr(at, end - at).c_str(), "%d %d /%63s", &slot, &size, name) == 3) fonts[slot] = name;
    at = end + 1;
  }
  return fonts;
}

enum class Look { kPlain, kBold, kOblique };

Look LookOf(const std::map<int, std::string>& fonts, int slot) {
  auto f = fonts.find(slot);
  if (f == fonts.end() || slot == 0) return Look::kPlain;
  const bool bold = f->second.find("Bold") != std::string::npos;
  const bool oblique = f->second.find("Oblique") != std::string::npos;
  if (bold && !oblique) return Look::kBold;
  if (oblique && !bold) return Look::kOblique;
  return Look::kPlain;  // the banner's, the tag's, or bold oblique
}

// True when some string shown in that look holds the text.
bool ShownIn(const std::string& doc, const std::string& text, Look look) {
  const auto fonts = SlotFonts(doc);
  for (const Shown& s : AllShown(doc))
    if (s.text.find(text) != std::string::npos && LookOf(fonts, s.slot) == look) return true;
  return false;
}

// How many strings are shown in a companion (the slots after the body's,
// the mail headers', the banner's and the tag's).
int Styled(const std::string& doc) {
  int n = 0;
  for (const Shown& s : AllShown(doc)) n += s.slot > 3;
  return n;
}

// Text without blanks and line ends.
std::string Letters(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') out += c;
  return out;
}

// The input's letters as -ln shows them: each line after its number.
std::string NumberedLetters(const std::string& text) {
  std::string out;
  int n = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    char number[16];
    snprintf(number, sizeof number, "%04d", ++n);
    out += number + Letters(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

class Highlight : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef ZEBO_HAVE_HIGHLIGHT
    GTEST_SKIP() << "built without KF5SyntaxHighlighting";
#endif
  }
};

struct Fixture {
  const char* file;
  std::vector<const char*> bold, oblique;
  const char* plain;  // a word that stays in the body font
};

const Fixture kFixtures[] = {
    {"highlight/sample.c",
     {"#include <stdio.h>", "static", "return", "for"},
     {"Counts up to a limit,", "a comment over two lines. */", "// the sum so far"},
     "total"},
    {"highlight/script",  // by its first line, #!/bin/sh
     {"if", "then", "fi", "case", "esac"},
     {"# Prints each argument, or a note when there are none.", "# an option"},
     "arg"},
    {"highlight/tool.py",
     {"import", "class", "def", "yield"},
     {"# each in turn", "The squares of a list of numbers."},
     "numbers"},
    {"highlight/Makefile", {"ifeq", "endif"}, {"# Builds the tool and its manual."}, "tool.o"},
};

// Each fixture in each layout: the document runs, its keywords are bold,
// its comments oblique, the rest plain, and its text comes back whole.
TEST_F(Highlight, KeywordsBoldCommentsObliqueInEveryLayout) {
  const std::vector<std::string> layouts[] = {{}, {"-2c"}, {"-up4"}, {"-ln"}, {"-enu"}, {"-foC"}};
  for (const Fixture& f : kFixtures) {
    const std::string input = ReadFileBytes(FixturePath(f.file));
    for (const auto& layout : layouts) {
      std::vector<std::string> args = {"-hl", "-nb"};
      args.insert(args.end(), layout.begin(), layout.end());
      args.push_back(FixturePath(f.file));
      const std::string shown = std::string(f.file) + " " + (layout.empty() ? "" : layout[0]);
      RunResult r = RunZebo(args);
      ASSERT_EQ(r.status, 0) << shown << r.err;
      EXPECT_EQ(r.err.find("language"), std::string::npos) << shown << r.err;
      GsResult gs = RunGs(r.out);
      EXPECT_TRUE(gs.ok) << shown << gs.output;
      for (const char* word : f.bold) EXPECT_TRUE(ShownIn(r.out, word, Look::kBold)) << shown << ": " << word;
      for (const char* text : f.oblique)
        EXPECT_TRUE(ShownIn(r.out, text, Look::kOblique)) << shown << ": " << text;
      EXPECT_TRUE(ShownIn(r.out, f.plain, Look::kPlain)) << shown << ": " << f.plain;
      const bool numbered = !layout.empty() && layout[0] == std::string("-ln");
      EXPECT_EQ(Letters(PdfText(r.out)), numbered ? NumberedLetters(input) : Letters(input)) << shown;
    }
  }
}

// The companions are the body font's: the PC font's own copies (its
// letters from Courier of that weight and slant), or the standard faces.
TEST_F(Highlight, CompanionsFollowTheBodyFont) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> fonts;
  } cases[] = {
      {{}, {"IBMPCFont-Bold", "IBMPCFont-Oblique", "IBMPCFont-BoldOblique"}},
      {{"-foC"}, {"ZEBOCourier-Bold", "ZEBOCourier-Oblique", "ZEBOCourier-BoldOblique"}},
      {{"-foTR"}, {"ZEBOTimes-Bold", "ZEBOTimes-Italic", "ZEBOTimes-BoldItalic"}},
      {{"-foHB"}, {"ZEBOHelvetica-Bold", "ZEBOHelvetica-BoldOblique", "ZEBOHelvetica-BoldOblique"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-hl"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(FixturePath("highlight/sample.c"));
    RunResult r = RunZebo(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto fonts = SlotFonts(r.out);
    const int first = fonts.rbegin()->first - 2;  // the last three slots
    for (int k = 0; k < 3; ++k) EXPECT_EQ(fonts.at(first + k), c.fonts[k]) << c.fonts[k];
    EXPECT_TRUE(RunGs(r.out).ok);
  }
}

// The PC font's oblique copy slants its letters and leaves its drawn
// characters as they are: a comment of box drawing (code page 437)
// renders as the same line without highlighting does in the boxes' cells
// and differently in the cells of "/*".
TEST_F(Highlight, PCFontCompanionsKeepTheDrawnCharacters) {
  const std::string line = "/*\xCD\xCB\xCD*/\n";
  RunResult hl = RunZebo({"-hlc", "-nb", "-enb"}, RunOptions().StdinData(line));
  RunResult plain = RunZebo({"-nb", "-enb"}, RunOptions().StdinData(line));
  ASSERT_EQ(hl.status, 0) << hl.err;
  ASSERT_TRUE(ShownIn(hl.out, "/*\xCD\xCB\xCD*/", Look::kOblique));
  const GsGrayPage a = GsGray(hl.out, 1, 100), b = GsGray(plain.out, 1, 100);
  ASSERT_TRUE(a.width > 0 && a.width == b.width && a.height == b.height);
  // Cells of 6 points from the left margin of 36 points, at 100 dpi.
  auto band = [](const GsGrayPage& p, int from_cell, int to_cell) {
    std::string out;
    const int x0 = static_cast<int>((36 + 6 * from_cell) * 100 / 72.0) + 1;
    const int x1 = static_cast<int>((36 + 6 * to_cell) * 100 / 72.0) - 1;
    for (int y = 0; y < p.height; ++y) out += p.pixels.substr(static_cast<size_t>(y * p.width + x0), static_cast<size_t>(x1 - x0));
    return out;
  };
  EXPECT_NE(band(a, 0, 2), band(b, 0, 2)) << "the comment's letters slant";
  EXPECT_NE(band(b, 0, 2).find_first_not_of('\xFF'), std::string::npos);
  EXPECT_EQ(band(a, 2, 5), band(b, 2, 5)) << "the drawn characters do not";
  EXPECT_NE(band(b, 2, 5).find_first_not_of('\xFF'), std::string::npos);
}

// The styles follow the characters, not the pieces: a comment that is
// wrapped goes on oblique, a line cut before its comment begins still
// starts it (the state is the whole line's), and word wrap alike.
TEST_F(Highlight, WrappedAndCutLinesKeepTheirStyles) {
  // At 24 columns the first line is cut in the middle of its comment's
  // words, and wrapped at its words into "int value = 1; /* a", "comment
  // that runs past" and "the end of the line */". The second line's
  // comment begins past column 12.
  const std::string src =
      "int value = 1; /* a comment that runs past the end of the line */\n"
      "int x;        /* begins after the cut\n"
      "done */ y;\n"
      "return value;\n";
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> oblique;
  } cases[] = {
      {{"-ll24"}, {"runs", "line */", "done */"}},
      {{"-ll24", "-ww"}, {"comment that runs past", "the end of the line */", "done */"}},
      {{"-ll12", "-tr"}, {"done */"}},
      {{"-ll24", "-ln"}, {"runs", "line */", "done */"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-hlc", "-nb"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = RunZebo(args, RunOptions().StdinData(src));
    const std::string shown = c.options[0] + (c.options.size() > 1 ? " " + c.options[1] : "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(RunGs(r.out).ok) << shown;
    for (const std::string& t : c.oblique) EXPECT_TRUE(ShownIn(r.out, t, Look::kOblique)) << shown << ": " << t;
    for (const char* t : {"int", "return"}) EXPECT_TRUE(ShownIn(r.out, t, Look::kBold)) << shown << ": " << t;
    // After the comment's end the line is no comment.
    EXPECT_TRUE(ShownIn(r.out, "y;", Look::kPlain)) << shown;
    EXPECT_FALSE(ShownIn(r.out, "y;", Look::kOblique)) << shown;
  }
}

// A page printed alone, or in reverse order, or after the count of -pn,
// shows what it shows in the whole run: the state of a comment carries
// over the pages that are not printed.
TEST_F(Highlight, PagesShowTheSameRunsInRangesAndReverseOrder) {
  std::string src = "/* a comment over the page's end\n";
  for (int i = 0; i < 100; ++i) src += "   line " + std::to_string(i) + " of the comment\n";
  src += "*/\nint main(void) { return 0; }\n";
  for (int i = 0; i < 50; ++i) src += "static int v" + std::to_string(i) + "; // number " + std::to_string(i) + "\n";
  RunResult all = RunZebo({"-hlc"}, RunOptions().StdinData(src));
  ASSERT_EQ(all.status, 0) << all.err;
  const auto full = Pages(all.out);
  ASSERT_EQ(full.size(), 3u);
  auto same = [](const std::vector<Shown>& a, const std::vector<Shown>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].slot != b[i].slot || a[i].text != b[i].text) return false;
    return true;
  };
  RunResult two = RunZebo({"-hlc", "-pr2"}, RunOptions().StdinData(src));
  ASSERT_EQ(Pages(two.out).size(), 1u);
  EXPECT_TRUE(same(Pages(two.out)[0], full[1]));
  for (const char* reverse : {"-in", "-inf", "-ino"}) {
    RunResult rev = RunZebo({"-hlc", reverse}, RunOptions().StdinData(src));
    const auto pages = Pages(rev.out);
    ASSERT_EQ(pages.size(), 3u) << reverse;
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(same(pages[2 - i], full[i])) << reverse << " page " << i + 1;
    EXPECT_TRUE(RunGs(rev.out).ok) << reverse;
  }
  RunResult counted = RunZebo({"-hlc", "-pn"}, RunOptions().StdinData(src));
  const auto pn = Pages(counted.out);
  ASSERT_EQ(pn.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // The banner differs (" of 3"); the text does not.
    std::vector<Shown> a(pn[i].begin() + 1, pn[i].end()), b(full[i].begin() + 1, full[i].end());
    EXPECT_TRUE(same(a, b)) << "page " << i + 1;
  }
  // The comment's body on page 2 is oblique though its start is on page 1.
  EXPECT_TRUE(ShownIn(two.out, "of the comment", Look::kOblique));
}

// The language: named in any case or by an extension, else found; a file
// whose language is not found prints plain without a word, a language
// named that is not known is said, and man and mail modes stay as they are.
TEST_F(Highlight, LanguageNamedFoundOrNot) {
  const std::string c_text = "#include <stdio.h>\nint main(void) { return 0; } // done\n";
  const struct {
    std::vector<std::string> options;
    std::string name;  // the file's name, "" for standard input
    bool styled;
    std::string message;
  } cases[] = {
      {{"-hl"}, "notes.txt", false, ""},
      {{"-hl"}, "", false, ""},
      {{"-hl"}, "prog.c", true, ""},
      {{"-hlC"}, "", true, ""},
      {{"-hlc"}, "notes.txt", true, ""},
      {{"-hlCPP"}, "", true, ""},  // an extension: C++
      {{"-hlnosuch"}, "prog.c", false, "No language is called \"nosuch\" for highlighting: the text prints plain"},
      {{"-hl", "-hl-"}, "prog.c", false, ""},
      {{"-hl", "-mo1"}, "prog.c", false, ""},
      {{"-hl", "-mo2"}, "prog.c", false, ""},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    std::vector<std::string> args = c.options;
    RunOptions run = RunOptions().Cwd(dir.path).MessagesTerminal();
    if (c.name.empty()) {
      run.StdinData(c_text);
    } else {
      WriteFileBytes(dir.path + "/" + c.name, c_text);
      args.push_back(c.name);
    }
    RunResult r = RunZebo(args, run);
    const std::string shown = c.options.back() + " " + c.name;
    ASSERT_EQ(r.status, 0) << shown << r.err;
    EXPECT_EQ(Styled(r.out) > 0, c.styled) << shown;
    if (c.message.empty())
      EXPECT_EQ(r.err.find("language"), std::string::npos) << shown << r.err;
    else
      EXPECT_NE(r.err.find("ZEBO V8.10:" + c.message + "\n"), std::string::npos) << shown << r.err;
    EXPECT_TRUE(RunGs(r.out).ok) << shown;
  }
  // A named language wins over the file's: in Python "#include" is a comment.
  WorkDir dir;
  WriteFileBytes(dir.path + "/prog.c", c_text);
  RunResult py = RunZebo({"-hlPython", "prog.c"}, RunOptions().Cwd(dir.path));
  EXPECT_TRUE(ShownIn(py.out, "#include <stdio.h>", Look::kOblique));
}

// A first line "#!" names the language by its program, through env and
// with the program's version; each file of a run has its own language.
TEST_F(Highlight, FirstLineAndEachFileItsOwnLanguage) {
  const struct {
    std::string text;
    const char* bold;  // "" when the file prints plain
  } cases[] = {
      {"#!/bin/bash\nif true; then echo; fi\n", "if"},
      {"#!/usr/bin/env python3.11\ndef f():\n    return 1\n", "def"},
      {"#! /usr/bin/env -S perl -w\nmy $x = 1;\n", "my"},
      {"#!/usr/bin/make -f\nifeq (a,b)\nendif\n", "ifeq"},
      {"#!/opt/nosuchtool\nif true; then echo; fi\n", ""},
      {"no first line of a program\nif true; then echo; fi\n", ""},
  };
  WorkDir dir;
  std::vector<std::string> args = {"-hl", "-nb"};
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const std::string name = "run" + std::to_string(i);
    WriteFileBytes(dir.path + "/" + name, cases[i].text);
    args.push_back(name);
  }
  RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(RunGs(r.out).ok);
  const auto pages = Pages(r.out);
  ASSERT_EQ(pages.size(), sizeof cases / sizeof cases[0]);
  const auto fonts = SlotFonts(r.out);
  for (size_t i = 0; i < pages.size(); ++i) {
    bool bold = false, styled = false;
    for (const Shown& s : pages[i]) {
      styled = styled || s.slot > 3;
      bold = bold || (*cases[i].bold && s.text.find(cases[i].bold) == 0 && LookOf(fonts, s.slot) == Look::kBold);
    }
    EXPECT_EQ(styled, *cases[i].bold != 0) << cases[i].text;
    if (*cases[i].bold) {
      EXPECT_TRUE(bold) << cases[i].text;
    }
  }
}

// Empty lines, a first one and one after a form feed, are highlighted as
// lines of nothing (a sanitized build once said a null buffer was cleared).
TEST_F(Highlight, EmptyLinesAndFormFeeds) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/blank.c", "\n\fint x; /* c */\n\f\n");
  RunResult r = RunZebo({"-hl", "-nb", "blank.c"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  EXPECT_TRUE(RunGs(r.out).ok);
  const auto fonts = SlotFonts(r.out);
  bool bold = false;
  for (const auto& page : Pages(r.out))
    for (const Shown& s : page) bold = bold || (s.text.find("int") == 0 && LookOf(fonts, s.slot) == Look::kBold);
  EXPECT_TRUE(bold);
}

// In colour, each highlighted stretch in the theme's colour, and black
// again before the next line.
TEST_F(Highlight, Colours) {
  RunResult r = RunZebo({"-hc", "-nb", FixturePath("highlight/sample.c")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(RunGs(r.out).ok);
  const size_t comment = r.out.find("(// the sum so far)S");
  ASSERT_NE(comment, std::string::npos);
  const size_t colour = r.out.rfind("setrgbcolor\n", comment);
  ASSERT_NE(colour, std::string::npos);
  EXPECT_NE(r.out.substr(r.out.rfind('\n', colour - 1) + 1, 6), "0 0 0 ") << "the comment has its colour";
  const std::string back = "0 F\n0 0 0 setrgbcolor\n";
  EXPECT_EQ(r.out.compare(r.out.find('\n', comment) + 1, back.size(), back), 0)
      << "back to the body font and black after the line";
  EXPECT_EQ(RunZebo({"-hl", "-nb", FixturePath("highlight/sample.c")}).out.find("setrgbcolor"), std::string::npos);
}

// Without the library the option says so and the text prints plain; the
// version says what is missing.
TEST(HighlightUnavailable, SaysSoAndPrintsPlain) {
#ifdef ZEBO_HAVE_HIGHLIGHT
  GTEST_SKIP() << "built with KF5SyntaxHighlighting";
#else
  RunResult r = RunZebo({"-hl", "-nb", FixturePath("highlight/sample.c")}, RunOptions().MessagesTerminal());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("ZEBO V8.10:Syntax highlighting is not available: no syntax highlighting "
                       "(built without KF5SyntaxHighlighting)\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Styled(r.out), 0);
  EXPECT_NE(RunZebo({"--version"}).out.find("no syntax highlighting (built without KF5SyntaxHighlighting)"),
            std::string::npos);
#endif
}

}  // namespace
