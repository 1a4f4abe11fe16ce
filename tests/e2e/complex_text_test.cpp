// Right-to-left and shaped scripts as their readers read them: the order
// of the characters on the page (from the positions a PDF reader finds for
// them after ps2pdf), right-to-left lines flush right, Arabic letters
// joined, the columns of a table kept, and the text given back as typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "complex_text.h"
#include "ghostscript.h"
#include "run.h"
#include "unicode.h"

namespace {

std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> cps;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  for (size_t i = 0, used; i < s.size(); i += used) {
    int cp = Utf8Decode(p + i, s.size() - i, &used);
    if (cp > 0x7F) cps.push_back(static_cast<uint32_t>(cp));
  }
  return cps;
}

// Why the test cannot run here: this build or system does not shape and
// reorder text, or the system's fonts do not cover every character of
// it; empty when it can.
std::string WhyNot(const std::string& text) {
  if (!kHaveSystemFonts) return SystemFontsVersion();
  if (const char* why = ComplexTextUnavailable()) return why;
  FontSearch* search = OpenFontSearch("Courier");
  if (!search) return "no system font";
  bool all = true;
  for (uint32_t cp : CodePoints(text)) all = all && CoveringFace(search, cp) >= 0;
  CloseFontSearch(search);
  return all ? "" : "the system's fonts do not cover the text (fonts-noto-core does)";
}

std::string Fixture(const std::string& name) { return ReadFileBytes(FixturePath("complex/" + name)); }

// A document of the text, without a banner, in the PC font at 10 points;
// PDF with -pd among the options.
std::string Convert(const std::string& text, std::vector<std::string> options = {}) {
  options.insert(options.begin(), "-nb");
  RunResult r = RunZebo(options, RunOptions().StdinData(text));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("printed as"), std::string::npos) << r.err;
  return r.out;
}

// A character of the page as mutool finds it in the PDF: its cell's left
// and right ends and its baseline, in points from the top left.
struct Char {
  double left, right, y;
  std::string c;
};

std::string Attribute(const std::string& tag, const std::string& name) {
  size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  at += name.size() + 3;
  return tag.substr(at, tag.find('"', at) - at);
}

std::string Unescaped(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (size_t at; (at = s.find("&#x")) != std::string::npos;) {
    size_t end = s.find(';', at);
    s.replace(at, end + 1 - at, Utf8Of(static_cast<uint32_t>(strtoul(s.c_str() + at + 3, nullptr, 16))));
  }
  for (const auto& e : entities)
    for (size_t at; (at = s.find(e.first)) != std::string::npos;) s.replace(at, strlen(e.first), e.second);
  return s;
}

// The document as a PDF file: zebo's own, or made from the PostScript by
// ps2pdf.
bool PdfFile(const std::string& document, const std::string& pdf) {
  if (document.compare(0, 5, "%PDF-") != 0) return GsPdf(document, pdf);
  WriteFileBytes(pdf, document);
  return true;
}

