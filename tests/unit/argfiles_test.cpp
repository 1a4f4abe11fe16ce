// The argument file format, read in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <string>

#include "sandbox.h"

namespace {

// Runs ParseConfig on `text`; the exit level, or -1 when it returned.
int Parse(const std::string& text) {
  FILE* f = tmpfile();
  if (!f) return -2;
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  return ExitLevel([&] { ParseConfig(f); });  // ParseConfig closes the file
}

const std::string Hint = "\nZEBO V8.10:Enter \"zebo -he\" for help.\n";

TEST(ParseConfig, ArgumentsAndQuoting) {
  {
    Sandbox sb;
    EXPECT_EQ(Parse("-tr -ln5\n\"-gaMy listing\"\n"), -1) << sb.Console();
    EXPECT_EQ(Cfg.bWrapLine, 0);
    EXPECT_EQ(Cfg.LineNumberWidth, 5);
    EXPECT_EQ(Cfg.FileComment, "My listing");
  }
  {
    // The closing quote ends the argument, whatever follows it.
    Sandbox sb;
    EXPECT_EQ(Parse("-fn\"Output from yesterday\"-nb\n"), -1) << sb.Console();
    EXPECT_EQ(Cfg.AltFileName, "Output from yesterday");
    EXPECT_EQ(Cfg.bBannerOn, 0);
  }
  {
    // Three quotes: the one after the opening quote is copied, the third
    // closes; ProcessArg then drops the copied one.
    Sandbox sb;
    EXPECT_EQ(Parse("-fn\"\"\"\n"), -1) << sb.Console();
    EXPECT_EQ(Cfg.bFNSpecified, 1);
    EXPECT_EQ(Cfg.AltFileName, "");
  }
  {
    // A quote with no argument after it on its line carries over.
    Sandbox sb;
    EXPECT_EQ(Parse("\"\n-fnab cd\" -nb\n"), -1) << sb.Console();
    EXPECT_EQ(Cfg.AltFileName, "ab cd");
    EXPECT_EQ(Cfg.bBannerOn, 0);
  }
  {
    // Bytes from 0x80 up end an argument outside quotes, like a blank.
    Sandbox sb;
    EXPECT_EQ(Parse("-fnab\xE9-nb\n"), -1) << sb.Console();
    EXPECT_EQ(Cfg.AltFileName, "ab");
    EXPECT_EQ(Cfg.bBannerOn, 0);
  }
}

TEST(ParseConfig, BlanksLineEndsAndControlZAreSkipped) {
  Sandbox sb;
  EXPECT_EQ(Parse(" \t\r\n\r\n\n-nb\r\n\t-tr\t-cp2\r\n  \t \r\n\x1a"), -1) << sb.Console();
  EXPECT_EQ(Cfg.bBannerOn, 0);
  EXPECT_EQ(Cfg.bWrapLine, 0);
  EXPECT_EQ(Cfg.Copies, 2);
  EXPECT_EQ(sb.Console(), "");
  EXPECT_EQ(Parse(""), -1);
}

TEST(ParseConfig, SyntaxErrorShowsLineColumnAndCaret) {
  struct {
    std::string text, console;
  } cases[] = {
      {"# comment\n",
       "\nSyntax error in config file on line 1, column 1.\n\n-> # comment\n   ^\n"},
      {"-tr x\n", "\nSyntax error in config file on line 1, column 5.\n\n-> -tr x\n       ^\n"},
      {"-nb\r\n\r\n  ;x\r\n",
       "\nSyntax error in config file on line 3, column 3.\n\n->   ;x\r\n     ^\n"},
      {"-nb \xE9\n", "\nSyntax error in config file on line 1, column 5.\n\n-> -nb \xE9\n       ^\n"},
      // The last line has no line end; the caret still goes on a line of its own.
      {"-nb\n-tr #", "\nSyntax error in config file on line 2, column 5.\n\n-> -tr #\n       ^\n"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    EXPECT_EQ(Parse(c.text), 1) << c.text;
    EXPECT_EQ(sb.Console(), c.console + Hint) << c.text;
  }
}

TEST(ParseConfig, UnbalancedQuotes) {
  struct {
    std::string text;
    int line;
    std::string shown;
  } cases[] = {
      {"-fn\"abc\n", 1, "-fn\"abc\n"},
      {"-nb\n-fn\"\"\n", 2, "-fn\"\"\n"},
      {"\"\n-nb\n", 2, "-nb\n"},
      {"-fn\"abc", 1, "-fn\"abc"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    EXPECT_EQ(Parse(c.text), 1) << c.text;
    EXPECT_EQ(sb.Console(), "\nUnbalanced quotes in config file at line " +
                                std::to_string(c.line) + ".\n\n-> " + c.shown + "\n" + Hint)
        << c.text;
  }
}

// A line longer than a piece is refused whole: a piece of it could be taken
// for an argument of its own. A line end just beyond the piece is the line's.
TEST(ParseConfig, LineLongerThan259IsRefused) {
  for (const std::string& text : {std::string(300, ' ') + "x\n", std::string(257, ' ') + "-nb\n"}) {
    Sandbox sb;
    EXPECT_EQ(Parse(text), 1);
    EXPECT_EQ(sb.Console(), "ZEBO V8.10:Line 1 of an argument file is too long (more than 259 characters)\n" + Hint);
    EXPECT_EQ(Cfg.bBannerOn, 1) << "nothing of it applied";
  }
  for (const std::string& text : {std::string(255, ' ') + "-nb\n", std::string(256, ' ') + "-nb",
                                  std::string(255, ' ') + "-nb\r\n-cp2\n"}) {
    Sandbox sb;
    EXPECT_EQ(Parse(text), -1) << sb.Console();
    EXPECT_EQ(Cfg.bBannerOn, 0);
  }
}

// An argument has no length of its own: it may fill the line piece.
TEST(ParseConfig, ArgumentFillsItsLine) {
  for (size_t len : {137u, 255u}) {
    Sandbox sb;
    EXPECT_EQ(Parse("-fn" + std::string(len, 'a') + "\n"), -1) << sb.Console();
    EXPECT_EQ(Cfg.AltFileName, std::string(len, 'a'));
    EXPECT_EQ(sb.Console(), "");
  }
}

TEST(ParseConfig, TotalQuietHidesNoError) {
  struct Case {
    const char* text;
    const char* starts;
  };
  for (const Case& c : {Case{"-qut\n# x\n", "\nSyntax error in config file on line 2, column 1."},
                        Case{"-qut -fn\"x\n", "\nUnbalanced quotes in config file at line 1."},
                        Case{"-qut -x\n", "ZEBO V8.10:Invalid argument"}}) {
    Sandbox sb;
    EXPECT_EQ(Parse(c.text), 1) << c.text;
    EXPECT_EQ(sb.Console().rfind(c.starts, 0), 0u) << sb.Console();
    EXPECT_NE(sb.Console().find(Hint), std::string::npos) << c.text;
  }
}

// Lines that arrive, then a failing read: what came is applied, and the run
// ends with the cause, since the rest of the file may have changed a setting.
ssize_t LinesThenFail(void* cookie, char* buf, size_t n) {
  auto* text = static_cast<std::string*>(cookie);
  if (text->empty()) {
    errno = EIO;
    return -1;
  }
  size_t len = std::min(n, text->size());
  memcpy(buf, text->data(), len);
  text->erase(0, len);
  return static_cast<ssize_t>(len);
}

TEST(ParseConfig, ReadErrorEndsTheRun) {
  Sandbox sb;
  std::string text = "-tr\n";
  FILE* f = fopencookie(&text, "r", {LinesThenFail, nullptr, nullptr, nullptr});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ExitLevel([&] { ParseConfig(f); }), 1);
  EXPECT_EQ(Cfg.bWrapLine, 0) << "the line before the error was applied";
  EXPECT_EQ(sb.Console(), "ZEBO V8.10:Could not read an argument file: Input/output error\n");
}

// Which arguments act beyond the layout, recognised as ProcessArg
// recognises them: the code in either case, the minus form by its sign.
TEST(ActsBeyondLayout, OutputsFilesDeletionAndThePrinter) {
  struct Case {
    const char* arg;
    bool acts;
  } cases[] = {
      {"-of", true},        {"-ofout.ps", true}, {"-OF|touch x", true}, {"-oFLPT1", true},
      {"-of-", true},  // takes a redirected document to the spooler
      {"-ppmine.ppf", true}, {"-pp$", true},     {"-pp", false},        {"-pp-", false},
      {"-dl", true},        {"-DLx", true},      {"-dl-", false},       {"-eh", true},
      {"-eh-", false},      {"-dfo", true},      {"-dfO", true},        {"-dfs", false},
      {"-dfp", false},      {"-df-", false},     {"-bx", false},        {"-cp9", false},
      {"-he", false},       {"-ls", false},      {"-qut", false},       {"-cd", false},
      {"-ty1,5,2", false},  {"-in", false},      {"-fnx", false},       {"-o", false},
      {"-", false},         {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ActsBeyondLayout(c.arg), c.acts) << c.arg;
}

}  // namespace
