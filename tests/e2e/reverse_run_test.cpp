// Reverse page order in whole runs: the three methods write the pages of the
// normal run, byte for byte, last first; the temporary file is made in
// TMPDIR and never left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// A document cut into its parts: the header up to the setup's end, the
// pages of each input file (each ending with "EndPage\n", its page comment
// taken off and its label kept), the trailer.
struct Page {
  std::string label, text;
};
struct Parts {
  std::string head, tail;
  std::vector<std::vector<Page>> files;
};

Parts Split(const std::string& doc) {
  Parts p;
  size_t body = doc.find("%%EndSetup\n");
  size_t trailer = doc.find("%%Trailer\n");
  if (body == std::string::npos || trailer == std::string::npos) return p;
  body += 11;
  p.head = doc.substr(0, body);
  p.tail = doc.substr(trailer);
  for (size_t at = body; at < trailer;) {
    size_t end = doc.find("EndDoc\n", at);
    if (end == std::string::npos || end > trailer) end = trailer;
    std::vector<Page> pages;
    for (size_t page = at; page < end;) {
      size_t close = doc.find("EndPage\n", page);
      size_t stop = close == std::string::npos || close >= end ? end : close + 8;
      Page entry{"", doc.substr(page, stop - page)};
      if (entry.text.rfind("%%Page: ", 0) == 0) {
        size_t eol = entry.text.find('\n');
        entry.label = entry.text.substr(8, entry.text.find(' ', 8) - 8);
        entry.text.erase(0, eol + 1);
      }
      pages.push_back(entry);
      page = stop;
    }
    p.files.push_back(pages);
    at = end + 7;
  }
  return p;
}

// The document the reversed run must write: each file's pages last first,
// each followed by its "EndDoc", each page opening a page section with its
// own label and the next ordinal.
std::string Reversed(const Parts& normal) {
  std::string doc = normal.head;
  int ordinal = 0;
  for (const auto& pages : normal.files) {
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
      doc += "%%Page: " + page->label + " " + std::to_string(++ordinal) + "\n" + page->text;
    doc += "EndDoc\n";
  }
  return doc + normal.tail;
}

std::string Numbered(const std::string& what, int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += what + " " + std::to_string(i) + " (and \\ some) text\n";
  return text;
}



struct Input {
  const char* name;
  std::vector<std::string> files;  // empty: standard input
};

struct Method {
  const char* option;
  const char* shown_for_files;  // the method named on the progress line
  const char* shown_for_stdin;
};

const Method Methods[] = {
    {"-in", "Memory Sort", "Fast File Sort"},
    {"-inf", "Fast File Sort", "Fast File Sort"},
    {"-ino", "Slow File Sort", "Slow File Sort"},
};

// Runs the inputs once in normal order and once with `method`, in one
// directory, and checks the reversal against the normal document.
void CheckReversal(const std::vector<std::string>& files, const std::string& stdin_data,
                   const Method& method, const std::vector<std::string>& extra = {},
                   bool run_gs = true) {
  WorkDir dir;
  std::vector<std::string> names;
  for (size_t i = 0; i < files.size(); ++i) {
    names.push_back("in" + std::to_string(i) + ".txt");
    WriteFileBytes(dir.path + "/" + names.back(), files[i]);
  }
  std::vector<std::string> args = extra;
  args.insert(args.end(), names.begin(), names.end());
  RunResult normal = RunZebo(args, RunOptions().StdinData(stdin_data).Cwd(dir.path));
  ASSERT_EQ(normal.status, 0) << normal.err;
  args.insert(args.begin(), method.option);
  RunResult rev =
      RunZebo(args, RunOptions().StdinData(stdin_data).Cwd(dir.path).MessagesTerminal());
  ASSERT_EQ(rev.status, 0) << rev.err;
  rev.err = WithoutPropeller(rev.err);

  Parts parts = Split(normal.out);
  ASSERT_EQ(parts.files.size(), std::max<size_t>(files.size(), 1));
  EXPECT_TRUE(rev.out == Reversed(parts)) << "the reversed run differs from the normal pages "
                                             "last first";
  EXPECT_TRUE(rev.temp_left.empty());

  std::string shown = std::string("<= ") +
                      (files.empty() ? method.shown_for_stdin : method.shown_for_files) + "\n";
  EXPECT_NE(rev.err.find(shown), std::string::npos) << rev.err;
  // Without page selection every page begun is printed and counted.
  if (extra.empty()) {
    size_t last = parts.files.back().size();
    std::string done = "\rReversing  Page 1     " + std::to_string(last) + " Pages ";
    EXPECT_NE(rev.err.find(done), std::string::npos) << rev.err.substr(0, 2000);
  }

  if (!run_gs) return;
  GsResult gs_normal = RunGs(normal.out), gs_rev = RunGs(rev.out);
  EXPECT_TRUE(gs_rev.ok) << gs_rev.output;
  EXPECT_EQ(gs_rev.pages, gs_normal.pages);
  size_t total = 0;
  for (const auto& pages : parts.files) total += pages.size();
  EXPECT_EQ(static_cast<size_t>(gs_rev.pages), total);
}

