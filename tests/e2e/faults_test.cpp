// Runs that meet a fault: each ends with a clear message and the right exit
// status, and a document is never reported complete when it is not.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ghostscript.h"
#include "run.h"

namespace {

std::string BigText() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "a line of text that fills the pipe quickly enough\n";
  return text;
}

// Standard output is a pipe whose reader has gone.
TEST(Faults, ClosedPipeIsAFailure) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", BigText());
  for (const char* order : {"-in-", "-in", "-inf", "-ino"}) {
    RunResult r = RunZebo({order, "in.txt"}, RunOptions().Cwd(dir.path).StdoutPipeClosed());
    EXPECT_EQ(r.status, 1) << order;
    EXPECT_NE(r.err.find("ZEBO V8.10:Could not write the output stdout: Broken pipe"),
              std::string::npos)
        << order << "\n" << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
    EXPECT_EQ(r.err.find("Done!"), std::string::npos) << order;
    EXPECT_TRUE(r.temp_left.empty()) << order;
  }
}

// The pages after a failed write are not made: the run ends at the end of
// the page whose output failed (the output buffer may hold a few more).
TEST(Faults, FailedWriteEndsTheRunAtItsPage) {
  WorkDir dir;
  std::string text;
  for (int i = 0; i < 400 * 71; ++i) text += "a line of the long input\n";
  WriteFileBytes(dir.path + "/in.txt", text);
  RunResult whole = RunZebo({"-qut", "in.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(whole.status, 0) << whole.err;
  size_t page10 = whole.out.find("%%Page: 10 10\n");
  ASSERT_NE(page10, std::string::npos);

  RunResult r = RunZebo(
      {"-of-", "-ofout.ps", "in.txt"},
      RunOptions().Cwd(dir.path).FileSizeLimit(static_cast<long>(page10)).MessagesTerminal());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZEBO V8.10:Could not write the output out.ps: File too large\n"),
            std::string::npos)
      << r.err;
  int last = 0;
  const std::string progress = "Processing Page ";
  for (size_t at = r.err.find(progress); at != std::string::npos; at = r.err.find(progress, at + 1))
    last = std::max(last, atoi(r.err.c_str() + at + progress.size()));
  EXPECT_GE(last, 10);
  EXPECT_LT(last, 100) << "pages went on being made after the failure";
}

TEST(Faults, FullDiskIsAFailure) {
  for (const char* order : {"-in-", "-in", "-inf"}) {
    RunResult r = RunZebo({"-of-", "-of/dev/full", order}, RunOptions().StdinData(BigText()));
    EXPECT_EQ(r.status, 1) << order;
    EXPECT_NE(r.err.find("Could not write the output /dev/full: No space left on device"),
              std::string::npos)
        << order;
    EXPECT_TRUE(r.temp_left.empty()) << order;
  }
}

// A name or pattern that matches nothing, or a file that cannot be
// opened, is reported; the other inputs are converted and the run fails.
TEST(Faults, MissingInputFailsTheRunAfterTheOthers) {
  WorkDir dir;
  ASSERT_EQ(mkdir((dir.path + "/sub").c_str(), 0755), 0);
  WriteFileBytes(dir.path + "/ok.txt", "fine\n");
  RunResult r = RunZebo({"sub", "typo.txt", "ok.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No file matching \"sub\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No file matching \"typo.txt\""), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("(fine)B"), std::string::npos);
  EXPECT_TRUE(RunGs(r.out).ok);
}

TEST(Faults, UnopenableInputIsReportedWithItsCause) {
  // A file that the search finds but that cannot be opened for reading.
  if (geteuid() == 0) GTEST_SKIP() << "root can open any file";
  WorkDir dir;
  WriteFileBytes(dir.path + "/locked.txt", "secret\n");
  chmod((dir.path + "/locked.txt").c_str(), 0);
  WriteFileBytes(dir.path + "/ok.txt", "fine\n");
  RunResult r = RunZebo({"locked.txt", "ok.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot open locked.txt for input: Permission denied\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("(fine)B"), std::string::npos);
}

// Standard input that cannot be read: what was read prints, the document
// is finished with its trailer, and the run fails with the cause.
TEST(Faults, UnreadableStandardInputIsAnError) {
  struct Case {
    const char* name;
    RunResult run;
    const char* cause;
  };
  WorkDir dir;
  Case cases[] = {
      {"a directory",
       RunProgram("/bin/sh", {"-c", "exec \"$0\" < .", ZEBO_BIN}, RunOptions().Cwd(dir.path)),
       "Is a directory"},
      {"closed", RunZebo({}, RunOptions().ClosedFds({0})), "Bad file descriptor"},
      // With UTF-8 input the scan reads it first and holds the error for
      // the conversion.
      {"a directory, UTF-8",
       RunProgram("/bin/sh", {"-c", "exec \"$0\" -enu < .", ZEBO_BIN}, RunOptions().Cwd(dir.path)),
       "Is a directory"},
      {"closed, UTF-8", RunZebo({"-enu"}, RunOptions().ClosedFds({0})), "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run.status, 1);
    EXPECT_NE(c.run.err.find(std::string("ZEBO V8.10:Could not read stdin: ") + c.cause + "\n"),
              std::string::npos)
        << c.run.err;
    EXPECT_EQ(c.run.out.substr(c.run.out.size() - 6), "%%EOF\n");
    EXPECT_TRUE(RunGs(c.run.out).ok);
  }
}

// A read error on a named file, injected by strace after the first 32 KiB:
// those pages print, the file is kept under -dl, and the run fails.
TEST(Faults, ReadErrorKeepsTheFileAndFailsTheRun) {
  if (access("/usr/bin/strace", X_OK) != 0 ||
      RunProgram("/usr/bin/strace", {"-qq", "-o", "/dev/null", "/bin/true"}).status != 0)
    GTEST_SKIP() << "strace cannot trace here; the in-process read error tests stand in";
  WorkDir dir;
  std::string text;
  for (int i = 1; i <= 4000; ++i) text += "line " + std::to_string(i) + " of a file that is read in blocks\n";
  WriteFileBytes(dir.path + "/big.txt", text);
  // Read 1 is the scan's look at the start (the rest it reads with pread),
  // read 2 looks for "%!" at the start, read 3 takes the first 32 KiB.
  RunResult r = RunProgram("/usr/bin/strace",
                           {"-f", "-qq", "-o", "/dev/null", "-P", dir.path + "/big.txt", "-e",
                            "trace=read", "-e", "inject=read:error=EIO:when=4", ZEBO_BIN, "-dl",
                            "big.txt"},
                           RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZEBO V8.10:Could not read big.txt: Input/output error\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("big.txt not deleted: it could not be read to its end\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFileBytes(dir.path + "/big.txt"), text);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(r.out.substr(r.out.size() - 6), "%%EOF\n");
  // 32 KiB hold some 750 lines of the 4000.
  EXPECT_NE(r.out.find("(line 700 of a"), std::string::npos);
  EXPECT_EQ(r.out.find("(line 800 of a"), std::string::npos);
}

// A file that ends before its size under the -enu scan, as one truncated
// while it is read does (injected by strace: the scan's first read finds
// the end), is a read error: the message, status 1, the file kept under
// -dl, and no bus error.
TEST(Faults, FileThatShrinksUnderTheScanIsAReadError) {
  if (access("/usr/bin/strace", X_OK) != 0 ||
      RunProgram("/usr/bin/strace", {"-qq", "-o", "/dev/null", "/bin/true"}).status != 0)
    GTEST_SKIP() << "strace cannot trace here; the scan's unit tests stand in";
  WorkDir dir;
  std::string text;
  for (int i = 1; i <= 4000; ++i) text += "ligne " + std::to_string(i) + " d'un caf\xC3\xA9\n";
  WriteFileBytes(dir.path + "/big.txt", text);
  RunResult r = RunProgram("/usr/bin/strace",
                           {"-f", "-qq", "-o", "/dev/null", "-P", dir.path + "/big.txt", "-e", "trace=pread64",
                            "-e", "inject=pread64:retval=0:when=1", ZEBO_BIN, "-enu", "-dl", "big.txt"},
                           RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("ZEBO V8.10:Could not read big.txt: No data available\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("big.txt not deleted: the run failed\n"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(dir.path + "/big.txt"), text);
  EXPECT_TRUE(RunGs(r.out).ok);
}

// Started with a standard descriptor closed, the program keeps its
// messages out of the document, and a closed standard output is a failure.
TEST(Faults, ClosedStandardDescriptors) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", "text\n");
  RunResult r = RunZebo({"-of-", "-ofout.ps", "in.txt", "missing.txt"},
                        RunOptions().Cwd(dir.path).ClosedFds({2}));
  EXPECT_EQ(r.status, 1) << "missing.txt";
  std::string doc = ReadFileBytes(dir.path + "/out.ps");
  EXPECT_EQ(doc.find("No file matching"), std::string::npos);
  EXPECT_EQ(doc.find("Input filename"), std::string::npos);
  GsResult gs = RunGs(doc);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 1);

  r = RunZebo({"in.txt"}, RunOptions().Cwd(dir.path).ClosedFds({1}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ZEBO V8.10:Could not write the output stdout: Bad file descriptor\n"),
            std::string::npos)
      << r.err;
}

// Values from the environment cannot break out of their DSC comment.
TEST(Faults, CraftedUserAndHostStayInTheirComment) {
  RunResult r = RunZebo({"-id"}, RunOptions().StdinData("text\n").Env(
                                     {"USER=evil\n%%EOF\nshowpage quit\n%", "HOSTNAME=h(o\rst"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n%%Creator: ZEBO V8.10:[evil?%%EOF?showpage quit?%@h(o?st]\n"),
            std::string::npos)
      << r.out.substr(0, 200);
  EXPECT_EQ(Count(r.out, "\n%%EOF"), 1) << "only the trailer's starts a line";
  EXPECT_EQ(r.out.find("\nshowpage quit"), std::string::npos);
  // In the tag's PostScript string the same texts are escaped as always.
  EXPECT_NE(r.out.find("/TMStr ([ evil\\012%%EOF\\012showpage quit\\012%@h\\(o\\015st ]) def\n"),
            std::string::npos);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 1);
}

TEST(Faults, PreparationFileMustBeARegularFile) {
  WorkDir dir;
  ASSERT_EQ(mkfifo((dir.path + "/fifo").c_str(), 0644), 0);
  WriteFileBytes(dir.path + "/in.txt", "text\n");
  for (const char* ppf : {"/dev/zero", "fifo", "."}) {
    RunResult r = RunZebo({"-of-", "-ofout.ps", std::string("-pp") + ppf, "in.txt"},
                          RunOptions().Cwd(dir.path));
    SCOPED_TRACE(ppf);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("ZEBO V8.10:Cannot open the Printer Preparation File ") + ppf +
                         ": not a regular file\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(FileExists(dir.path + "/out.ps")) << "stopped before any output";
  }
}

// Quiet means no summary, progress or per-file lines: errors and warnings
// still show.
TEST(Faults, TotalQuietHidesNoError) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", "text\n");
  RunResult ok = RunZebo({"-qut", "-dl", "in.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.err, "");
  EXPECT_FALSE(FileExists(dir.path + "/in.txt"));

  WriteFileBytes(dir.path + "/in.txt", "text\n");
  RunResult r =
      RunZebo({"-qut", "-dl", "-pr1", "-ln9", "in.txt", "typo.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "9 digit line numbers!!  Don't be unrealistic!!  Set to 6 digits...\n"
            "in.txt not deleted: only selected pages were printed\n"
            "ZEBO V8.10:No file matching \"typo.txt\"\n");
  EXPECT_TRUE(RunGs(r.out).ok);
}

}  // namespace