// The first page's characters, from mutool's structured text of the PDF
// (through ps2pdf for PostScript); blanks left out.
std::vector<Char> PageChars(const std::string& document) {
  if (access(ToolPath("mutool").c_str(), X_OK) != 0) {
    ADD_FAILURE() << "mutool is not installed (scripts/check installs mupdf-tools)";
    return {};
  }
  WorkDir dir;
  const std::string pdf = dir.path + "/doc.pdf", xml = dir.path + "/doc.xml";
  if (!PdfFile(document, pdf)) {
    ADD_FAILURE() << "ps2pdf failed";
    return {};
  }
  RunResult r = RunProgram(ToolPath("mutool"), {"draw", "-F", "stext", "-o", xml, pdf, "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string text = ReadFileBytes(xml);
  std::vector<Char> chars;
  for (size_t at = 0; (at = text.find("<char ", at)) != std::string::npos;) {
    size_t end = text.find("/>", at);
    std::string tag = text.substr(at, end - at);
    at = end;
    std::string c = Unescaped(Attribute(tag, "c"));
    if (c == " " || c.empty()) continue;
    double quad[8] = {};
    std::string q = Attribute(tag, "quad");
    sscanf(q.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &quad[0], &quad[1], &quad[2], &quad[3], &quad[4],
           &quad[5], &quad[6], &quad[7]);
    chars.push_back({quad[0], quad[2], atof(Attribute(tag, "y").c_str()), c});
  }
  return chars;
}

// The page's lines, top first, each its characters.
std::vector<std::vector<Char>> Lines(const std::vector<Char>& chars) {
  std::map<long, std::vector<Char>> by_y;
  for (const Char& c : chars) by_y[static_cast<long>(c.y * 10 + 0.5)].push_back(c);
  std::vector<std::vector<Char>> lines;
  for (auto& [y, line] : by_y) lines.push_back(line);
  return lines;
}

// Where the character stands on the line: its cell's left end; -1 when it
// is not there (or more than once).
double LeftOf(const std::vector<Char>& line, const std::string& c) {
  double x = -1;
  int n = 0;
  for (const Char& ch : line)
    if (ch.c == c) x = ch.left, ++n;
  return n == 1 ? x : -1;
}

// Each test's documents in both formats: PostScript (read after ps2pdf)
// and zebo's own PDF.
const char* const kFormats[] = {"PostScript", "-pd"};
std::vector<std::string> Formatted(const char* format, std::vector<std::string> options = {}) {
  if (strcmp(format, "-pd") == 0) options.push_back(format);
  return options;
}
// How far a glyph's box may stand from its cells: ps2pdf gives a drawn
// glyph its cells; in zebo's PDF the glyph is placed in them (its ink
// centred) and mutool boxes it from there, narrower than its cells:
// within half a cell, much less than a line set elsewhere would be off.
double Slack(const char* format) { return strcmp(format, "-pd") == 0 ? 3.0 : 0.01; }

TEST(ComplexText, CharactersStandInReadingOrder) {
  struct Case {
    const char* fixture;
    size_t line;
    // Characters that stand once on the line, from left to right as a
    // reader sees them.
    std::vector<std::string> left_to_right;
    const char* only = nullptr;  // the one format of the case
  };
  const Case cases[] = {
      // שלום: the ש stands rightmost.
      {"hebrew.txt", 0, {"ם", "ו", "ל", "ש"}},
      // An English word and a number inside Hebrew keep their own order;
      // the Hebrew words around them read from the right.
      {"hebrew.txt", 1, {"ם", "4", "2", "h", "o", "ר"}},
      {"arabic.txt", 0, {"ع", "ح", "ر"}},
      // Brackets mirrored: the one a reader sees first (at the right) is
      // the opening one.
      {"arabic.txt", 2, {"(", "ق", ")"}},
      // Latin digits inside Persian, left to right.
      {"persian.txt", 1, {"1", "2", "5", "0", "ق"}},
      // (Glyphs of more than one character give a reader their names, which
      // pdftotext reads and mutool does not, and zebo's PDF their glyphs'
      // characters: single ones here.)
      {"devanagari.txt", 0, {"न", "म"}, "PostScript"},
      {"devanagari.txt", 0, {"म", "य"}, "-pd"},
      {"thai.txt", 0, {"ช", "โ", "ก"}},
  };
  for (const Case& c : cases)
    for (const char* format : kFormats) {
      if (c.only && strcmp(c.only, format) != 0) continue;
      const std::string text = Fixture(c.fixture);
      if (std::string why = WhyNot(text); !why.empty()) GTEST_SKIP() << why;
      std::vector<std::vector<Char>> lines = Lines(PageChars(Convert(text, Formatted(format))));
      ASSERT_GT(lines.size(), c.line) << c.fixture << " " << format;
      const std::vector<Char>& line = lines[c.line];
      double before = -1;
      for (const std::string& ch : c.left_to_right) {
        double x = LeftOf(line, ch);
        EXPECT_GE(x, 0) << c.fixture << " " << format << " line " << c.line << ": " << ch << " is not there once";
        EXPECT_GT(x, before) << c.fixture << " " << format << " line " << c.line << ": " << ch
                             << " stands too far left";
        before = x;
      }
    }
}

// The right end of the line's ink cells, and its left end.
double RightEnd(const std::vector<Char>& line) {
  double x = 0;
  for (const Char& c : line) x = std::max(x, c.right);
  return x;
}
double LeftEnd(const std::vector<Char>& line) {
  double x = 1e9;
  for (const Char& c : line) x = std::min(x, c.left);
  return x;
}

TEST(ComplexText, RightToLeftLinesAreFlushRight) {
  // A line of English that wraps shows where the text's right edge is; a
  // Hebrew line ends there, a short English line stays at the left. The
  // Hebrew line that wraps reads on from the right end of the next line.
  const std::string hebrew = "שלום עולם";
  std::string long_hebrew = "ף ";
  for (int i = 0; i < 20; ++i) long_hebrew += "עולם ";
  long_hebrew += "ץ";
  const std::string text = std::string(100, 'x') + "\n" + hebrew + "\nshort\n" + long_hebrew + "\n";
  if (std::string why = WhyNot(text); !why.empty()) GTEST_SKIP() << why;
  for (const char* format : kFormats)
  for (bool numbers : {false, true}) {
    SCOPED_TRACE(format);
    std::vector<std::string> options = Formatted(format);
    if (numbers) options.push_back("-ln");
    std::vector<std::vector<Char>> lines = Lines(PageChars(Convert(text, options)));
    ASSERT_EQ(lines.size(), 6u) << "numbers " << numbers;
    const double edge = RightEnd(lines[0]), margin = LeftEnd(lines[3]);
    EXPECT_NEAR(RightEnd(lines[2]), edge, Slack(format)) << "numbers " << numbers;
    EXPECT_NEAR(RightEnd(lines[4]), edge, Slack(format)) << "numbers " << numbers;
    EXPECT_NEAR(RightEnd(lines[5]), edge, Slack(format)) << "numbers " << numbers;
    EXPECT_NEAR(LeftEnd(lines[0]), margin, 0.01) << "numbers " << numbers;
    // The first word of the wrapped line stands at its right end, the
    // last at the left end of the next line.
    EXPECT_NEAR(LeftOf(lines[4], "ף") + 6, edge, Slack(format)) << "numbers " << numbers;
    EXPECT_GT(LeftOf(lines[5], "ץ"), 0) << "numbers " << numbers;
    for (const Char& c : lines[5]) EXPECT_GE(c.left, LeftOf(lines[5], "ץ")) << "numbers " << numbers;
    if (numbers) {
      // The line numbers stay at the left, before the flush-right text.
      EXPECT_NEAR(LeftOf(lines[2], "2"), margin + 3 * 6, 0.01);
      EXPECT_EQ(LeftEnd(lines[2]), margin);
    }
  }
  // -rl keeps them flush left.
  for (const char* format : kFormats) {
    std::vector<std::vector<Char>> left = Lines(PageChars(Convert(text, Formatted(format, {"-rl"}))));
    ASSERT_EQ(left.size(), 6u) << format;
    EXPECT_NEAR(LeftEnd(left[2]), LeftEnd(left[0]), Slack(format)) << format;
    EXPECT_LT(RightEnd(left[2]), RightEnd(left[0]) - 100) << format;
    EXPECT_LT(LeftOf(left[2], "ם"), LeftOf(left[2], "ש")) << format << ": still read from the right";
  }
}

// The characters of one column of a two-column page: those left of the
// page's middle, or right of it.
std::vector<Char> OfColumn(const std::vector<Char>& chars, bool second) {
  std::vector<Char> out;
  for (const Char& c : chars)
    if ((c.left > 300) == second) out.push_back(c);
  return out;
}

TEST(ComplexText, RightToLeftLinesAreFlushRightInProportionalFonts) {
  // In a proportional body font the right-to-left lines end where they end
  // in Courier, at the right end of Courier's full-length line: in each
  // column of -2c, and after line numbers at the left, in both formats.
  // -rl keeps them at the left. (The form feed starts the second column,
  // or the second page.)
  std::string long_hebrew = "ף ";
  for (int i = 0; i < 20; ++i) long_hebrew += "עולם ";
  long_hebrew += "ץ";
  const std::string column = std::string(100, 'x') + "\nשלום עולם\nshort\n" + long_hebrew + "\n";
  const std::string text = column + "\f" + column;
  if (std::string why = WhyNot(text); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* font;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"-foTR", {}}, {"-foH", {"-ln"}}, {"-foTR", {"-2c"}}, {"-foH", {"-2c", "-ln"}},
  };
  for (const char* format : kFormats)
    for (const Case& c : cases) {
      std::string trace = std::string(format) + " " + c.font;
      for (const std::string& o : c.options) trace += " " + o;
      SCOPED_TRACE(trace);
      const bool two = std::find(c.options.begin(), c.options.end(), "-2c") != c.options.end();
      const bool numbers = std::find(c.options.begin(), c.options.end(), "-ln") != c.options.end();
      std::vector<std::string> options = c.options;
      const std::vector<Char> courier = PageChars(Convert(text, Formatted(format, options)));
      options.push_back(c.font);
      const std::vector<Char> shown = PageChars(Convert(text, Formatted(format, options)));
      options.push_back("-rl");
      const std::vector<Char> left = PageChars(Convert(text, Formatted(format, options)));
      for (bool second : {false, true}) {
        if (second && !two) break;
        SCOPED_TRACE(second ? "second column" : "first column");
        auto lines_of = [&](const std::vector<Char>& chars) {
          return Lines(two ? OfColumn(chars, second) : chars);
        };
        const std::vector<std::vector<Char>> mono = lines_of(courier), lines = lines_of(shown),
                                             flush_left = lines_of(left);
        ASSERT_GE(mono.size(), 6u);
        ASSERT_GE(lines.size(), 6u);
        ASSERT_GE(flush_left.size(), 6u);
        const double edge = RightEnd(mono[0]), margin = LeftEnd(mono[0]);
        // Lines 2, 4 and 5 are Hebrew; 3 is short English.
        for (size_t k : {2u, 4u, 5u}) {
          EXPECT_NEAR(RightEnd(lines[k]), edge, Slack(format)) << "line " << k;
        }
        if (numbers) {
          EXPECT_NEAR(LeftEnd(lines[2]), margin, 0.01);  // the line number stays
        }
        EXPECT_NEAR(LeftEnd(lines[3]), margin, 0.01);
        EXPECT_LT(RightEnd(lines[3]), edge - 100);
        EXPECT_GT(LeftOf(lines[2], "ע"), margin + 100);
        EXPECT_GT(LeftOf(lines[2], "ש"), LeftOf(lines[2], "ע"));
        // -rl: from the left, still read from the right.
        EXPECT_GT(LeftOf(flush_left[2], "ע"), 0);
        EXPECT_LT(LeftOf(flush_left[2], "ע"), (margin + edge) / 2);
        EXPECT_LT(RightEnd(flush_left[2]), edge - 100);
        EXPECT_GT(LeftOf(flush_left[2], "ש"), LeftOf(flush_left[2], "ע"));
      }
    }
}

TEST(ComplexText, TableColumnsStayInLine) {
  // English and Arabic cells, each table in rows of one base direction:
  // the bars of each table stand one above the other, and a shaped cell
  // takes the columns of its letters.
  const std::string text = Fixture("table.txt");
  if (std::string why = WhyNot(text); !why.empty()) GTEST_SKIP() << why;
  for (const char* format : kFormats) {
  SCOPED_TRACE(format);
  std::vector<std::vector<Char>> lines = Lines(PageChars(Convert(text, Formatted(format))));
  ASSERT_EQ(lines.size(), 6u);
  for (size_t first : {0u, 3u}) {
    double bar = LeftOf(lines[first], "|");
    ASSERT_GT(bar, 0);
    for (size_t k = first + 1; k < first + 3; ++k) EXPECT_NEAR(LeftOf(lines[k], "|"), bar, 0.01) << k;
  }
  // The Arabic cells after the bar begin two columns after it; those of
  // the Arabic-first table end at the text's right edge, all three.
  for (size_t k = 0; k < 3; ++k) {
    const double bar = LeftOf(lines[k], "|");
    double cell = 1e9;
    for (const Char& c : lines[k])
      if (c.left > bar) cell = std::min(cell, c.left);
    EXPECT_NEAR(cell, bar + 2 * 6, Slack(format)) << k;
  }
  EXPECT_NEAR(RightEnd(lines[4]), RightEnd(lines[3]), Slack(format));
  EXPECT_NEAR(RightEnd(lines[5]), RightEnd(lines[3]), Slack(format));
  }
}

// Connected shapes of ink (8-neighbours) on the page.
int InkShapes(const GsGrayPage& page) {
  std::vector<char> seen(page.pixels.size(), 0);
  auto dark = [&](int x, int y) {
    return static_cast<unsigned char>(page.pixels[size_t(y) * page.width + x]) < 128;
  };
  int shapes = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      if (!dark(x, y) || seen[size_t(y) * page.width + x]) continue;
      ++shapes;
      stack.push_back({x, y});
      seen[size_t(y) * page.width + x] = 1;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height) continue;
            size_t k = size_t(ny) * page.width + nx;
            if (seen[k] || !dark(nx, ny)) continue;
            seen[k] = 1;
            stack.push_back({nx, ny});
          }
      }
    }
  return shapes;
}

