// Word wrap (-ww, -wwm) in whole runs: lines wrap at their last blank that
// fits, every character of the input is printed in its order, a word that
// fits is never split, a longer one is cut at the limit; tabs, line
// numbers and man page overstrikes count as without it. Every document
// runs in Ghostscript.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// The text of a PostScript string as it prints.
std::string Unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
    } else if (s[i + 1] >= '0' && s[i + 1] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[++i];
    }
  }
  return out;
}

struct Printed {
  std::vector<std::string> lines;  // the body lines, in document order
  std::vector<bool> marked;        // each followed by the -wwm mark at its baseline
};

// The body lines of a document without a banner.
Printed BodyLines(const std::string& doc) {
  static const std::regex body(R"(^(-?\d+) \((.*)\)[BW]$)");
  static const std::regex mark(R"(^(-?\d+) WR$)");
  Printed p;
  std::string y;
  for (size_t b = 0, e; b < doc.size(); b = e + 1) {
    e = doc.find('\n', b);
    if (e == std::string::npos) e = doc.size();
    const std::string line = doc.substr(b, e - b);
    std::smatch m;
    if (std::regex_match(line, m, body)) {
      p.lines.push_back(Unescaped(m[2]));
      p.marked.push_back(false);
      y = m[1];
    } else if (std::regex_match(line, m, mark)) {
      EXPECT_EQ(m[1], y) << "the mark is on the baseline of the line before it";
      if (!p.marked.empty()) p.marked.back() = true;
    }
  }
  return p;
}

RunResult Convert(const std::vector<std::string>& args, const std::string& input) {
  RunResult r = RunZebo(args, RunOptions().StdinData(input).MessagesTerminal());
  EXPECT_EQ(r.status, 0) << r.err;
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  return r;
}

std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += a + " ";
  return s;
}

// Text of every kind of word: short ones, ones that just fit, and ones
// longer than any line, after blanks, runs of blanks and at line starts.
std::string Prose() {
  static const char* const words[] = {"a", "to", "the", "wrap", "words", "simple", "columns",
                                      "printing", "PostScript", "converters", "hyphenation"};
  std::string text;
  unsigned seed = 7;
  for (int line = 0; line < 120; ++line) {
    if (line % 9 == 4) text += "  ";  // an indented line
    int n = 3 + line % 17;
    for (int w = 0; w < n; ++w) {
      seed = seed * 1103515245u + 12345u;
      if (w) text += (seed >> 8) % 7 == 0 ? "   " : " ";
      if ((seed >> 12) % 23 == 0)
        text += std::string(40 + (seed >> 4) % 90, 'L');  // a word longer than the line
      else
        text += words[(seed >> 16) % 11];
    }
    text += line % 13 == 6 ? ",\n\n" : "\n";
  }
  return text;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t b = 0, e;
  while ((e = text.find(sep, b)) != std::string::npos) {
    parts.push_back(text.substr(b, e - b));
    b = e + 1;
  }
  if (b < text.size()) parts.push_back(text.substr(b));
  return parts;
}

// Checks that the printed lines are the input lines wrapped at words in
// `room` columns behind a field of `field` characters: each piece is the
// input's text where the piece before it ended (the blanks at a break
// left out), no longer than the room; a piece that ends inside a word is
// full and has no blank it could have broken at; one that ends at a blank
// could not have held the next word. Returns the number of breaks.
int CheckWrapped(const std::string& input, const Printed& printed, size_t room, size_t field) {
  size_t at = 0;  // the next printed line
  int breaks = 0;
  for (const std::string& in : Split(input, '\n')) {
    std::string trimmed = in;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    // An empty line writes nothing but its number.
    if (trimmed.empty() && field == 0) continue;
    size_t p = 0;
    do {
      if (at >= printed.lines.size()) {
        ADD_FAILURE() << "the text ends before \"" << in.substr(p) << "\"";
        return breaks;
      }
      std::string piece = printed.lines[at].substr(std::min(field, printed.lines[at].size()));
      const bool marked = printed.marked[at];
      ++at;
      SCOPED_TRACE("piece \"" + piece + "\" of \"" + in + "\"");
      if (trimmed.empty()) {
        EXPECT_EQ(piece, "");
        break;
      }
      EXPECT_LE(piece.size(), room);
      if (in.compare(p, piece.size(), piece) != 0) {
        ADD_FAILURE() << "the piece is not the input's text at " << p;
        return breaks;
      }
      const size_t start = p;
      p += piece.size();
      const bool done = p >= trimmed.size();
      EXPECT_EQ(marked, !done) << "the mark is on the lines that wrap";
      if (done) break;
      ++breaks;
      if (in[p] != ' ') {
        // Cut inside a word: the line is full and held no blank to break at.
        EXPECT_EQ(piece.size(), room) << "a word that fits is never split";
        size_t text = piece.find_first_not_of(' ');
        EXPECT_EQ(piece.find(' ', text), std::string::npos) << "a blank to break at was passed";
      } else {
        while (p < in.size() && in[p] == ' ') ++p;
        size_t word = in.find(' ', p);
        word = (word == std::string::npos ? in.size() : word) - p;
        EXPECT_GT(p - start + word, room) << "the next word would have fitted";
      }
    } while (true);
  }
  EXPECT_EQ(at, printed.lines.size()) << "lines beyond the input";
  return breaks;
}

}  // namespace

