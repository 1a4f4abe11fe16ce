// Runs the built optfix: files, the overwrite question, messages and exit
// statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"

namespace {

// The program runs inside dir, so tests can give plain file names and messages show them without
// the scratch path. The answer is what it reads from standard input for the overwrite question.
RunResult RunOptfix(const std::vector<std::string>& args, const std::string& dir,
                    const std::string& answer = "") {
  RunOptions opts;
  opts.cwd = dir;
  opts.stdin_data = answer;
  return RunProgram(OPTFIX_BIN, args, opts);
}

// Compared byte for byte with standard output, so a change of the program's help text has to be
// made here too.
const char kUsage[] =
    "\n"
    " optfix V1.01:           Convert old style ZEBO arguments to new style.\n"
    "\n"
    " Usage: optfix [-d] <infile> [outfile]\n"
    "\n"
    " All arguments in <infile> which match the old style ZEBO arguments\n"
    " will be converted to the new arguments and written to [outfile].\n"
    " If no [outfile] is specified, output will be written to the same\n"
    " file name as the input file, but with a \".new\" extent replacing\n"
    " the old, or added if the input file has no extent.\n"
    "\n"
    " The normal running mode is \"SMART\" in that it will only process\n"
    " lines that are calling zebo or zebod.  To process .cfg or .adm files\n"
    " a \"DUMB\" mode is available with the \"-d\" argument.\n"
    "\n"
    " It is not recommended to use this dumb mode on command files such as\n"
    " DOS batch files or Unix shell scripts as this will covert ALL arguments\n"
    " no matter what line they appear on.  This could be bad news if you\n"
    " are calling other programs with arguments similar to ZEBO.\n"
    "\n";

// Two lines begin with a zebo command and are to change. "call zebo" and the sort line have to
// stay, although -c, -r and -o are old arguments that dumb mode would convert. The CR LF line ends
// have to come through as well.
const char kBatch[] =
    "@echo off\r\n"
    "rem print the notes\r\n"
    "zebo -c -i -t4 notes.txt\r\n"
    "call zebo -c notes.txt\r\n"
    "C:\\TOOLS\\ZEBO -dr \"-gMonthly report\" -mm report.txt\r\n"
    "sort -r -o out.txt in.txt\r\n";

TEST(OptfixRun, LongHelpAndVersion) {
  WorkDir dir;
  RunResult help = RunOptfix({"--help"}, dir.path);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kUsage);
  EXPECT_EQ(help.err, "");
  // This number is not the V1.01 of the usage text and the error messages, so the two are checked
  // apart.
  RunResult version = RunOptfix({"--version"}, dir.path);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "optfix 8.10\n");
  EXPECT_EQ(version.err, "");
}

TEST(OptfixRun, WithoutInputNameShowsUsageAndFails) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  // "-d" is taken as the mode and leaves no input name, so it fails like an empty command line.
  // The usage goes to standard output even though the status is 1.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"-d"}}) {
    RunResult r = RunOptfix(args, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.err, "");
  }
}