TEST(ComplexText, ArabicLettersJoin) {
  // لعالم: five letters that join one another in one stroke (and a lam
  // before it); unjoined, each is a shape of its own.
  const std::string word = "لعالم";
  if (std::string why = WhyNot(word); !why.empty()) GTEST_SKIP() << why;
  std::string doc = Convert(word + "\n", {"-fo40"});
  EXPECT_TRUE(RunGs(doc).ok);
  int shapes = InkShapes(GsGray(doc, 1, 100));
  EXPECT_GE(shapes, 1);
  EXPECT_LE(shapes, 2) << "ل-ع-ا join, ل-م join";
  // Cut after its fourth letter, the word still joins on both sides of
  // the cut: بالع as با and لع (a dot of its own), الم as ا and لم.
  std::string cut = Convert("بالعالم\n", {"-fo40", "-ll4"});
  EXPECT_TRUE(RunGs(cut).ok);
  EXPECT_EQ(InkShapes(GsGray(cut, 1, 100)), 5);
  // Lam and alef make one glyph, named for both in the order they stand
  // on the page (alef at the left).
  std::string salam = Convert("السلام\n");
  EXPECT_NE(salam.find("/uni06270644."), std::string::npos);
}

// Text without blanks, line ends and the embedding marks a PDF reader
// puts round right-to-left runs, and without brackets: a mirrored bracket
// is the glyph of the other one, which the reader takes it for.
std::string Letters(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(' || text[i] == ')') continue;
    if (text.compare(i, 2, "\xE2\x80") == 0 && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 2]) >= 0xAA && static_cast<unsigned char>(text[i + 2]) <= 0xAE) {
      i += 2;
      continue;
    }
    if (static_cast<unsigned char>(text[i]) > ' ') out += text[i];
  }
  return out;
}

