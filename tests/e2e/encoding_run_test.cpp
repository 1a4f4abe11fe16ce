// Without an encoding option each input's encoding is found: UTF-8 text
// prints as under -enu, UTF-16 with its byte order mark as the same text
// in UTF-8, and everything else byte by byte, as under -enb.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"
#include "texts.h"
#include "unicode.h"
#include "zebo.h"

namespace {

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') out += c;
  return out;
}

// The code points of UTF-8 text beyond ASCII.
std::set<uint32_t> CodePoints(const std::string& text) {
  std::set<uint32_t> cps;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0, used; i < text.size(); i += used) {
    int cp = Utf8Decode(p + i, text.size() - i, &used);
    if (cp >= 0x80) cps.insert(static_cast<uint32_t>(cp));
  }
  return cps;
}

// Every character of the text that the PC font lacks is drawn from a
// system font (the README's arrows and dashes, the scripts' letters).
bool FontsCover(const std::string& text) {
  FontSearch* search = OpenFontSearch("Courier");
  bool all = search != nullptr;
  for (uint32_t cp : CodePoints(text)) {
    bool pc = false;
    for (int c = 1; c < 256; ++c) pc = pc || Cp437Unicode[c] == cp;
    all = all && (pc || CoveringFace(search, cp) >= 0);
  }
  CloseFontSearch(search);
  return all;
}

// Text without blanks and without the banners ("name date time Page: n",
// pages counted from 1), which text extraction may join to the line
// before them.
std::string WithoutBanners(const std::string& text, const std::string& name) {
  const std::string dotted = std::regex_replace(name, std::regex(R"([.])"), R"(\.)");
  std::string out = WithoutBlanks(text);
  for (int page = 1;; ++page) {
    std::smatch m;
    const std::regex banner(dotted + R"(\d{4}/\d\d/\d\d\d\d:\d\d:\d\dPage:)" + std::to_string(page));
    if (!std::regex_search(out, m, banner)) return out;
    out.erase(static_cast<size_t>(m.position(0)), static_cast<size_t>(m.length(0)));
  }
}

// The project's README and the fixtures of other scripts, printed without
// any option, give their text back through ps2pdf and pdftotext (wrapped
// lines join again once blanks are left out), and the run says it found
// UTF-8.
TEST(EncodingRun, UnicodeTextsComeBackWithoutOptions) {
  const std::string sources[] = {std::string(SOURCE_DIR) + "/README.md", FixturePath("unicode/russian.txt"),
                                 FixturePath("unicode/greek.txt"), FixturePath("unicode/chinese.txt"),
                                 FixturePath("unicode/japanese.txt")};
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const std::string text = ReadFileBytes(source);
    if (!FontsCover(text)) GTEST_SKIP() << "the system's fonts do not cover " << source;
    WorkDir dir;
    const std::string name = source.substr(source.rfind('/') + 1);
    WriteFileBytes(dir.path + "/" + name, text);
    RunResult r = RunZebo({name}, RunOptions().Cwd(dir.path).MessagesTerminal());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(name + " (UTF-8, detected) \n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("printed as"), std::string::npos) << r.err;
    EXPECT_TRUE(RunGs(r.out).ok);
    EXPECT_EQ(WithoutBanners(PdfText(r.out), name), WithoutBlanks(text));
  }
}