TEST(OptfixRun, SmartModeWritesDefaultOutputName) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  WriteFileBytes(dir + "/print.bat", kBatch);
  RunResult r = RunOptfix({"print.bat"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n (SMART mode) File print.bat processed - Output to print.new\n");
  EXPECT_EQ(r.err, "");
  // Of the six lines the third and the fifth change; in the fifth the argument after the double
  // quote is converted too, and the blank inside the quotes stays.
  EXPECT_EQ(ReadFileBytes(dir + "/print.new"),
            "@echo off\r\n"
            "rem print the notes\r\n"
            "zebo -tr -in -tb4 notes.txt\r\n"
            "call zebo -c notes.txt\r\n"
            "C:\\TOOLS\\ZEBO -wmDRAFT \"-gaMonthly report\" -mo1 report.txt\r\n"
            "sort -r -o out.txt in.txt\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "/print.bat"), kBatch);
}

TEST(OptfixRun, DumbModeConvertsEveryLineToNamedOutput) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  WriteFileBytes(dir + "/zebo.cfg", "-c -i\n-t4\n-ln\n");
  // Names after the second are ignored without an error, and no file is made for them.
  RunResult r = RunOptfix({"-d", "zebo.cfg", "fixed.cfg", "ignored"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n (DUMB mode) File zebo.cfg processed - Output to fixed.cfg\n");
  // "-ln" is already new style, but dumb mode sees the old "-l" at its start and makes it "-lsn".
  EXPECT_EQ(ReadFileBytes(dir + "/fixed.cfg"), "-tr -in\n-tb4\n-lsn\n");
  EXPECT_FALSE(FileExists(dir + "/ignored"));
}

TEST(OptfixRun, DotInDirectoryNameIsKept) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  // The directory has a dot and the file has none: a search for the last dot of the whole path
  // would cut at "dir" and write to "dir.new".
  ASSERT_EQ(mkdir((dir + "/dir.d").c_str(), 0755), 0);
  WriteFileBytes(dir + "/dir.d/notes", "zebo -c x\n");
  RunResult r = RunOptfix({"dir.d/notes"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n (SMART mode) File dir.d/notes processed - Output to dir.d/notes.new\n");
  EXPECT_EQ(ReadFileBytes(dir + "/dir.d/notes.new"), "zebo -tr x\n");
}

TEST(OptfixRun, UnreadableInputFails) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  ASSERT_EQ(mkdir((dir + "/sub.d").c_str(), 0755), 0);
  struct Case {
    const char* name;
    const char* cause;
  };
  // On Linux a directory can be opened for reading and fails at the first read, yet the message
  // has to be the one of a failed open, with the directory as cause.
  for (const Case& c :
       {Case{"missing.bat", "No such file or directory"}, Case{"sub.d", "Is a directory"}}) {
    RunResult r = RunOptfix({c.name}, dir);
    EXPECT_EQ(r.status, 1) << c.name;
    // The empty line on standard output comes before the files are tried, so failed runs show it
    // too.
    EXPECT_EQ(r.out, "\n");
    EXPECT_EQ(r.err,
              std::string(" optfix V1.01: Cannot open ") + c.name + " for read: " + c.cause + "\n");
  }
  // These are the default output names of the two cases; a failed open of the input must not
  // create them.
  EXPECT_FALSE(FileExists(dir + "/missing.new"));
  EXPECT_FALSE(FileExists(dir + "/sub.new"));
}

TEST(OptfixRun, UnwritableOutputFails) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  WriteFileBytes(dir + "/a.bat", "zebo -c x\n");
  // The input is fine here; what is missing is the directory of the output, so the cause reads the
  // same as for a missing file.
  RunResult r = RunOptfix({"a.bat", "nodir/a.new"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.err, " optfix V1.01: Cannot open nodir/a.new for write: No such file or directory\n");
}

// The files of the directory but the input: names and contents.
std::string Listing(const std::string& dir) {
  // With -A hidden names are listed too, so a leftover temporary file shows even if its name
  // starts with a dot. Output to a pipe or file has one name on a line.
  RunOptions opts;
  opts.cwd = dir;
  return RunProgram("/bin/ls", {"-A"}, opts).out;
}

// A full disk or a read error leaves the old output as it was, and no
// temporary file behind; a new output is not made at all.
TEST(OptfixRun, FailureKeepsTheOldOutput) {
  std::string big;
  // A line has 25 bytes, so the input has 50,000 and the converted text 56,000, far beyond the
  // limit of 4096.
  for (int i = 0; i < 2000; ++i) big += "zebo -c -i -t4 notes.txt\n";
  struct Case {
    const char* name;
    const char* input;
    long limit;
    const char* message;
  };
  // A write past the file size limit fails with "File too large" and stands in for a full disk.
  // /proc/self/mem can be opened, but reading at address 0, where nothing is mapped, gives an
  // input/output error, so the failure comes after the open.
  for (const Case& c :
       {Case{"full disk", "a.bat", 4096, " optfix V1.01: Cannot write a.new: File too large\n"},
        Case{"read error", "/proc/self/mem", 0,
             " optfix V1.01: Cannot read /proc/self/mem: Input/output error\n"}}) {
    for (bool old : {true, false}) {
      WorkDir scratch;
      const std::string& dir = scratch.path;
      SCOPED_TRACE(std::string(c.name) + (old ? ", output exists" : ", new output"));
      WriteFileBytes(dir + "/a.bat", big);
      if (old) WriteFileBytes(dir + "/a.new", "keep me\n");
      RunOptions opts;
      // Needed when a.new exists: without a "y" the run would end at the question and not reach
      // the failure under test.
      opts.stdin_data = "y\n";
      opts.cwd = dir;
      opts.file_size_limit = c.limit;
      RunResult r = RunProgram(OPTFIX_BIN, {c.input, "a.new"}, opts);
      EXPECT_EQ(r.status, 1);
      // With an old output the overwrite question stands before the message on standard error, so
      // the comparison starts at the message. If there is no message, substr throws and the test
      // fails.
      EXPECT_EQ(r.err.substr(r.err.find(" optfix")), c.message);
      EXPECT_EQ(r.out, "\n");
      EXPECT_EQ(ReadFileBytes(dir + "/a.bat"), big);
      if (old)
        EXPECT_EQ(ReadFileBytes(dir + "/a.new"), "keep me\n");
      else
        EXPECT_FALSE(FileExists(dir + "/a.new"));
      // Shows a temporary file left in the directory, which the checks of a.bat and a.new would
      // miss.
      EXPECT_EQ(Listing(dir), old ? "a.bat\na.new\n" : "a.bat\n");
    }
  }
}

// The new output takes the old one's place: its permissions, and the file a
// symbolic link leads to (the link stays).
TEST(OptfixRun, ReplacedOutputKeepsItsModeAndLink) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  WriteFileBytes(dir + "/a.bat", "zebo -c x\n");
  WriteFileBytes(dir + "/target.txt", "old\n");
  // 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode that was
  // not carried over shows.
  ASSERT_EQ(chmod((dir + "/target.txt").c_str(), 0640), 0);
  ASSERT_EQ(symlink("target.txt", (dir + "/link.new").c_str()), 0);
  RunResult r = RunOptfix({"a.bat", "link.new"}, dir, "y\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Had the output replaced the link itself, target.txt would still hold "old".
  EXPECT_EQ(ReadFileBytes(dir + "/target.txt"), "zebo -tr x\n");
  struct stat st;
  // lstat looks at the link and stat further down at the file behind it; stat here would report a
  // regular file even with the link intact.
  ASSERT_EQ(lstat((dir + "/link.new").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat((dir + "/target.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Listing(dir), "a.bat\nlink.new\ntarget.txt\n");
}

TEST(OptfixRun, OverwriteQuestionOnlyYesGoesOn) {
  const char kQuestion[] = " Output file a.new already exists.  Overwrite (y/n)? ";
  struct Case {
    const char* answer;
    bool overwritten;
  };
  // The first letter decides and has to be a lower-case y: "yes" goes on, "Y" doesn't. The last
  // case has no input at all, which counts as a no.
  const Case cases[] = {{"y\n", true}, {"yes\n", true}, {"Y\n", false}, {"n\n", false},
                        {"\n", false}, {"", false}};
  for (const Case& c : cases) {
    WorkDir scratch;
  const std::string& dir = scratch.path;
    WriteFileBytes(dir + "/a.bat", "zebo -c x\n");
    WriteFileBytes(dir + "/a.new", "keep me\n");
    RunResult r = RunOptfix({"a.bat"}, dir, c.answer);
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    if (c.overwritten) {
      EXPECT_EQ(r.status, 0);
      // The question goes to standard error, so standard output holds nothing but the usual lines.
      EXPECT_EQ(r.err, kQuestion);
      EXPECT_EQ(r.out, "\n (SMART mode) File a.bat processed - Output to a.new\n");
      EXPECT_EQ(ReadFileBytes(dir + "/a.new"), "zebo -tr x\n");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, std::string(kQuestion) + " Aborted.\n");
      EXPECT_EQ(r.out, "\n");
      EXPECT_EQ(ReadFileBytes(dir + "/a.new"), "keep me\n");
    }
  }
}

TEST(OptfixRun, RefusesToWriteOverItsInput) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  const std::string text = "zebo -c x\n";
  WriteFileBytes(dir + "/notes.new", text);
  WriteFileBytes(dir + "/a.bat", text);
  ASSERT_EQ(link((dir + "/a.bat").c_str(), (dir + "/hard.bat").c_str()), 0);
  ASSERT_EQ(symlink("a.bat", (dir + "/soft.bat").c_str()), 0);
  // A comparison of names would catch just the first and the last run. "./a.bat", the hard link
  // and the symbolic link are other names of the same file, so the file itself has to be compared.
  // "notes.new" is its own default output name.
  const std::vector<std::vector<std::string>> runs = {
      {"a.bat", "a.bat"},   {"a.bat", "./a.bat"},   {"-d", "a.bat", "hard.bat"},
      {"a.bat", "soft.bat"}, {"notes.new"}};
  for (const auto& args : runs) {
    // The "y" is ready, but the expected messages hold no question: the refusal comes first and a
    // yes can't override it.
    RunResult r = RunOptfix(args, dir, "y\n");
    const std::string& out = args.back();
    SCOPED_TRACE(args.front() + " " + out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\n");
    EXPECT_EQ(r.err, " optfix V1.01: Cannot write " + out + ": it is the input file\n");
  }
  // The links share the contents of a.bat, so this covers them too.
  EXPECT_EQ(ReadFileBytes(dir + "/a.bat"), text);
  EXPECT_EQ(ReadFileBytes(dir + "/notes.new"), text);
}

TEST(OptfixRun, LongLinesComeThroughWhole) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  std::string plain(3000, 'x');
  std::string grown = "zebo", grownOut = "zebo";
  // This line grows from 1204 to 2704 characters, so room measured by the input would not be
  // enough.
  for (int k = 0; k < 300; ++k) {
    grown += " -dr";
    grownOut += " -wmDRAFT";
  }
  // An argument beyond the first 1023 characters of a long zebo line.
  std::string late = "zebo " + std::string(2000, 'y') + " -c";
  // 13 bytes with the NUL in the middle; both "-c" become "-tr", which makes 15.
  std::string nul("zebo -c \0 -c\n", 13);
  // The last line has no newline, and none may be added. Its first word is "-c", not zebo, so
  // smart mode leaves it as it is.
  WriteFileBytes(dir + "/long.bat",
                 plain + "\n" + grown + "\n" + late + "\n" + nul + "-c " + plain);
  RunResult r = RunOptfix({"long.bat"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/long.new"),
            plain + "\n" + grownOut + "\n" + "zebo " + std::string(2000, 'y') + " -tr\n" +
                std::string("zebo -tr \0 -tr\n", 15) + "-c " + plain);
}

TEST(OptfixRun, WriteErrorFails) {
  WorkDir scratch;
  const std::string& dir = scratch.path;
  WriteFileBytes(dir + "/a.bat", "zebo -c x\n");
  // /dev/full exists, so the question is asked, and writes to it fail with "No space left on
  // device". The output is just 11 bytes, so with buffered writing the error first shows when the
  // buffer is flushed or the file closed.
  RunResult r = RunOptfix({"a.bat", "/dev/full"}, dir, "y\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.err, " Output file /dev/full already exists.  Overwrite (y/n)? "
                   " optfix V1.01: Cannot write /dev/full: No space left on device\n");
}

}  // namespace
