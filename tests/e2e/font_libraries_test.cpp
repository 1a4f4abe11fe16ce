// fontconfig and FreeType are loaded by a run that draws from the system's
// fonts and by no other; where they do not load, a run prints as a build
// without them does. The dynamic loader's own trace (LD_DEBUG=libs, on
// standard error) shows what each run loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"
#include "unicode.h"

namespace {

const char kCyrillic[] = "\xD0\x96\xD1\x83\xD0\xBA \xD0\xB8 \xD1\x91\xD0\xB6\nhello\n";  // Жук и ёж

bool Mentions(const std::string& trace, const char* name) { return trace.find(name) != std::string::npos; }

TEST(FontLibraries, LoadedOnlyByARunThatDrawsFromThem) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string text;
  };
  // Latin letters, the Euro and box drawing come from the resident fonts
  // and the PC font: no system font is asked for.
  const Case none[] = {
      {"the default job", {}, ReadFileBytes(FixturePath("sample.txt"))},
      {"-enu on the PC font's characters",
       {"-enu"},
       "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x94\x82 \xE2\x96\x91 \xC3\xA9\xC3\xBC\xC3\x9F\n"},
      {"-enu on Latin letters and the Euro in Courier",
       {"-foC", "-enu"},
       "caf\xC3\xA9 \xC5\x93uvre \xE2\x82\xAC 5 \xC5\x81\xC3\xB3\x64\x7A \xC5\xA0\xC3\xA1rka\n"},
  };
  for (const Case& c : none) {
    RunResult r = RunZebo(c.args, RunOptions().StdinData(c.text).Env({"LD_DEBUG=libs"}));
    ASSERT_EQ(r.status, 0) << c.what << r.err;
    ASSERT_TRUE(Mentions(r.err, "find library=libc.so.6")) << "no loader trace: " << r.err.substr(0, 300);
    EXPECT_FALSE(Mentions(r.err, "libfreetype")) << c.what;
    EXPECT_FALSE(Mentions(r.err, "libfontconfig")) << c.what;
    EXPECT_EQ(r.out.find("%%BeginResource: font ZEBOU"), std::string::npos) << c.what;
    EXPECT_TRUE(RunGs(r.out).ok) << c.what;
  }

  if (!kHaveSystemFonts) GTEST_SKIP() << SystemFontsVersion();
  FontSearch* search = OpenFontSearch("Courier");
  bool cyrillic = search && CoveringFace(search, 0x0416) >= 0;
  CloseFontSearch(search);
  if (!cyrillic) GTEST_SKIP() << "no system font covers Cyrillic (fonts-dejavu-core does)";
  RunResult r = RunZebo({"-enu"}, RunOptions().StdinData(kCyrillic).Env({"LD_DEBUG=libs"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Mentions(r.err, "find library=libfreetype.so.6")) << r.err.substr(0, 2000);
  EXPECT_TRUE(Mentions(r.err, "find library=libfontconfig.so.1")) << r.err.substr(0, 2000);
  for (const char* glyph : {"/uni0416{", "/uni0451{", "/uni0436{"})
    EXPECT_NE(r.out.find(glyph), std::string::npos) << glyph;
  EXPECT_TRUE(RunGs(r.out).ok);
}

// A library that is not there (here: a file that is no library, found
// first on LD_LIBRARY_PATH) and one without the functions (an older or a
// foreign library under the name): --version says why, and every
// character beyond the resident fonts prints as "?", counted, in the
// document a build without system fonts writes.
TEST(FontLibraries, WhereTheyDoNotLoadCharactersPrintAsWithoutThem) {
  if (!kHaveSystemFonts) GTEST_SKIP() << SystemFontsVersion();
  RunResult plain = RunZebo({"-enu"}, RunOptions().StdinData("??? ? ??\nhello\n"));
  ASSERT_EQ(plain.status, 0) << plain.err;

  WorkDir empty, foreign;
  WriteFileBytes(empty.path + "/libfreetype.so.6", "");
  RunResult cc = RunProgram(CXX_COMPILER, {"-shared", "-fPIC", "-x", "c++", "/dev/null", "-o",
                                           foreign.path + "/libfontconfig.so.1"});
  ASSERT_EQ(cc.status, 0) << cc.err;
  struct Case {
    std::string dir;
    const char* reason;
  };
  const Case cases[] = {{empty.path, "libfreetype.so.6: file too short"},
                        {foreign.path, "libfontconfig.so.1: undefined symbol: FcInitLoadConfigAndFonts"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string path = "LD_LIBRARY_PATH=" + c.dir;
    RunResult v = RunZebo({"--version"}, RunOptions().Env({path}));
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("zebo " ZEBO_VERSION "\nsystem fonts not loaded: ", 0), 0u) << v.out;
    EXPECT_TRUE(Mentions(v.out, c.reason)) << v.out;

    RunResult r = RunZebo({"-enu"}, RunOptions().StdinData(kCyrillic).Env({path}).MessagesTerminal());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Mentions(r.err, "6 UTF-8 character(s) not in the printer's character set, printed as \"?\""))
        << r.err;
    EXPECT_EQ(r.out, plain.out);
  }
  EXPECT_TRUE(RunGs(plain.out).ok);
}

// Distinct CJK characters, `per_line` a line.
std::string Ideographs(int count, int per_line) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += Utf8Of(0x4E00 + i);
    if ((i + 1) % per_line == 0 || i + 1 == count) text += "\n";
  }
  return text;
}

// With a font configuration that names no font, the search finds nothing
// for the first character and is not made again for the others: fontconfig
// reads its configuration file at most once for each weight, however many
// characters ask (it once did for every one of them, a run quadratic in
// the text). Every character prints as "?" and is counted.
TEST(FontLibraries, ASearchThatFindsNoFontIsMadeOnce) {
  if (!kHaveSystemFonts) GTEST_SKIP() << SystemFontsVersion();
  WorkDir dir;
  const std::string conf = dir.path + "/fonts.conf";
  WriteFileBytes(conf, "<?xml version=\"1.0\"?>\n<fontconfig>\n</fontconfig>\n");
  const std::string fc = "FONTCONFIG_FILE=" + conf;
  WriteFileBytes(dir.path + "/cjk.txt", Ideographs(5000, 25));
  RunResult r = RunZebo({"-enu", "cjk.txt"}, RunOptions().Cwd(dir.path).Env({fc}).MessagesTerminal());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Mentions(r.err, "5000 UTF-8 character(s) not in the printer's character set, printed as \"?\""))
      << r.err;
  EXPECT_EQ(Count(r.out, "(" + std::string(25, '?') + ")B\n"), 200);
  EXPECT_EQ(r.out.find("%%BeginResource: font ZEBOU"), std::string::npos);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 3);

  // The bold weight asks too (the head font of mail mode takes every line).
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  WriteFileBytes(dir.path + "/few.txt", Ideographs(300, 25));
  const std::string trace = dir.path + "/trace";
  RunResult traced = RunProgram("/usr/bin/strace", {"-qq", "-e", "trace=open,openat", "-o", trace, ZEBO_BIN,
                                                    "-enu", "-mo2", "few.txt"},
                                RunOptions().Cwd(dir.path).Env({fc}));
  std::string calls = ReadFileBytes(trace);
  if (traced.status != 0 || calls.empty()) GTEST_SKIP() << "strace cannot trace here: " << traced.err.substr(0, 200);
  int reads = Count(calls, conf + "\"");
  EXPECT_GE(reads, 1) << calls.substr(0, 2000);
  EXPECT_LE(reads, 2) << "the configuration read again for a character";
}

}  // namespace
