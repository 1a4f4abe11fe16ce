// Characters beyond the document's set on the line: where the plan puts
// each one, the columns it takes, and the runs of one font each that the
// line is written in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "run.h"
#include "sandbox.h"
#include "unicode.h"

namespace {

// Applies the options, plans the glyphs of the text as the scan before the
// setup would, and runs the line engine on it.
std::string PlannedLines(Sandbox& sb, std::vector<std::string> options, const std::string& text) {
  options.push_back("-enu");
  for (std::string& o : options) ProcessArg(&o[0]);
  GetReady();
  Glyphs.Body = new CharCounts;
  Glyphs.Head = new CharCounts;
  CountUtf8(*Glyphs.Body, reinterpret_cast<const unsigned char*>(text.data()), text.size(), true);
  PlanGlyphs();
  return sb.Lines(text);
}

// Whether the system's fonts draw the character: the cases that need them
// skip without.
bool Drawn(uint32_t cp) {
  FontSearch* search = OpenFontSearch("Courier");
  bool covered = search && CoveringFace(search, cp) >= 0;
  CloseFontSearch(search);
  return covered;
}

struct RunCase {
  const char* name;
  std::vector<std::string> options;
  std::string text;
  std::string lines;
  uint32_t needs;  // a character the system's fonts must draw, or 0
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class FontRuns : public ::testing::TestWithParam<RunCase> {};

// Drawn glyphs are in slot 4 (no resident copy is needed); codes go to the
// most frequent characters first, equal counts by code point: 中 is "!",
// 文 "\"".
TEST_P(FontRuns, LinesInRunsOfOneFontOnColumns) {
  const RunCase& c = GetParam();
  if (c.needs && !Drawn(c.needs)) GTEST_SKIP() << "no system font draws U+" << std::hex << c.needs;
  Sandbox sb;
  EXPECT_EQ(PlannedLines(sb, c.options, c.text), c.lines);
  EXPECT_EQ(Job.Unprintable, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Text, FontRuns,
    ::testing::Values(
        RunCase{"resident_quotes_need_no_system_font", {}, "\xE2\x80\x9C" "a\xE2\x80\x9D\n",
                "4 F\n15600 (!)B\n0 F (a)S\n4 F (\")S\n0 F\n", 0},
        RunCase{"wide_character_moves_whole_to_the_next_line", {"-ll5"},
                "ab\xE4\xB8\xAD\xE6\x96\x87" "cd\n",
                "15600 (ab)B\n4 F (!)S\n0 F\n4 F\n15390 (\")B\n0 F (cd)S\n", 0x4E2D},
        RunCase{"truncation_after_a_wide_character", {"-ll3", "-tr"},
                "\xE4\xB8\xAD\xE6\x96\x87" "x\nab\n", "4 F\n15600 (!)B\n0 F\n15390 (ab)B\n", 0x4E2D},
        RunCase{"line_number_field_keeps_its_blank", {"-ln"}, "\xE4\xB8\xAD\xE6\x96\x87\n",
                "15600 (0001 )B\n4 F (!\")S\n0 F\n", 0x4E2D},
        RunCase{"tab_counts_the_wide_columns", {}, "\xE4\xB8\xAD\tx\n",
                "4 F\n15600 (!)B\n0 F (      x)S\n", 0x4E2D},
        RunCase{"combining_mark_takes_no_column", {"-ll2"}, "e\xCC\x81xy\n",
                "15600 (e)B\n4 F (!)S\n0 F (x)S\n15390 (y)B\n", 0x0301},
        // Blanks between two characters of one drawn font stay in its run;
        // those before a character of another font go with the document's,
        // as do those between two of the resident copy.
        RunCase{"blanks_between_characters_of_one_drawn_font_stay_in_its_run", {},
                "\xD0\x96\xD1\x83  \xD0\x96 ab \xD1\x83 \xE2\x80\x9C\xD0\x96 \xE2\x80\x9D \xE2\x80\x9C\n",
                "5 F\n15600 (!\"  !)B\n0 F ( ab )S\n5 F (\")S\n0 F ( )S\n4 F (!)S\n5 F (!)S\n0 F ( )S\n4 F (\")S\n"
                "0 F ( )S\n4 F (!)S\n0 F\n",
                0x0416},
        // Mail headers take the bold copies (slot 5), the body the regular.
        RunCase{"mail_header_in_the_bold_glyphs", {"-mo2"},
                "From: \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\n\n\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\n",
                "1 F\n15600 (From: )B\n5 F (!#\"$)S\n1 F\n0 F\n4 F\n15180 (!#\"$)B\n0 F\n", 0x0418}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A run longer than a string can hold goes on in further strings.
TEST(FontRuns, LongRunInStringsThatFit) {
  if (!Drawn(0x0416)) GTEST_SKIP() << "no system font draws U+0416";
  Sandbox sb;
  std::string line;
  for (int i = 0; i < 70000; ++i) line += "\xD0\x96";  // Ж, code "!"
  EXPECT_EQ(PlannedLines(sb, {"-ll"}, line + "\n"),
            "4 F\n15600 (" + std::string(65535, '!') + ")B\n(" + std::string(70000 - 65535, '!') +
                ")S\n0 F\n");
}

TEST(FontRuns, CharacterNoFontHasPrintsAsAQuestionMark) {
  Sandbox sb;
  EXPECT_EQ(PlannedLines(sb, {}, "\xCD\xB8x\n"), "15600 (?x)B\n");
  EXPECT_EQ(Job.Unprintable, 1u);
}

// Where the plan puts each character: in the document's own set (0), in
// the resident font's copy (1), drawn (2 and up), or nowhere (0 and "?").
TEST(GlyphPlan, EachCharacterInTheFirstFontThatShowsIt) {
  struct Case {
    std::vector<std::string> options;
    uint32_t cp;
    uint32_t body, head;  // font number, or 2 for any drawn font
  };
  const Case cases[] = {
      {{}, 0x03B1, 0, 0},            // alpha: the PC set's own
      {{}, 0x201C, 1, 0},            // a curly quote: Courier's copy
      {{}, 0x03B2, 2, 0},            // beta, a look-alike in the PC set: drawn
      {{}, 0x0416, 2, 0},            // Cyrillic: drawn
      {{}, 0x0378, 0, 0},            // unassigned: nowhere
      {{"-foC", "-eni"}, 0x00E9, 0, 0},
      {{"-foC", "-eni"}, 0x2026, 1, 0},
      {{"-foS"}, 0x2026, 2, 0},      // Symbol has no copy: drawn
      {{"-mo2"}, 0x2026, 1, 1},      // mail: every character for headers too
      {{"-mo2"}, 0x0416, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.cp << " " << c.options.size());
    if ((c.body > 1 || c.head > 1) && !Drawn(c.cp)) continue;
    Sandbox sb;
    PlannedLines(sb, c.options, "x" + Utf8Of(c.cp) + "\n");
    uint32_t v = GlyphOf(c.cp);
    EXPECT_EQ(std::min(GlyphFont(v, false), 2u), c.body);
    EXPECT_EQ(std::min(GlyphFont(v, true), 2u), c.head);
  }
}

// The PC set's Greek letters (from Symbol) print as they are in a text of
// only those; a text with other Greek takes them all from the drawn font.
TEST(GlyphPlan, GreekLettersOfOneTypeface) {
  if (!Drawn(0x03B3)) GTEST_SKIP() << "no system font draws U+03B3";
  {
    Sandbox sb;
    PlannedLines(sb, {}, "\xCE\xB1\xCF\x80\n");  // alpha, pi
    EXPECT_EQ(GlyphOf(0x03B1), 0u);
  }
  Sandbox sb;
  PlannedLines(sb, {}, "\xCE\xB1\xCE\xB3\n");  // alpha, gamma
  EXPECT_GE(GlyphFont(GlyphOf(0x03B1), false), 2u);
  EXPECT_GE(GlyphFont(GlyphOf(0x03B3), false), 2u);
}

// The scan reads a named file in windows: a character that crosses the
// end of one, at each of its bytes, is counted once all the same, at the
// first window's end and at later ones', as is one that starts a window.
// A byte order mark is no character; a sequence cut by the file's end is none.
TEST(GlyphScan, CharacterAcrossTheEndOfAWindow) {
  const std::string euro = "\xE2\x82\xAC", face = "\xF0\x9F\x98\x80";  // U+20AC, U+1F600
  for (size_t before : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(before);
    Sandbox sb;
    std::string path = sb.TempDir() + "/text.txt";
    std::string text = "\xEF\xBB\xBF" + std::string(3 * kScanWindow + 50, 'a');
    for (size_t end : {kScanWindow, 2 * kScanWindow, 3 * kScanWindow}) {
      const std::string& c = end == 2 * kScanWindow ? face : euro;
      text.replace(end - before, c.size(), c);
    }
    text += face + euro.substr(0, 2);
    WriteFileBytes(path, text);
    FILE* fp = fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    CharCounts counts;
    EXPECT_EQ(CountWindows(fileno(fp), text.size(), counts), 0);
    fclose(fp);
    EXPECT_EQ(CharCount(counts, 0x20AC), 2u);
    EXPECT_EQ(CharCount(counts, 0x1F600), 2u);
    EXPECT_EQ(counts.used, 2u) << "nothing else, not the byte order mark";
  }
}

// A file that is shorter than the size it had when the scan began (it
// shrank while the scan read it) is a read error, at whichever window
// finds it: the last (first read), one in the middle, or a part of one.
TEST(GlyphScan, FileThatShrankIsAReadError) {
  Sandbox sb;
  std::string path = sb.TempDir() + "/text.txt";
  const std::string text = std::string(2 * kScanWindow + 100, 'a') + "\xE2\x82\xAC\n";
  for (uint64_t was : {text.size() + 1, text.size() + kScanWindow, text.size() + 3 * kScanWindow + 7}) {
    SCOPED_TRACE(was);
    WriteFileBytes(path, text);
    FILE* fp = fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    CharCounts counts;
    EXPECT_EQ(CountWindows(fileno(fp), was, counts), ENODATA);
    fclose(fp);
  }
  // Truncated after it was opened and its size taken, as by another program.
  WriteFileBytes(path, text);
  FILE* fp = fopen(path.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(truncate(path.c_str(), kScanWindow / 2), 0);
  CharCounts counts;
  EXPECT_EQ(CountWindows(fileno(fp), text.size(), counts), ENODATA);
  fclose(fp);
}

}  // namespace

