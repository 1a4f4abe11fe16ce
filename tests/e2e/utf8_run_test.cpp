// UTF-8 input through whole runs: the same glyphs as code page 437 input,
// Latin-1 letters with a standard font, "?" for what no font here shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"
#include "unicode.h"

namespace {

std::string Body(const std::string& doc) {
  size_t at = doc.find("%%EndSetup\n");
  return at == std::string::npos ? std::string() : doc.substr(at);
}

// The lines of the text but those numbered (from 0).
std::string WithoutLines(const std::string& text, std::initializer_list<size_t> drop) {
  std::string out;
  size_t n = 0;
  for (size_t from = 0; from < text.size(); ++n) {
    size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    if (std::find(drop.begin(), drop.end(), n) == drop.end()) out += text.substr(from, end - from);
    from = end;
  }
  return out;
}

TEST(Utf8Run, PrintsTheSameGlyphsAsCodePage437Input) {
  std::string utf8 = ReadFileBytes(FixturePath("utf8/sample.utf8.txt"));
  std::string cp437 = ReadFileBytes(FixturePath("utf8/sample.cp437.txt"));
  // Beta, which the PC set shows with the sharp s, takes its own glyph
  // where a system font has one, and so does all the Greek of the text, so
  // that its letters are of one typeface: those lines are not the same.
  FontSearch* search = OpenFontSearch("Courier");
  bool greek = search && CoveringFace(search, 0x03B2) >= 0;
  CloseFontSearch(search);
  if (greek) {
    RunResult g = RunZebo({"-enu"}, RunOptions().StdinData(utf8));
    for (const char* glyph : {"/uni03B1{", "/uni03B2{", "/uni03A3{"})
      EXPECT_NE(g.out.find(glyph), std::string::npos) << glyph;
    utf8 = WithoutLines(utf8, {2, 4, 6});
    cp437 = WithoutLines(cp437, {2, 4, 6});
  }
  RunResult u = RunZebo({"-enu"}, RunOptions().StdinData(utf8).MessagesTerminal());
  RunResult c = RunZebo({}, RunOptions().StdinData(cp437).MessagesTerminal());
  ASSERT_EQ(u.status, 0) << u.err;
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(Body(u.out), Body(c.out));
  EXPECT_NE(Body(u.out).find("(\\311\\315\\315"), std::string::npos) << "a double frame corner";
  EXPECT_EQ(u.err.find("printed as \"?\""), std::string::npos) << u.err;
  EXPECT_NE(u.err.find(" Input character set........\t|> UTF-8.\n"), std::string::npos)
      << "the settings summary names the input";
  EXPECT_EQ(c.err.find("Input character set"), std::string::npos);
  GsResult gs = RunGs(u.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 1);
}

TEST(Utf8Run, LatinOneLettersComeBackFromAStandardFont) {
  std::string text = "Caf\xC3\xA9 cr\xC3\xA8me na\xC3\xAFve se\xC3\xB1or \xC3\x85ngstr\xC3\xB6m\n";
  RunResult r = RunZebo({"-foC", "-eni", "-enu"}, RunOptions().StdinData(text));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(Caf\\351 cr\\350me na\\357ve se\\361or \\305ngstr\\366m)B"),
            std::string::npos);
  std::string extracted = GsText(r.out);
  EXPECT_NE(extracted.find(text.substr(0, text.size() - 1)), std::string::npos) << extracted;
}

// Letters of the set among ASCII are taken in a run of their own; wrapped,
// cut and numbered lines come out as from the same text in Latin-1 bytes,
// wherever the line's end falls among them.
TEST(Utf8Run, LatinOneRunsLayOutAsLatinOneBytes) {
  std::string latin1, utf8;
  const char* words[] = {"caf\xE9", "na\xEF" "ve", "\xFC" "ber", "stra\xDF" "e", "fa\xE7" "ade", "d\xE9j\xE0",
                         "(\xC6\xD8\xC5)", "plain", "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"};
  for (int line = 0; line < 60; ++line) {
    for (int w = 0; w <= line % 9; ++w) latin1 += std::string(words[(line + w) % 9]) + " ";
    latin1 += "\n";
  }
  for (unsigned char c : latin1)
    utf8 += c < 0x80 ? std::string(1, static_cast<char>(c))
                     : std::string{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  for (std::vector<std::string> opts : {std::vector<std::string>{}, {"-ll7"}, {"-ll11", "-tr"},
                                        {"-ll13", "-ln"}, {"-foTR", "-ll9"}}) {
    opts.insert(opts.begin(), {"-foC", "-eni"});
    RunResult bytes = RunZebo(opts, RunOptions().StdinData(latin1));
    opts.push_back("-enu");
    RunResult decoded = RunZebo(opts, RunOptions().StdinData(utf8));
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(Body(decoded.out), Body(bytes.out)) << opts[2];
    EXPECT_TRUE(RunGs(decoded.out).ok);
  }
}

TEST(Utf8Run, EuropeanEncodingShowsTheLettersItHas) {
  // Under the European table the accented letters take their PC codes and
  // box drawing its look-alikes; an unassigned code point has no glyph
  // anywhere.
  RunResult r = RunZebo({"-foC", "-ene", "-enu"},
                        RunOptions().StdinData("\xC3\xA9\xE2\x95\x90\xE2\x94\x82\xCD\xB8\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(\\202=|?)B"), std::string::npos);
  EXPECT_TRUE(RunGs(r.out).ok);
}

TEST(Utf8Run, UnprintableCharactersAreCountedAndKeepTheirColumns) {
  // Code points that no font has (unassigned, in the first plane and in
  // the fifth): one "?" each, one column each.
  RunResult r = RunZebo({"-enu", "-ll6"}, RunOptions()
                                              .StdinData("\xCD\xB8\xCD\xB9\xF1\x80\x80\x80"
                                                         "abcd\n")
                                              .MessagesTerminal());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(???abc)B\n"), std::string::npos);
  EXPECT_NE(r.out.find("(d)B\n"), std::string::npos);
  EXPECT_NE(r.err.find("3 UTF-8 character(s) not in the printer's character set, printed as \"?\""),
            std::string::npos)
      << r.err;
}

TEST(Utf8Run, InvalidAndCutSequencesLoseNoByte) {
  RunResult r = RunZebo({"-enu"}, RunOptions().StdinData("a\xFF\xC3(b\xE2\x82"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(a\\377\\303\\(b\\342\\202)B\n"), std::string::npos);
  EXPECT_TRUE(RunGs(r.out).ok);
}

TEST(Utf8Run, NamesAndUserTextsDecodedToo) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/r\xC3\xA9sum\xC3\xA9.txt", "text\n");
  RunResult r = RunZebo({"-enu", "-ga\xC2\xA9 caf\xC3\xA9", "-wm\xC3\xA9t\xC3\xA9", "r\xC3\xA9sum\xC3\xA9.txt"},
                        RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n(? caf\\202)(r\\202sum\\202.txt)["), std::string::npos);
  EXPECT_NE(r.out.find("/BackText (\\202t\\202) def"), std::string::npos);
  RunResult fn = RunZebo({"-enu", "-fn\xC3\xBC" "ber"}, RunOptions().StdinData("x\n"));
  EXPECT_NE(fn.out.find("(\\201ber       Page: 1)B"), std::string::npos);
  EXPECT_TRUE(RunGs(r.out).ok);
}

}  // namespace
