// Converting one input: PostScript inputs, the console report, deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ghostscript.h"
#include "platform.h"
#include "run.h"
#include "sandbox.h"

namespace {

// The console text without the propeller's glyph-and-backspace pairs.
std::string WithoutPropeller(const std::string& console) {
  std::string clean;
  for (size_t i = 0; i < console.size(); ++i) {
    if (i + 1 < console.size() && console[i + 1] == '\b') {
      ++i;
      continue;
    }
    clean += console[i];
  }
  return clean;
}

// A file in the sandbox's directory; returns its path.
std::string Input(Sandbox& sb, const std::string& name, const std::string& bytes) {
  std::string path = sb.TempDir() + "/" + name;
  WriteFileBytes(path, bytes);
  return path;
}

// ProcessFile on a file into the page capture, the document header taken
// as written. Returns the page output it added.
std::string Process(Sandbox& sb, const std::string& path) {
  Out.bPrologDone = 1;
  size_t start = sb.Page().size();
  ProcessFile(path.c_str());
  return sb.Page().substr(start);
}

TEST(CheckFile, PostScriptIsKnownByItsFirstBytes) {
  struct {
    std::string head;
    bool postscript;
  } cases[] = {
      {"%!PS-Adobe-3.0\n", true},
      {"\x04%!PS\n", true},    // Ctrl-D first
      {"ab%!", true},          // after two other bytes
      {"%!", true},            // a two-byte file
      {"x%!", true},           // a three-byte file
      {"%", false},            // a one-byte file
      {"%x", false},
      {"abc%!PS", false},      // "%" as fourth byte: the "!" is not read
      {"%%!P", false},         // the byte after the first "%" decides
      {"\0%!x", false},        // nothing counts after a NUL
      {std::string("%\0!x", 4), false},
      {"", false},
      {"plain text\n", false},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Cfg.DefAction = 'S';
    std::string path = Input(sb, "f", c.head);
    FILE* fp = fopen(path.c_str(), "rb");
    ASSERT_TRUE(fp);
    uint16_t text = CheckFile(fp, "f");
    EXPECT_EQ(text, c.postscript ? 0 : 1) << c.head;
    if (text) {
      EXPECT_EQ(ftell(fp), 0) << "rewound for the line engine: " << c.head;
      fclose(fp);
      EXPECT_EQ(sb.Console(), "") << c.head;
    } else {
      EXPECT_EQ(sb.Console(), "\aFile 'f' is already PostScript.\nSkipping...\n") << c.head;
    }
  }
}

TEST(CheckFile, PresetAnswers) {
  const std::string ps = "%!PS\n(\x80\xff) show\n" + std::string(1, '\0') + "end\n";
  struct {
    char answer;
    uint16_t result;
    std::string console, output;
  } cases[] = {
      {'S', 0, "Skipping...\n", ""},
      {'s', 0, "Skipping...\n", ""},
      {'O', 0, "Output unchanged...Done.\n", "%%Page: - 1\n%%BeginDocument: a.ps\n" + ps + "%%EndDocument\n"},
      {'o', 0, "Output unchanged...Done.\n", "%%Page: - 1\n%%BeginDocument: a.ps\n" + ps + "%%EndDocument\n"},
      {'P', 1, "Processing...\n", ""},
      {'p', 1, "Processing...\n", ""},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Cfg.DefAction = static_cast<uint8_t>(c.answer);
    std::string path = Input(sb, "a.ps", ps);
    FILE* fp = fopen(path.c_str(), "rb");
    ASSERT_TRUE(fp);
    EXPECT_EQ(CheckFile(fp, "a.ps"), c.result) << c.answer;
    EXPECT_EQ(sb.Console(), "\aFile 'a.ps' is already PostScript.\n" + c.console) << c.answer;
    EXPECT_EQ(sb.Page(), c.output) << c.answer;
    if (c.result) {
      EXPECT_EQ(fgetc(fp), '%') << "the file is read from its start";
      fclose(fp);
    }
  }
}

// The copy's %%BeginDocument: names the file in one field, escaped as a
// PostScript string when the name holds blanks, parentheses or backslashes.
TEST(CheckFile, CopiedFileNamedInOneField) {
  struct {
    std::string name, field;
  } cases[] = {
      {"a.ps", "a.ps"},
      {"draft (v2).ps", "(draft \\(v2\\).ps)"},
      {"x).ps", "(x\\).ps)"},
      {"back\\slash.ps", "(back\\\\slash.ps)"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Cfg.DefAction = 'o';
    std::string path = Input(sb, "in.ps", "%!PS\n");
    FILE* fp = fopen(path.c_str(), "rb");
    ASSERT_TRUE(fp);
    EXPECT_EQ(CheckFile(fp, c.name.c_str()), 0) << c.name;
    EXPECT_EQ(sb.Page(), "%%Page: - 1\n%%BeginDocument: " + c.field + "\n%!PS\n%%EndDocument\n") << c.name;
  }
}

// A PostScript input copied unchanged sits between the previous input's
// EndDoc and the next input's first page, whatever its size, as a page
// section of its own nested as a document, its last line ended.
TEST(ProcessFile, PostScriptCopiedBetweenInputs) {
  for (size_t size : {size_t(8192), size_t(5000), size_t(2)}) {
    Sandbox sb;
    Cfg.DefAction = 'o';
    Cfg.bBannerOn = 0;
    GetReady();
    std::string ps = "%!";
    for (size_t i = 2; i < size; ++i) ps += static_cast<char>(i * 7);
    std::string a = Process(sb, Input(sb, "a.txt", "first\n"));
    std::string copied = Process(sb, Input(sb, "b.ps", ps));
    std::string c = Process(sb, Input(sb, "c.txt", "third\n"));
    const std::string path = sb.TempDir() + "/b.ps";
    EXPECT_TRUE(copied == "%%Page: - 2\n%%BeginDocument: " + path + "\n" + ps +
                              (ps.back() == '\n' ? "" : "\n") + "%%EndDocument\n")
        << size;
    EXPECT_EQ(a.substr(a.size() - 15), "EndPage\nEndDoc\n");
    EXPECT_EQ(c.rfind("%%Page: 1 3\n", 0), 0u) << "the third page section";
    std::string console = sb.Console();
    EXPECT_EQ(console.find("b.ps \xCD"), std::string::npos) << "no Input filename line";
    EXPECT_NE(console.find("\aFile '" + sb.TempDir() + "/b.ps' is already PostScript.\n"
                           "Output unchanged...Done.\n" + SLine + "Input filename"),
              std::string::npos);
  }
}

TEST(ProcessFile, ConsoleReport) {
  struct {
    const char* name;
    void (*set)();
    std::string input, summary;
  } cases[] = {
      {"plain", [] {}, "text\n", "Done!\n"},
      // A continuation line holds one character more than the first part.
      {"wrapped", [] { Cfg.bLineLimitSpecified = 1, Cfg.MaxLineLength = 10; },
       "0123456789abc\nshort\n0123456789abcdefghijklmnopqrstu\n",
       "Done!\n3 Line(s) wrapped that were >10 characters...\n"},
      {"truncated",
       [] {
         Cfg.bLineLimitSpecified = 1, Cfg.MaxLineLength = 10;
         Cfg.bWrapLine = 0;
       },
       "0123456789abc\nshort\n0123456789abcdefghijklmnopqrstu\n",
       "Done!\n2 Line(s) truncated after 10 characters...\n"},
      {"odd pages", [] { Cfg.bPrint2nd = 1, Cfg.EvenOrOdd = 1; }, "a\fb\fc\n",
       "processed - 2 pages printed.\n"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    c.set();
    GetReady();
    std::string path = Input(sb, "in.txt", c.input);
    Process(sb, path);
    std::string pages = c.input.find('\f') != std::string::npos
                            ? "\rProcessing Page 1     \rSkipping   Page 2     \rProcessing Page 3     "
                            : "\rProcessing Page 1     ";
    EXPECT_EQ(WithoutPropeller(sb.Console()),
              "Input filename \xCD\x10 " + path + " \n" + pages + c.summary + SLine)
        << c.name;
  }
}

TEST(ProcessFile, QuietLineNamesTheFile) {
  Sandbox sb;
  Cfg.bQuiet = 1;
  GetReady();
  std::string path = Input(sb, "a (b).txt", "one\fpage two\n");
  std::string pages = Process(sb, path);
  // The banner has the escaped name; a long one loses its beginning behind
  // "..." to fit, so the directory shows whole or as its end.
  size_t at = pages.find("/a \\(b\\).txt ");
  ASSERT_NE(at, std::string::npos) << "the document has the escaped name";
  size_t line = pages.rfind('\n', at) + 1;
  std::string dir = pages.substr(line, at - line);
  ASSERT_NE(dir.find(" ("), std::string::npos) << dir;
  dir = dir.substr(dir.find(" (") + 2);
  bool shortened = dir.rfind("...", 0) == 0 && dir.size() > 3 && sb.TempDir().size() >= dir.size() - 3 &&
                   sb.TempDir().compare(sb.TempDir().size() - (dir.size() - 3), std::string::npos, dir, 3) == 0;
  EXPECT_TRUE(dir == sb.TempDir() || shortened) << dir;
  EXPECT_EQ(WithoutPropeller(sb.Console()), path + " - 2 pages\n") << "the console the plain one";

  // A skipped PostScript input: no summary line.
  Cfg.DefAction = 'S';
  Process(sb, Input(sb, "x.ps", "%!PS\n"));
  EXPECT_EQ(WithoutPropeller(sb.Console()), path + " - 2 pages\n\aFile '" + sb.TempDir() +
                                                "/x.ps' is already PostScript.\nSkipping...\n");
}

TEST(ProcessFile, QuietLineOfStandardInput) {
  Sandbox sb;
  Cfg.bQuiet = 1;
  GetReady();
  std::string path = Input(sb, "stdin.txt", "from standard input\n");
  ASSERT_TRUE(freopen(path.c_str(), "rb", stdin));
  Out.bPrologDone = 1;
  ProcessFile(nullptr);
  EXPECT_EQ(WithoutPropeller(sb.Console()), "stdin - 1 pages\n");
  EXPECT_NE(sb.Page().find("(from standard input)B\n"), std::string::npos);
}

TEST(ProcessFile, DeletionOnRequest) {
  Sandbox sb;
  Cfg.bDeleteInput = 1;
  Cfg.bQuiet = 1;
  GetReady();
  std::string converted = Input(sb, "a.txt", "text\n");
  std::string skipped = Input(sb, "s.ps", "%!PS\n");
  std::string copied = Input(sb, "o.ps", "%!PS\n");
  Process(sb, converted);
  Cfg.DefAction = 'S';
  Process(sb, skipped);
  Cfg.DefAction = 'O';
  Process(sb, copied);
  EXPECT_TRUE(FileExists(converted)) << "kept until the whole document is written";
  DeleteInputs();
  EXPECT_FALSE(FileExists(converted));
  EXPECT_TRUE(FileExists(skipped));
  EXPECT_TRUE(FileExists(copied));
  std::string console = WithoutPropeller(sb.Console());
  EXPECT_EQ(console.substr(0, converted.size() + 11), converted + " - 1 pages\n");
  EXPECT_EQ(console.substr(console.size() - converted.size() - 9), converted + " deleted\n");

  // Kept, with the reason, when a page selection printed none of its pages.
  Cfg.bRanging = 1;
  InsertRange(5, 5);
  Cfg.HighPage = 5;
  std::string unprinted = Input(sb, "u.txt", "page one only\n");
  Process(sb, unprinted);
  DeleteInputs();
  EXPECT_EQ(Job.PagesPrinted, 0);
  EXPECT_TRUE(FileExists(unprinted));
  EXPECT_NE(sb.Console().find(unprinted + " not deleted: only selected pages were printed\n"),
            std::string::npos);
}

TEST(ProcessFile, FailedDeletionIsReportedAndTheRunGoesOn) {
  Sandbox sb;
  Cfg.bDeleteInput = 1;
  EXPECT_EQ(sb.Run({"/proc/version"}), 0);  // readable, never deletable
  std::string console = WithoutPropeller(sb.Console());
  EXPECT_NE(console.find("Done!\n"), std::string::npos) << console;
  size_t at = console.find("Could not delete /proc/version: ");
  ASSERT_NE(at, std::string::npos) << console;
  EXPECT_GT(console.find('\n', at + 1), at + 34) << "with the system's reason: " << console;
}

// A stream that gives its text, then fails as a failing disk does.
struct FailingSource {
  std::string text;
  size_t pos = 0;
};

ssize_t ReadThenFail(void* cookie, char* buf, size_t n) {
  auto* src = static_cast<FailingSource*>(cookie);
  if (src->pos == src->text.size()) {
    errno = EIO;
    return -1;
  }
  size_t len = std::min(n, src->text.size() - src->pos);
  memcpy(buf, src->text.data() + src->pos, len);
  src->pos += len;
  return static_cast<ssize_t>(len);
}

// Standard input fails after 64 KiB: what was read prints, the document is
// finished, and the run is marked failed with the cause.
TEST(ProcessFile, ReadErrorEndsTheInputAndFailsTheRun) {
  Sandbox sb;
  std::string text;
  for (int i = 1; text.size() < 65536; ++i) text += "line " + std::to_string(i) + " before the error\n";
  FailingSource src{text.substr(0, 65536)};
  // The last whole line read, and the start of the next one, cut by the error.
  size_t cut = src.text.rfind('\n');
  std::string whole = src.text.substr(src.text.rfind('\n', cut - 1) + 1);
  whole.resize(whole.find('\n'));
  std::string part = src.text.substr(cut + 1);
  FILE* failing = fopencookie(&src, "r", {ReadThenFail, nullptr, nullptr, nullptr});
  ASSERT_NE(failing, nullptr);
  sb.OutputToFile();
  char zebo[] = "zebo";
  char* argv[] = {zebo, nullptr};
  Job.ArgNum = 1;
  FILE* saved = stdin;
  stdin = failing;
  int level = ExitLevel([&] {
    GetReady();
    FileLoop(1, argv);
  });
  stdin = saved;
  fclose(failing);
  EXPECT_EQ(level, -1) << "the run goes on to its end";
  EXPECT_EQ(Job.bRunFailed, 1);
  EXPECT_NE(sb.Console().find("ZEBO V8.10:Could not read stdin: Input/output error\n"),
            std::string::npos)
      << sb.Console();
  std::string doc = sb.OutputFile();
  // Nothing after the cut line: the file's part and the document are ended.
  const std::string end = " (" + part + ")B\nEndPage\nEndDoc\n%%Trailer\nEndZEBODoc\nZEBOJob restore\n" +
                          "%%Pages: " + std::to_string(Count(doc, "\n%%Page: ")) + "\n%%EOF\n";
  ASSERT_GT(doc.size(), end.size());
  EXPECT_EQ(doc.substr(doc.size() - end.size()), end);
  EXPECT_NE(doc.find(" (" + whole + ")B\n"), std::string::npos);
  GsResult gs = RunGs(doc);
  EXPECT_TRUE(gs.ok) << gs.output;
}

// A named input that fails at its first read (its own memory at address 0,
// which is never mapped): reported, never deleted, the run failed.
TEST(ProcessFile, ReadErrorOfANamedFileKeepsIt) {
  Sandbox sb;
  Cfg.bDeleteInput = 1;
  EXPECT_EQ(sb.Run({"/proc/self/mem"}), 0);
  EXPECT_EQ(Job.bRunFailed, 1);
  EXPECT_NE(sb.Console().find("ZEBO V8.10:Could not read /proc/self/mem: Input/output error\n"),
            std::string::npos)
      << sb.Console();
  EXPECT_EQ(sb.Console().find("deleted"), std::string::npos);
  EXPECT_TRUE(RunGs(sb.OutputFile()).ok);
}

TEST(ProcessFile, InputThatCannotBeOpened) {
  Sandbox sb;
  GetReady();
  sb.OutputToFile();
  ProcessFile("/nonexistent/input.txt");
  EXPECT_EQ(sb.Console(),
            "ZEBO V8.10:Cannot open /nonexistent/input.txt for input: No such file or directory\n");
  EXPECT_EQ(Job.bRunFailed, 1);
  EXPECT_EQ(Out.bPrologDone, 1) << "the first input opens the document whatever becomes of it";
  std::string doc = sb.OutputFile();
  EXPECT_EQ(doc.rfind("%!PS-Adobe-3.0\n%%Title: /nonexistent/input.txt\n", 0), 0u);
  EXPECT_EQ(doc.find("%%Page:"), std::string::npos);
  EXPECT_EQ(doc.find("\nEndDoc\n"), std::string::npos);
}

// A file that stopped at its last selected page leaves a collected line
// behind; the next file starts with none, and with its own page numbers.
TEST(ProcessFile, NothingOfAFileCarriesIntoTheNext) {
  Sandbox sb;
  Cfg.bRanging = 1;
  InsertRange(1, 1);
  Cfg.HighPage = 1;
  Cfg.LinesPerPage = 1;
  Cfg.bBannerOn = 0;
  GetReady();
  Process(sb, Input(sb, "a.txt", "a\nb\nleft behind\nd\n"));
  std::string second = Process(sb, Input(sb, "b.txt", "x\n"));
  EXPECT_NE(second.find("%%Page: 1 2\n"), std::string::npos) << "its own page 1, sheet 2";
  EXPECT_NE(second.find("\n15920 (x)B\n"), std::string::npos) << second;
}

}  // namespace