// Files that are not UTF-8 text give, without options, the document that
// -enb (byte by byte, as before detection) gives, and no note of a found
// encoding: code page 437 box art, Latin-1, plain ASCII, and a file whose
// first invalid byte comes after more than a megabyte of valid UTF-8. A
// file that is UTF-8 throughout is printed as -enu prints it.
TEST(EncodingRun, OnlyUtf8TextIsDecoded) {
  std::string long_utf8;
  while (long_utf8.size() < (1u << 20) + 1000) long_utf8 += "Gr\xC3\xBC\xC3\x9F" "e, caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80\n";
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"code page 437 box art", ReadFileBytes(FixturePath("pcfont/boxes.txt")), false},
      {"Latin-1", ReadFileBytes(FixturePath("encoding/latin1.txt")), false},
      {"ASCII", ReadFileBytes(FixturePath("matrix/plain.txt")), false},
      {"an invalid byte after a megabyte", long_utf8 + "caf\xE9\n", false},
      {"a stray continuation byte after a megabyte", long_utf8 + "x\xA9\n", false},
      {"a sequence cut by the end", long_utf8 + "x\xE2\x94", false},
      {"UTF-8 throughout", long_utf8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool from_stdin : {false, true}) {
      SCOPED_TRACE(from_stdin ? "standard input" : "a named file");
      WorkDir dir;
      WriteFileBytes(dir.path + "/in.txt", c.text);
      auto run = [&](std::vector<std::string> args) {
        RunOptions o = RunOptions().Cwd(dir.path).MessagesTerminal();
        if (from_stdin)
          o.StdinData(c.text);
        else
          args.push_back("in.txt");
        return RunZebo(args, o);
      };
      RunResult found = run({}), given = run({c.utf8 ? "-enu" : "-enb"});
      ASSERT_EQ(found.status, 0) << found.err;
      EXPECT_TRUE(found.out == given.out) << "the document differs from that of the option";
      EXPECT_EQ(found.err.find("(UTF-8, detected)") != std::string::npos, c.utf8) << found.err;
      EXPECT_EQ(given.err.find("detected"), std::string::npos) << "an option's encoding is not found";
    }
  }
}

// Code units in UTF-16 of either byte order.
std::string Units(const std::vector<uint32_t>& units, bool big) {
  std::string out;
  for (uint32_t u : units) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// The UTF-8 text in UTF-16 of either byte order, as a Windows editor
// writes it (byte order mark first).
std::string Utf16(const std::string& utf8, bool big) {
  std::vector<uint32_t> units = {0xFEFF};
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t i = 0, used; i < utf8.size(); i += used) {
    uint32_t cp = static_cast<uint32_t>(Utf8Decode(p + i, utf8.size() - i, &used));
    if (cp >= 0x10000) {
      units.push_back(0xD800 + ((cp - 0x10000) >> 10));
      units.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units.push_back(cp);
    }
  }
  return Units(units, big);
}