// pdftotext in its reading order, as UTF-8.
std::string ReadingText(const std::string& document) {
  WorkDir dir;
  const std::string pdf = dir.path + "/doc.pdf";
  if (!PdfFile(document, pdf)) return "";
  RunResult r = RunProgram(ToolPath("pdftotext"), {"-enc", "UTF-8", pdf, "-"});
  return r.status == 0 ? r.out : "";
}

TEST(ComplexText, TextComesBackAsTyped) {
  // Every shaped glyph names its characters (a ligature, a conjunct, a
  // consonant with its marks all of theirs), so the reader gets them back
  // in the order they were typed, whole or with a word cut at a line's end.
  for (const char* name : {"arabic.txt", "persian.txt", "hebrew.txt", "devanagari.txt", "thai.txt"}) {
    const std::string text = Fixture(name);
    if (std::string why = WhyNot(text); !why.empty()) GTEST_SKIP() << why;
    for (const char* format : kFormats)
    for (const char* limit : {"-ll80", "-ll7"}) {
      SCOPED_TRACE(format);
      std::string doc = Convert(text, Formatted(format, {limit}));
      EXPECT_TRUE(RunGs(doc).ok) << name << " " << limit;
      if (std::string(limit) == "-ll80") {
        EXPECT_EQ(Letters(ReadingText(doc)), Letters(text)) << name;
        continue;
      }
      // Cut into lines of 7 columns, the characters beyond ASCII all come
      // back (a cluster cut in two prints as its characters).
      std::vector<uint32_t> back = CodePoints(ReadingText(doc)), typed = CodePoints(text);
      std::sort(back.begin(), back.end());
      std::sort(typed.begin(), typed.end());
      back.erase(std::remove_if(back.begin(), back.end(), [](uint32_t cp) { return cp >= 0x202A && cp <= 0x202E; }),
                 back.end());
      EXPECT_EQ(back, typed) << name;
    }
  }
}

}  // namespace

namespace {

TEST(ComplexText, Utf16InputIsShapedAsUtf8Is) {
  // The words are shaped from the input as the conversion reads it: a
  // UTF-16 file (found by its byte order mark) gives the UTF-8 document.
  const std::string text = Fixture("arabic.txt");
  if (std::string why = WhyNot(text); !why.empty()) GTEST_SKIP() << why;
  std::string utf16 = "\xFF\xFE";  // little endian, all in the first plane
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0, used; i < text.size(); i += used) {
    uint32_t cp = static_cast<uint32_t>(Utf8Decode(p + i, text.size() - i, &used));
    utf16 += {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8)};
  }
  EXPECT_EQ(Convert(utf16), Convert(text));
}

}  // namespace