TEST(ReverseOrder, EveryMethodOnOneFileSeveralFilesAndStandardInput) {
  const std::string first = Numbered("first", 1, 150) + "\f" + Numbered("after the feed", 1, 20) +
                            "\f" + "\xC9\xCD\xBB box \xB3 (parens)\n";
  const std::string second = "one\n\ftwo\n\fthree\n";
  const std::string piped = Numbered("piped", 1, 230);
  for (const Method& m : Methods) {
    SCOPED_TRACE(m.option);
    {
      SCOPED_TRACE("one file");
      CheckReversal({first}, "", m);
    }
    {
      SCOPED_TRACE("two files");
      CheckReversal({first, second}, "", m);
    }
    {
      SCOPED_TRACE("standard input");
      CheckReversal({}, piped, m);
    }
  }
}

TEST(ReverseOrder, OnePageAndEmptyFilesAreWrittenUnchanged) {
  for (const Method& m : Methods) {
    SCOPED_TRACE(m.option);
    CheckReversal({"just one line\n", ""}, "", m);
  }
}

// Short lines make far more output than twice the input: the memory method
// still holds the whole file.
TEST(ReverseOrder, MemoryMethodHoldsOutputMuchLargerThanItsInput) {
  std::string digits;
  for (int i = 0; i < 4000; ++i) digits += std::to_string(i % 10) + "\n";
  CheckReversal({digits}, "", Methods[0]);
}

TEST(ReverseOrder, ThousandsOfPages) {
  std::string many;
  for (int i = 1; i <= 3000; ++i) many += "page " + std::to_string(i) + "\n\f";
  for (const Method& m : {Methods[0], Methods[1]}) {
    SCOPED_TRACE(m.option);
    CheckReversal({many}, "", m, {}, false);
    CheckReversal({}, many, m, {}, false);
  }
  // The slow method reads the file once for every page.
  std::string some;
  for (int i = 1; i <= 400; ++i) some += "page " + std::to_string(i) + "\n\f";
  CheckReversal({some}, "", Methods[2]);
}

// Pages far beyond 65,535 bytes, from lines without a length limit; a piece
// of a long line that begins like a marker is text to the slow method.
TEST(ReverseOrder, PagesOfMoreThan64KiBAreMovedIntact) {
  std::string line = std::string(504, 'a') + "--EP" + std::string(507, 'b') + "--SP 2" +
                     std::string(30000, '\\') + "\n";
  std::string text;
  for (int page = 0; page < 4; ++page)
    for (int i = 0; i < 3; ++i) text += std::to_string(page) + line;
  for (const Method& m : Methods) {
    SCOPED_TRACE(m.option);
    CheckReversal({text}, "", m, {"-ll", "-lp3"});
  }
}