// UTF-16 with its byte order mark, little or big endian, from a file or
// standard input: the document of the same text in UTF-8 under -enu, with
// characters beyond the first plane (surrogate pairs, some across the
// blocks the input is read in) and without. A surrogate without its
// partner becomes U+FFFD, as in the UTF-8 text here.
TEST(EncodingRun, Utf16WithItsMarkPrintsAsTheSameUtf8) {
  std::string long_text;
  for (int i = 0; long_text.size() < 40000; ++i)
    long_text += "line " + std::to_string(i) + ": Gr\xC3\xBC\xC3\x9F" "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC " +
                 std::string(static_cast<size_t>(i % 7), 'x') + "\xF0\x9F\x98\x80\n";
  struct Case {
    const char* what;
    std::string utf8;             // what -enu is given
    std::vector<uint32_t> units;  // the input when not the UTF-8 text's (none: it is)
    const char* tail;             // a last odd byte
  };
  const Case cases[] = {
      {"letters of three scripts", "Gr\xC3\xBC\xC3\x9F" "e, \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC\n",
       {}, ""},
      {"a long text with surrogate pairs", long_text, {}, ""},
      {"a lone high surrogate", "a\xEF\xBF\xBD" "b\n", {0xFEFF, 'a', 0xD83D, 'b', '\n'}, ""},
      {"a lone low surrogate", "a\xEF\xBF\xBD\n", {0xFEFF, 'a', 0xDC00, '\n'}, ""},
      {"a high surrogate at the end", "a\n\xEF\xBF\xBD", {0xFEFF, 'a', '\n', 0xD83D}, ""},
      {"an odd last byte", "a\n\xEF\xBF\xBD", {0xFEFF, 'a', '\n'}, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult want = RunZebo({"-enu"}, RunOptions().StdinData(c.utf8));
    ASSERT_EQ(want.status, 0) << want.err;
    for (bool big : {false, true}) {
      std::string input = (c.units.empty() ? Utf16(c.utf8, big) : Units(c.units, big)) + c.tail;
      for (bool from_stdin : {false, true}) {
        SCOPED_TRACE(std::string(big ? "big" : "little") + " endian, " + (from_stdin ? "standard input" : "a file"));
        WorkDir dir;
        RunResult r;
        if (from_stdin) {
          r = RunZebo({}, RunOptions().StdinData(input).Cwd(dir.path).MessagesTerminal());
        } else {
          // Under the name "stdin" and dated at the run's start, so that the
          // banners are those of standard input.
          const std::string path = dir.path + "/stdin";
          WriteFileBytes(path, input);
          const struct timeval at[2] = {{795002096, 0}, {795002096, 0}};
          ASSERT_EQ(utimes(path.c_str(), at), 0);
          r = RunZebo({"stdin"}, RunOptions().Cwd(dir.path).MessagesTerminal());
        }
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string& doc = r.out;
        const std::string& expected = want.out;
        EXPECT_TRUE(doc == expected) << "the document differs from that of the UTF-8 text";
        EXPECT_NE(r.err.find(big ? "(UTF-16BE, detected)" : "(UTF-16LE, detected)"), std::string::npos) << r.err;
      }
    }
  }
  RunResult r = RunZebo({}, RunOptions().StdinData(Utf16("\xD0\x9F\xD1\x80\xD0\xB8\n", false)));
  EXPECT_TRUE(RunGs(r.out).ok);
}

// Under -enb a UTF-8 file prints its bytes; -en- goes back to finding the
// encoding, and -enu forces UTF-8 on a file that is not (its stray bytes
// kept as they are).
TEST(EncodingRun, OptionsForceAnEncoding) {
  const std::string e_acute = "\xC3\xA9\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    const char* line;  // the line in the document
  };
  const Case cases[] = {
      {{}, e_acute, "(\\202)B"},
      {{"-enb"}, e_acute, "(\\303\\251)B"},
      {{"-enb", "-en-"}, e_acute, "(\\202)B"},
      {{"-enu", "-enb"}, e_acute, "(\\303\\251)B"},
      {{"-enb", "-enu"}, e_acute, "(\\202)B"},
      {{"-enu"}, "\xC3\xA9\xFF\n", "(\\202\\377)B"},
      {{}, "\xC3\xA9\xFF\n", "(\\303\\251\\377)B"},
  };
  for (const Case& c : cases) {
    RunResult r = RunZebo(c.args, RunOptions().StdinData(c.input));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << c.args.size() << " " << c.line;
  }
  RunResult bad = RunZebo({"-enx"}, RunOptions().StdinData(e_acute));
  EXPECT_EQ(bad.status, 1);
}

// The count of characters printed as "?" is a warning: a log gets it (on
// standard error) under -qu and -qut too, while the -qu line stays as it is.
TEST(EncodingRun, UnprintableCountReachesTheLog) {
  const std::string text = "\xCD\xB8\xCD\xB9 caf\xC3\xA9\n";  // two unassigned code points
  const std::string warning = "2 UTF-8 character(s) not in the printer's character set, printed as \"?\"\n";
  for (const char* quiet : {"-qu", "-qut", "-qu-"}) {
    SCOPED_TRACE(quiet);
    RunResult r = RunZebo({quiet}, RunOptions().StdinData(text));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    if (std::string(quiet) == "-qu") {
      EXPECT_NE(r.err.find(warning + "stdin - 1 pages\n"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