// Over layouts: the whole text comes back in order, broken only at blanks
// but for words longer than the line; -wwm marks exactly the lines that
// wrap, as many as the file's report counts.
TEST(WordWrap, EveryLayoutKeepsEveryCharacterAndSplitsNoWordThatFits) {
  const std::string input = Prose();
  struct Case {
    std::vector<std::string> options;
    size_t room, field;
  };
  // The line length is the page's (89 columns on A4, 133 landscape, 56 in
  // a column of -2c at 7 points), or -ll's; -ln's field takes its width and
  // two of them.
  const Case cases[] = {
      {{}, 89, 0},          {{"-2c"}, 56, 0},           {{"-up2"}, 89, 0},
      {{"-up4"}, 89, 0},    {{"-ro"}, 133, 0},          {{"-ll30"}, 30, 0},
      {{"-ln"}, 83, 5},     {{"-ll30", "-ln3"}, 25, 4}, {{"-mo2"}, 89, 0},
      {{"-ll25", "-foC"}, 25, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.options));
    std::vector<std::string> args = c.options;
    args.insert(args.begin(), {"-nb", "-wwm"});
    RunResult r = Convert(args, input);
    int breaks = CheckWrapped(input, BodyLines(r.out), c.room, c.field);
    EXPECT_GT(breaks, 10);
    EXPECT_NE(r.err.find(std::to_string(breaks) + " Line(s) wrapped"), std::string::npos) << r.err;
    // Without the mark the text is the same.
    args[1] = "-ww";
    RunResult plain = Convert(args, input);
    EXPECT_EQ(BodyLines(plain.out).lines, BodyLines(r.out).lines);
    EXPECT_EQ(plain.out.find(" WR\n"), std::string::npos);
  }
}

// The text Ghostscript takes from the pages is the input's, word for word.
TEST(WordWrap, GhostscriptGivesBackEveryWord) {
  const std::string input = Prose();
  RunResult r = Convert({"-nb", "-ww", "-foC", "-ll40"}, input);
  auto words = [](const std::string& text) {
    std::vector<std::string> w;
    std::string cur;
    for (char c : text) {
      if (c == ' ' || c == '\n' || c == '\r' || c == '\f') {
        if (!cur.empty()) w.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) w.push_back(cur);
    return w;
  };
  // A word longer than the line comes back in pieces: they are joined
  // where a piece is 40 letters long.
  std::vector<std::string> got = words(GsText(r.out)), joined;
  for (const std::string& w : got) {
    if (!joined.empty() && joined.back().size() % 40 == 0 && joined.back().find_first_not_of('L') == std::string::npos &&
        w.find_first_not_of('L') == std::string::npos)
      joined.back() += w;
    else
      joined.push_back(w);
  }
  EXPECT_EQ(joined, words(input));
}

// Small cases with their lines, each against what the run without -ww
// prints where it differs.
TEST(WordWrap, BreaksAtTheLastBlankThatFits) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"at the last blank", {"-ll11"}, "one two three four\n", {"one two", "three four"}},
      {"a blank at the limit ends the line", {"-ll7"}, "one two three\n", {"one two", "three"}},
      {"blanks past the limit begin no line", {"-ll7"}, "one two      three\n", {"one two", "three"}},
      {"a longer word is cut at the limit", {"-ll5"}, "ab abcdefghijkl x\n", {"ab", "abcde", "fghij", "kl x"}},
      {"indented long word", {"-ll5"}, "  abcdefg\n", {"  abc", "defg"}},
      {"blanks alone up to the limit go", {"-ll5"}, "        abc\n", {"abc"}},
      // Tab stops count from the line's first column as without -ww; the
      // blanks of a tab are blanks to break at.
      {"tab", {"-ll12"}, "ab\tcd efgh\n", {"ab      cd", "efgh"}},
      {"tab at the break", {"-ll12"}, "abcdefghij\tk\n", {"abcdefghij", "k"}},
      {"tabs passed on", {"-ll6", "-tb-"}, "ab\tcd\tefgh\n", {"ab\tcd", "efgh"}},
      // Continuations carry blanks in place of the number, as without -ww.
      {"line numbers", {"-ll10", "-ln2"}, "aa bb cc dd\nee\n", {"01 aa bb", "   cc dd", "02 ee"}},
      // An overstruck word takes the columns of its letters; no break
      // falls inside an overstrike.
      {"man page overstrike", {"-ll9", "-mo1"}, "b\bbo\bol\bld w\bwo\bor\brd \b_x\n",
       {"b\bbo\bol\bld", "w\bwo\bor\brd \b_x"}},
      // Truncation wins: the line is cut, not wrapped.
      {"truncated", {"-ll7", "-tr"}, "one two three\n", {"one two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.options;
    args.insert(args.begin(), {"-nb", "-ww"});
    EXPECT_EQ(BodyLines(Convert(args, c.input).out).lines, c.lines);
  }
}

// Text whose lines fit prints as without -ww, byte for byte, tabs, line
// numbers and all.
TEST(WordWrap, LinesThatFitPrintAsWithout) {
  const std::string input = "int main() {\n\treturn 0;\t// done\n}\n\f  second page\n";
  for (const std::vector<std::string>& layout :
       {std::vector<std::string>{}, {"-ln"}, {"-2c", "-tb4"}, {"-mo1"}}) {
    SCOPED_TRACE(Joined(layout));
    std::vector<std::string> args = layout;
    RunResult plain = Convert(args, input);
    args.push_back("-ww");
    EXPECT_EQ(Convert(args, input).out, plain.out);
  }
}