TEST(ReverseOrder, WithPageSelectionOnlyPrintedPagesAreCollected) {
  std::string ten;
  for (int i = 1; i <= 10; ++i) ten += "page " + std::to_string(i) + (i < 10 ? "\n\f" : "\n");
  for (const Method& m : Methods) {
    SCOPED_TRACE(m.option);
    CheckReversal({ten, ten}, "", m, {"-pr2-7", "-apo"});
    CheckReversal({ten}, "", m, {"-pr20"});
  }
}

// Standard input named among files under -enu, which the scan holds for
// the conversion, still goes through the temporary file: it has no size
// for the memory method's block.
TEST(ReverseOrder, StandardInputHeldByTheScanGoesThroughTheFile) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", "caf\xC3\xA9\n\fsecond\n");
  const std::string piped = Numbered("piped", 1, 150);
  RunResult mem = RunZebo({"-enu", "-in", "in.txt", "-"},
                          RunOptions().StdinData(piped).Cwd(dir.path).MessagesTerminal());
  RunResult file = RunZebo({"-enu", "-inf", "in.txt", "-"}, RunOptions().StdinData(piped).Cwd(dir.path));
  ASSERT_EQ(mem.status, 0) << mem.err;
  std::string err = WithoutPropeller(mem.err);
  EXPECT_NE(err.find("in.txt <= Memory Sort\n"), std::string::npos) << err;
  EXPECT_NE(err.find("stdin <= Fast File Sort\n"), std::string::npos) << err;
  EXPECT_TRUE(mem.out == file.out);
  ASSERT_NE(mem.out.find("(piped 1 "), std::string::npos);
  EXPECT_LT(mem.out.find("(piped 150 "), mem.out.find("(piped 1 "));
  EXPECT_TRUE(RunGs(mem.out).ok);
}

// Address sanitizer builds reserve terabytes of address space for their
// shadow memory: no address-space limit lets them start.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Under an address-space limit (ulimit -v in the shell that starts zebo)
// the memory method may take a quarter of it; zebo itself needs some 8 MB.
// A file whose block would be more goes through the temporary file from
// its first page; one whose block fits but whose output outgrows it moves
// there when the block can grow no more, the pages collected so far first.
// Either way the document is the normal one's pages last first, as the
// file method writes them, and says which method took over. Lines of bytes
// that print as octal escapes make four times their size of output; the
// small font puts 12 KB of them on a page.
TEST(ReverseOrder, MemoryMethodMovesToTheFileWhenMemoryRunsShort) {
  if (kAddressSanitizer) GTEST_SKIP() << "an address sanitizer build cannot start under an address-space limit";
  constexpr long kLimitKiB = 40000;  // a quarter: 10,240,000 bytes
  std::string line;
  for (int c = 128; c < 217; ++c) line += static_cast<char>(c);
  line += "\n";
  struct Case {
    const char* what;
    size_t bytes;
    std::string message;
  } cases[] = {
      {"twice the file is more than a quarter", 6000000,
       "ZEBO V8.10:The pages of in.txt would take more than a quarter of the memory: Fast File Sort\n"},
      {"the output outgrows the block", 4000000,
       "\nZEBO V8.10:No more memory for the pages of in.txt: the rest goes on in a Fast File Sort\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    std::string text;
    while (text.size() + line.size() <= c.bytes) text += line;
    WriteFileBytes(dir.path + "/in.txt", text);
    RunResult normal = RunZebo({"-fo5", "in.txt"}, RunOptions().Cwd(dir.path));
    ASSERT_EQ(normal.status, 0) << normal.err;
    RunResult limited = RunProgram(
        "/bin/sh", {"-c", "ulimit -v " + std::to_string(kLimitKiB) + " && exec \"$0\" \"$@\"", ZEBO_BIN, "-in",
                    "-fo5", "in.txt"},
        RunOptions().Cwd(dir.path).MessagesTerminal());
    ASSERT_EQ(limited.status, 0) << limited.err.substr(0, 2000);
    std::string err = WithoutPropeller(limited.err);
    EXPECT_NE(err.find(c.message), std::string::npos) << err.substr(0, 2000);
    EXPECT_EQ(err.find("Critical Memory Error"), std::string::npos);
    Parts parts = Split(normal.out);
    ASSERT_EQ(parts.files.size(), 1u);
    EXPECT_GT(parts.files[0].size(), 250u);
    EXPECT_TRUE(limited.out == Reversed(parts)) << "the pages are not the normal ones last first";
    EXPECT_TRUE(limited.temp_left.empty());
    GsResult gs = RunGs(limited.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(static_cast<size_t>(gs.pages), parts.files[0].size());
  }
}

// The temporary file is made in TMPDIR, never in the working directory: a
// read-only directory works, and a planted file or link there is no matter.
TEST(ReverseOrder, TheWorkingDirectoryIsNeverWritten) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", "text\n\fmore\n");
  WriteFileBytes(dir.path + "/TEMP_PS.$$$", "planted");
  ASSERT_EQ(symlink((dir.path + "/victim").c_str(), (dir.path + "/TEMP_PS.XXXXXX").c_str()), 0);
  ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
  // Root writes anywhere: a read-only directory needs a run without the
  // capabilities that override file permissions. Root stays the owner, so
  // a private TMPDIR (mode 0700) still serves.
  bool as_root = getuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0;
  for (const char* option : {"-inf", "-ino"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> args = {option, "in.txt"};
    std::string program = ZEBO_BIN;
    if (as_root) {
      args.insert(args.begin(), {"--bounding-set=-all", "--inh-caps=-all", ZEBO_BIN});
      program = "/usr/bin/setpriv";
    }
    RunResult r = RunProgram(program, args, RunOptions().Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.out.find("(more)B"), r.out.find("(text)B"));
    EXPECT_TRUE(RunGs(r.out).ok);
    EXPECT_TRUE(r.temp_left.empty());
  }
  chmod(dir.path.c_str(), 0755);
  EXPECT_EQ(ReadFileBytes(dir.path + "/TEMP_PS.$$$"), "planted");
  EXPECT_FALSE(FileExists(dir.path + "/victim")) << "the link was followed";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TEMP_PS.$$$", "TEMP_PS.XXXXXX", "in.txt"}));
}

// Two reversed runs at once in one directory, each with its temporary file
// open at the same time, both write their documents in full.
TEST(ReverseOrder, TwoRunsAtOnceInOneDirectory) {
  WorkDir dir;
  const std::string tmp = dir.path + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  // Each zebo has made its file once it holds a descriptor on it; only then
  // do the feeds end.
  std::string script = std::string("mkfifo f1 f2; for i in 1 2; do \"$0\" -enb -inf <f$i >out$i 2>err$i & "
                                   "eval pid$i=$!; done; exec 3>f1 4>f2; "
                                   "printf 'one\\n\\ftwo\\n' >&3; printf 'uno\\n\\fdos\\n' >&4; "
                                   "n=0; until ls -l /proc/$pid1/fd /proc/$pid2/fd 2>/dev/null | "
                                   "grep -c TEMP_PS | grep -qx 2 || [ $n -ge 200 ]; do sleep 0.05; n=$((n+1)); done; "
                                   "ls -l /proc/$pid1/fd /proc/$pid2/fd | grep -c 'TEMP_PS.* (deleted)'; "
                                   "exec 3>&- 4>&-; wait $pid1; echo $?; wait $pid2; echo $?");
  RunResult r = RunProgram("/bin/sh", {"-c", script, ZEBO_BIN},
                           RunOptions().Env({"TMPDIR=" + tmp}).Cwd(dir.path));
  EXPECT_EQ(r.out, "2\n0\n0\n") << "both files open together, both runs complete\n" << r.err;
  for (const auto& [name, first, second] :
       {std::tuple<const char*, const char*, const char*>{"out1", "(two)B", "(one)B"}, {"out2", "(dos)B", "(uno)B"}}) {
    std::string doc = ReadFileBytes(dir.path + "/" + name);
    EXPECT_LT(doc.find(first), doc.find(second)) << name;
    EXPECT_NE(doc.find(second), std::string::npos) << name;
    EXPECT_EQ(RunGs(doc).pages, 2) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// A temporary file that cannot be written in full: the run ends with a
// message and status 1 instead of a document missing pages. The file size
// limit applies to zebo alone; its output goes through a pipe.
TEST(ReverseOrder, WriteErrorOnTheTemporaryFileEndsTheRun) {
  WorkDir dir;
  const std::string tmp = dir.path + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "a line of text that fills the temporary file\n";
  WriteFileBytes(dir.path + "/in.txt", text);
  for (const char* option : {"-inf", "-ino"}) {
    // The exit status of zebo itself, written by the limited shell.
    std::string wrapped = std::string("{ trap '' XFSZ; ulimit -f 200; ") + ZEBO_BIN + " " +
                          option + " in.txt 2>err; echo $? >status; } | cat >out";
    RunResult r =
        RunProgram("/bin/sh", {"-c", wrapped}, RunOptions().Env({"TMPDIR=" + tmp}).Cwd(dir.path));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(dir.path + "/status"), "1\n") << option;
    std::string err = ReadFileBytes(dir.path + "/err");
    EXPECT_NE(err.find("ZEBO V8.10:Could not write the temporary sort file => " + tmp + "/TEMP_PS."),
              std::string::npos)
        << err.substr(err.size() > 500 ? err.size() - 500 : 0);
    EXPECT_NE(err.find("(File too large)"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir.path + "/out").find("\nEndDoc\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
  }
  RunResult r =
      RunZebo({"-inf", "in.txt"}, RunOptions().Env({"TMPDIR=/nonexistent"}).Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Can not create the temporary sort file => /nonexistent/TEMP_PS.XXXXXX "
                       "(No such file or directory)"),
            std::string::npos)
      << r.err;
}

// However the run ends, even killed, the temporary file is gone: its name
// goes as soon as it is made. zebo waits on a pipe whose writer stays open
// until the signal has been sent.
TEST(ReverseOrder, NoEndLeavesTheTemporaryFileBehind) {
  for (const char* sig : {"TERM", "HUP", "KILL"}) {
    SCOPED_TRACE(sig);
    WorkDir dir;
    const std::string tmp = dir.path + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    std::string script = std::string("mkfifo feed; ") + ZEBO_BIN +
                         " -enb -inf <feed >out 2>err & zebo=$!; exec 3>feed; printf 'text\\n\\f' >&3; "
                         "n=0; until ls -l /proc/$zebo/fd | grep -q \"$TMPDIR/TEMP_PS.* (deleted)\" || "
                         "[ $n -ge 200 ]; do sleep 0.05; n=$((n+1)); done; "
                         "ls -l /proc/$zebo/fd | grep -q TEMP_PS || echo never-created; kill -" +
                         sig + " $zebo; wait $zebo; echo $?";
    RunResult r =
        RunProgram("/bin/sh", {"-c", script}, RunOptions().Env({"TMPDIR=" + tmp}).Cwd(dir.path));
    const int number = std::string(sig) == "TERM" ? 15 : std::string(sig) == "HUP" ? 1 : 9;
    EXPECT_EQ(r.out, std::to_string(128 + number) + "\n") << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
  }
  // A reader that stops early: the output pipe closes during the reversal.
  WorkDir dir;
  std::string many;
  for (int i = 1; i <= 2000; ++i) many += "page " + std::to_string(i) + " of a long document\n\f";
  WriteFileBytes(dir.path + "/in.txt", many);
  for (const char* option : {"-inf", "-ino"}) {
    std::string script =
        std::string("{ ") + ZEBO_BIN + " " + option + " in.txt 2>err; echo $? >status; } | head -c 10";
    RunResult r = RunProgram("/bin/sh", {"-c", script}, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.out, "%!PS-Adobe") << option;
    EXPECT_EQ(ReadFileBytes(dir.path + "/status"), "1\n") << option << ": a failed write";
    EXPECT_NE(ReadFileBytes(dir.path + "/err").find("Broken pipe"), std::string::npos) << option;
    EXPECT_TRUE(r.temp_left.empty()) << option;
  }
}

}  // namespace
