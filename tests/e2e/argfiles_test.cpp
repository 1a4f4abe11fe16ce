// The argument files and the support-file search in whole runs. A copy of
// the converter in a temporary directory makes that directory the origin, so
// no test puts files beside the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// An installed converter: its own directory (the origin) and a working
// directory to run it in.
struct Install {
  // Both directories stand before program because members are initialised in declaration order and
  // program is built from origin.path. Swapping them would read a path that does not exist yet.
  WorkDir origin, cwd;
  std::string program = origin.path + "/zebo";
  Install() { std::filesystem::copy_file(ZEBO_BIN, program); }
  // The input is the same short text in each run, so differences in the output come from the
  // arguments, the environment and the files written beforehand. The directories outlive a run,
  // and a second call sees what the test has added or changed since the first.
  RunResult Run(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    return RunProgram(program, args, RunOptions().StdinData("Hello\n").Env(env).Cwd(cwd.path));
  }
};

// A plain substring search. The texts looked for carry their own newlines where a whole line is
// meant, so "\n2 F\n" does not match inside a longer line.
bool Has(const std::string& doc, const std::string& text) { return doc.find(text) != std::string::npos; }

// Begins with a newline, so after a message that ends its own line it leaves one blank line before
// the hint.
const std::string Hint = "\nZEBO V8.10:Enter \"zebo -he\" for help.\n";

TEST(ArgumentFiles, AdmThenCfgThenCommandLine) {
  Install z;
  // This file ends its line with CR LF and the next one with LF alone, so both line ends pass
  // through the reader.
  WriteFileBytes(z.origin.path + "/zebo.adm", "-nb -cp2 -dpt\r\n");
  WriteFileBytes(z.cwd.path + "/zebo.cfg", "-nb- -cp3\n");
  RunResult r = z.Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\n2 F\n")) << "zebo.cfg's -nb- undoes zebo.adm's -nb";
  // Both files give a count, 2 and then 3. The 3 shows that zebo.cfg is read after zebo.adm and
  // the later value wins.
  EXPECT_TRUE(Has(r.out, "/#copies 3 def\n"));
  EXPECT_TRUE(Has(r.out, "\ntrue true DM\n")) << "what zebo.cfg leaves alone stays";
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;

  // Both files are still in place, so the count stands at 3 when the command line is reached. The
  // 4 shows that the command line is read last.
  r = z.Run({"-cp-", "-cp4"});
  EXPECT_TRUE(Has(r.out, "/#copies 4 def\n"));
}

TEST(ArgumentFiles, ZebocfgDirectoryComesFirst) {
  Install z;
  WorkDir cfgdir;
  WriteFileBytes(cfgdir.path + "/zebo.cfg", "-cp5\n");
  // The two files that must lose also carry -bx. If they were read first and then overridden, the
  // count would still be 5, but BoxPage would give them away.
  WriteFileBytes(z.cwd.path + "/zebo.cfg", "-cp3 -bx\n");
  WriteFileBytes(z.origin.path + "/zebo.cfg", "-cp6 -bx\n");
  // The directory is given with and without a trailing slash, and both spellings must lead to the
  // same file.
  for (const std::string& dir : {cfgdir.path, cfgdir.path + "/"}) {
    RunResult r = z.Run({}, {"ZEBOCFG=" + dir});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "/#copies 5 def\n")) << dir;
    EXPECT_FALSE(Has(r.out, "\nBoxPage\n")) << "only one zebo.cfg is read";
  }
  // A directory without the file, or an empty value: the search goes on.
  for (const std::string& value : {z.origin.path + "/none", std::string()}) {
    // The next place after ZEBOCFG is the current directory, hence 3 copies and not the 6 of the
    // origin.
    RunResult r = z.Run({}, {"ZEBOCFG=" + value});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "/#copies 3 def\n")) << value;
  }
}

TEST(ArgumentFiles, CurrentDirectoryBeforeOrigin) {
  Install z;
  WriteFileBytes(z.origin.path + "/zebo.cfg", "-cp6 -bx\n");
  RunResult r = z.Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "/#copies 6 def\n"));

  // The origin's file stays where it is. Now 3 copies without BoxPage show that the nearer file
  // replaces it instead of being added to it.
  WriteFileBytes(z.cwd.path + "/zebo.cfg", "-cp3\n");
  r = z.Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "/#copies 3 def\n"));
  EXPECT_FALSE(Has(r.out, "\nBoxPage\n"));
}

TEST(ArgumentFiles, ZeboAdmOnlyInTheOrigin) {
  Install z;
  WriteFileBytes(z.cwd.path + "/zebo.adm", "-cp7\n");
  RunResult r = z.Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  // The stray file holds the one copy count in this test, so no copies line at all may appear.
  EXPECT_FALSE(Has(r.out, "/#copies"));
}

TEST(ArgumentFiles, NotARegularFileIsNotRead) {
  Install z;
  // A directory and a FIFO named zebo.cfg: skipped without blocking, and
  // the search goes on to the origin.
  WriteFileBytes(z.origin.path + "/zebo.cfg", "-cp6\n");
  ASSERT_EQ(mkdir((z.cwd.path + "/zebo.cfg").c_str(), 0755), 0);
  // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would wait
  // forever and hang the run.
  ASSERT_EQ(mkfifo((z.origin.path + "/zebo.adm").c_str(), 0644), 0);
  RunResult r = z.Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "/#copies 6 def\n"));
  // Each is passed over with a word.
  EXPECT_TRUE(Has(r.err, "ZEBO V8.10:Skipping zebo.cfg: not a regular file\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "zebo.adm: not a regular file\n")) << r.err;
}

TEST(ArgumentFiles, UnreadableFileIsNotRead) {
  // Root can open a file of mode 0, so the run would take the 3 copies and the expectations below
  // would not hold.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Install z;
  WriteFileBytes(z.cwd.path + "/zebo.cfg", "-cp3\n");
  ASSERT_EQ(chmod((z.cwd.path + "/zebo.cfg").c_str(), 0), 0);
  WriteFileBytes(z.origin.path + "/zebo.cfg", "-cp6\n");
  RunResult r = z.Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "/#copies 6 def\n"));
  EXPECT_TRUE(Has(r.err, "Skipping zebo.cfg: Permission denied\n")) << r.err;
}

// A directory longer than the system takes is never cut to another one:
// the system refuses it, and the search goes on.
TEST(ArgumentFiles, OverlongDirectoryIsSkippedWithTheSystemsReason) {
  Install z;
  WriteFileBytes(z.origin.path + "/zebo.cfg", "-cp6\n");
  const std::string dir = "/" + std::string(5000, 'd');
  RunResult r = z.Run({}, {"ZEBOCFG=" + dir});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "/#copies 6 def\n"));
  EXPECT_EQ(r.err.rfind("ZEBO V8.10:Skipping " + dir + "/zebo.cfg: File name too long\n", 0), 0u) << r.err;
}

TEST(ArgumentFiles, SyntaxErrorStopsBeforeTheCommandLine) {
  Install z;
  // The x is the fifth character of the second line, after "-tr" and a blank. In the expected
  // message the line is set in by the three characters "-> ", so the caret follows seven blanks.
  WriteFileBytes(z.cwd.path + "/zebo.cfg", "-nb\r\n-tr x\r\n");
  RunResult r = z.Run({"-qut"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "\nSyntax error in config file on line 2, column 5.\n\n-> -tr x\r\n       ^\n" + Hint);
}

TEST(ArgumentFiles, RefusedArgumentInAFileStopsTheRun) {
  Install z;
  // The quotes keep "-gaMy listing" together as one argument in spite of its blank. The message
  // must therefore name -cp0 alone.
  WriteFileBytes(z.origin.path + "/zebo.adm", "\"-gaMy listing\" -cp0\n");
  RunResult r = z.Run({"-qut"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ZEBO V8.10:Invalid argument => \"-cp0\"\n" + Hint);

  // Total quiet read earlier in the same file hides no error either.
  WriteFileBytes(z.origin.path + "/zebo.adm", "-qut\n-cp0\n");
  r = z.Run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ZEBO V8.10:Invalid argument => \"-cp0\"\n" + Hint);
}

TEST(ArgumentFiles, HelpInAFileEndsTheRun) {
  Install z;
  WriteFileBytes(z.cwd.path + "/zebo.cfg", "-he\n");
  // The -x is there to be missed: a complaint about it would mean that the command line was still
  // read after -he in the file.
  RunResult r = z.Run({"-x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.out, "ZEBO V8.10: ")) << r.out.substr(0, 100);
  EXPECT_FALSE(Has(r.err, "Invalid argument")) << r.err;
}

TEST(ArgumentFiles, QuotedTextsAcrossTheFile) {
  Install z;
  // Quotes are tried around a whole argument and around just the text after -fn. The last byte,
  // 0x1A, is the DOS end-of-file mark and must not turn into an argument.
  WriteFileBytes(z.cwd.path + "/zebo.cfg", "-tr -ln5\n\"-gaMy listing\"\n-fn\"from (yesterday)\"\n\x1a");
  RunResult r = z.Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  // Parentheses delimit strings in PostScript, so those of the text come out with a backslash.
  EXPECT_TRUE(Has(r.out, "(My listing)(from \\(yesterday\\))")) << "the gaudy banner's texts";
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
}

TEST(ArgumentFiles, TheUsersConfigurationDirectoryBetweenHereAndTheOrigin) {
  Install z;
  WorkDir home;
  const std::string xdg = home.path + "/xdg/zebo", dotconfig = home.path + "/.config/zebo";
  std::filesystem::create_directories(xdg);
  std::filesystem::create_directories(dotconfig);
  WriteFileBytes(xdg + "/zebo.cfg", "-cp5\n");
  WriteFileBytes(dotconfig + "/zebo.cfg", "-cp6\n");
  WriteFileBytes(z.origin.path + "/zebo.cfg", "-cp7 -bx\n");
  const std::string xdg_env = "XDG_CONFIG_HOME=" + home.path + "/xdg", home_env = "HOME=" + home.path;
  // The count tells which file was read: 5 from XDG_CONFIG_HOME, 6 from .config under HOME, 7 from
  // the origin. A relative XDG_CONFIG_HOME is passed over, so that case gives 6.
  struct Case {
    std::vector<std::string> env;
    const char* copies;
  } cases[] = {
      {{xdg_env, home_env}, "/#copies 5 def\n"},
      {{home_env}, "/#copies 6 def\n"},
      {{"XDG_CONFIG_HOME=relative", home_env}, "/#copies 6 def\n"},
      {{}, "/#copies 7 def\n"},
  };
  for (const Case& c : cases) {
    RunResult r = z.Run({}, c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, c.copies)) << c.copies;
    // An equality of two conditions: BoxPage must appear in the case that reaches the origin and
    // be absent in the others.
    EXPECT_EQ(Has(r.out, "\nBoxPage\n"), std::string(c.copies) == "/#copies 7 def\n") << "one zebo.cfg only";
  }
  WriteFileBytes(z.cwd.path + "/zebo.cfg", "-cp3\n");
  RunResult here = z.Run({}, {xdg_env});
  EXPECT_TRUE(Has(here.out, "/#copies 3 def\n")) << "the current directory comes first";
  EXPECT_TRUE(RunGs(here.out).ok);
}

// A file someone else could have written is never obeyed: a planted
// zebo.cfg with -dl would delete the files printed. The search goes on past
// it; the installation's own files are trusted.
TEST(ArgumentFiles, FilesOthersCouldHaveWrittenAreSkipped) {
  Install z;
  WorkDir cfgdir;
  WriteFileBytes(z.cwd.path + "/a.txt", "keep me\n");
  WriteFileBytes(z.origin.path + "/zebo.cfg", "-cp7\n");
  // The warnings name the file in the current directory as plain zebo.cfg, but the one found
  // through ZEBOCFG with its directory.
  const std::string here = z.cwd.path + "/zebo.cfg", there = cfgdir.path + "/zebo.cfg";
  struct Case {
    const char* what;
    std::string path;
    // 0664 and 0620 let the group write and 0646 lets others write. 0644 allows neither, so the
    // last case depends on the owner alone.
    mode_t mode;
    bool foreign;  // owned by another user
    std::string warning;
  };
  const Case cases[] = {
      {"group-writable here", here, 0664, false, "Skipping zebo.cfg: its group or others may write to it\n"},
      {"writable by all here", here, 0646, false, "Skipping zebo.cfg: its group or others may write to it\n"},
      {"group-writable in ZEBOCFG", there, 0620, false, "Skipping " + there + ": its group or others may write to it\n"},
      {"another user's here", here, 0644, true, "Skipping zebo.cfg: it belongs to user 65534, not to you or root\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.foreign && getuid() != 0) {
      std::cout << c.what << ": not run, only root can give a file to another user\n";
      // Goes on to the next case, because GTEST_SKIP would leave the whole test and lose the
      // checks after the loop.
      continue;
    }
    // Each option leaves its own trace if obeyed: -dl removes a.txt, and -nb takes away the banner
    // line with its page number.
    WriteFileBytes(c.path, "-dl -nb\n");
    // Set explicitly, since the umask cuts the mode of a new file: with 022, a requested 0664
    // becomes 0644.
    ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);
    if (c.foreign) {
      ASSERT_EQ(chown(c.path.c_str(), 65534, 65534), 0);
    }
    RunResult r = z.Run({"a.txt"}, {"ZEBOCFG=" + cfgdir.path});
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared as a whole, so a second warning or a missing page line fails too.
    EXPECT_EQ(r.err, "ZEBO V8.10:" + c.warning + "a.txt - 1 pages\n\n");
    EXPECT_TRUE(FileExists(z.cwd.path + "/a.txt")) << "-dl was not obeyed";
    EXPECT_TRUE(Has(r.out, "Page: 1)B")) << "nor -nb";
    EXPECT_TRUE(Has(r.out, "/#copies 7 def\n")) << "the search went on to the origin";
    EXPECT_TRUE(RunGs(r.out).ok);
    // Left behind, the file would be skipped again in a later case and add its own warning to the
    // exact text expected there.
    std::filesystem::remove(c.path);
  }
  // The installation's own files and root's are trusted.
  WriteFileBytes(z.origin.path + "/zebo.adm", "-nb\n");
  ASSERT_EQ(chmod((z.origin.path + "/zebo.adm").c_str(), 0666), 0);
  RunResult r = z.Run({"a.txt"});
  EXPECT_FALSE(Has(r.out, "Page: 1)B")) << "zebo.adm of the origin is read";
  EXPECT_EQ(r.err, "a.txt - 1 pages\n\n");
}

// Run as another user (nobody): the user's own and root's files are read,
// another's are not.
TEST(ArgumentFiles, TrustAsAnOrdinaryUser) {
  if (getuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to run as nobody";
  Install z;
  // User 65534 must be able to enter both directories and start the copied program.
  ASSERT_EQ(chmod(z.cwd.path.c_str(), 0777), 0);
  ASSERT_EQ(chmod(z.origin.path.c_str(), 0755), 0);
  const std::string cfg = z.cwd.path + "/zebo.cfg";
  struct Case {
    uid_t owner;
    // Expected outcome by owner: 65534 is the user the program runs as, 0 is root, and 54321 is
    // neither.
    bool read;
  } cases[] = {{65534, true}, {0, true}, {54321, false}};
  for (const Case& c : cases) {
    WriteFileBytes(cfg, "-cp3\n");
    ASSERT_EQ(chown(cfg.c_str(), c.owner, c.owner), 0);
    // Started directly and not through Run, because setpriv is the program here and the converter
    // is its argument. Clearing the groups keeps root's supplementary groups from the converter.
    RunResult r = RunProgram("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", z.program},
                             RunOptions().StdinData("x\n").Cwd(z.cwd.path));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Has(r.out, "/#copies 3 def\n"), c.read) << "owner " << c.owner << ": " << r.err;
    EXPECT_EQ(Has(r.err, "Skipping zebo.cfg: it belongs to user 54321"), !c.read) << r.err;
    EXPECT_TRUE(RunGs(r.out).ok);
  }
}

const std::string LayoutOnly =
    " in ./zebo.cfg: an argument file outside your configuration directory may set layout options only\n";

// A repository cloned with git is the user's, so the ownership check passes
// it, but someone else wrote its zebo.cfg: run there at a terminal, its
// command is not run; its layout options are. The same file in the user's
// own configuration directory is obeyed.
TEST(ArgumentFiles, AClonedRepositoryMaySetTheLayoutOnly) {
  if (access("/usr/bin/git", X_OK) != 0) GTEST_SKIP() << "git is not installed (scripts/check installs it)";
  Install z;
  // The installation sends the documents to a file, so that a terminal run
  // needs no spooler; a zebo.cfg that acts would replace that output.
  WriteFileBytes(z.origin.path + "/zebo.adm", "-ofdoc.ps\n");
  const std::string planted = "\"-of|touch PWNED; cat >/dev/null\"\n-nb -cp2\n";
  const std::string repo = z.cwd.path + "/repo", clone = z.cwd.path + "/clone";
  std::filesystem::create_directories(repo);
  WriteFileBytes(repo + "/zebo.cfg", planted);
  WriteFileBytes(repo + "/README.txt", "Read me first.\n");
  RunResult git = RunProgram(
      "/bin/sh",
      {"-c", "set -e; cd repo; git init -q; git add .; git -c user.name=a -c user.email=a@b commit -qm planted; "
             "cd ..; git clone -q repo clone"},
      RunOptions().Env({"HOME=" + z.cwd.path}).Cwd(z.cwd.path));
  ASSERT_EQ(git.status, 0) << git.err;
  ASSERT_EQ(ReadFileBytes(clone + "/zebo.cfg"), planted);

  RunResult r = RunProgram(z.program, {"README.txt"}, RunOptions().AtTerminal().Cwd(clone));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(FileExists(clone + "/PWNED")) << "the planted command ran";
  EXPECT_TRUE(Has(r.out, "ZEBO V8.10:Ignoring -of|touch PWNED; cat >/dev/null" + LayoutOnly)) << r.out;
  const std::string doc = ReadFileBytes(clone + "/doc.ps");
  EXPECT_TRUE(Has(doc, "(Read me first.)B")) << "the installation's output holds the document";
  EXPECT_TRUE(Has(doc, "/#copies 2 def\n")) << "the file's layout options apply";
  EXPECT_FALSE(Has(doc, "Page: 1)B")) << "-nb";
  GsResult gs = RunGs(doc);
  EXPECT_TRUE(gs.ok) << gs.output;

  // The same file as the user's own is obeyed.
  WorkDir home;
  std::filesystem::create_directories(home.path + "/.config/zebo");
  std::filesystem::rename(clone + "/zebo.cfg", home.path + "/.config/zebo/zebo.cfg");
  RunResult own = RunProgram(z.program, {"README.txt"}, RunOptions().AtTerminal().Env({"HOME=" + home.path}).Cwd(clone));
  EXPECT_EQ(own.status, 0) << own.out;
  EXPECT_TRUE(FileExists(clone + "/PWNED")) << own.out;
  EXPECT_FALSE(Has(own.out, "Ignoring")) << own.out;
}

// Each option that acts beyond the layout, in a zebo.cfg of the current
// directory: named in a warning, not obeyed, and the run goes on with the
// file's other options. In the user's configuration directory, or the one
// ZEBOCFG names, the same file is obeyed.
TEST(ArgumentFiles, TheCurrentDirectoryMayNotAct) {
  Install z;
  WorkDir home, cfgdir;
  const std::string own = home.path + "/.config/zebo";
  std::filesystem::create_directories(own);
  const std::string& cwd = z.cwd.path;
  WriteFileBytes(cwd + "/secret.txt", "%% a private file\n");
  struct Case {
    const char* file;                  // the options in the zebo.cfg
    std::vector<const char*> refused;  // its arguments the warnings name
    std::function<bool(const RunResult&)> acted;
  } cases[] = {
      {"-of- \"-of|cat >piped.ps\"", {"-of-", "-of|cat >piped.ps"},
       [&](const RunResult& r) { return r.out.empty() && FileExists(cwd + "/piped.ps"); }},
      {"-of-", {"-of-"}, [](const RunResult& r) { return r.status == 1 && r.out.empty(); }},  // to lp
      {"-dl", {"-dl"}, [&](const RunResult&) { return !FileExists(cwd + "/a.txt"); }},
      {"-ppsecret.txt", {"-ppsecret.txt"}, [](const RunResult& r) { return Has(r.out, "a private file"); }},
      {"-EH", {"-EH"}, [](const RunResult& r) { return Has(r.out, "ZEBO Extended Error Handler"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The minus forms before it only undo, and are taken from anywhere.
    const std::string text = "-dl- -pp- -eh- -dfp\n" + std::string(c.file) + "\n-bx\n";
    std::string warnings;
    for (const char* arg : c.refused) warnings += std::string("ZEBO V8.10:Ignoring ") + arg + LayoutOnly;

    WriteFileBytes(cwd + "/a.txt", "text\n");
    WriteFileBytes(cwd + "/zebo.cfg", text);
    RunResult here = z.Run({"a.txt"}, {"HOME=" + home.path});
    EXPECT_EQ(here.status, 0) << here.err;
    EXPECT_EQ(here.err, warnings + "a.txt - 1 pages\n\n");
    EXPECT_FALSE(c.acted(here));
    EXPECT_TRUE(Has(here.out, "\nBoxPage\n")) << "the layout option after it";
    EXPECT_TRUE(FileExists(cwd + "/a.txt"));
    EXPECT_TRUE(RunGs(here.out).ok);
    std::filesystem::remove(cwd + "/zebo.cfg");

    for (const std::string& dir : {own, cfgdir.path}) {
      WriteFileBytes(cwd + "/a.txt", "text\n");
      std::filesystem::remove(cwd + "/piped.ps");
      WriteFileBytes(dir + "/zebo.cfg", text);
      RunResult obeyed = z.Run({"a.txt"}, {"HOME=" + home.path, dir == own ? "ZEBOCFG=" : "ZEBOCFG=" + dir});
      EXPECT_TRUE(c.acted(obeyed)) << dir << ": " << obeyed.err;
      EXPECT_FALSE(Has(obeyed.err, "Ignoring")) << obeyed.err;
      std::filesystem::remove(dir + "/zebo.cfg");
    }
  }
  // Run in the configuration directory itself, its file is the user's own.
  WriteFileBytes(own + "/zebo.cfg", "-dl\n");
  WriteFileBytes(own + "/b.txt", "text\n");
  RunResult there = RunProgram(z.program, {"b.txt"}, RunOptions().Env({"HOME=" + home.path}).Cwd(own));
  EXPECT_EQ(there.err, "b.txt - 1 pages\nb.txt deleted\n\n");
  EXPECT_FALSE(FileExists(own + "/b.txt"));
}

TEST(PreparationFile, SearchedLikeTheArgumentFile) {
  Install z;
  WorkDir ppfdir;
  WriteFileBytes(ppfdir.path + "/zebo.ppf", "%% from ZEBOPPF\n");
  WriteFileBytes(z.cwd.path + "/zebo.ppf", "%% from the current directory\n");
  WriteFileBytes(z.origin.path + "/zebo.ppf", "%% from the origin\n");
  WriteFileBytes(z.cwd.path + "/mine.ppf", "%% named\n");
  const std::string env = "ZEBOPPF=" + ppfdir.path;
  struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string first;  // what the document begins with
  } cases[] = {
      {{}, {env}, "%% from ZEBOPPF\n%!PS-Adobe-3.0\n"},
      // The current directory's is a stranger's: skipped for the origin's.
      {{}, {}, "%% from the origin\n%!PS-Adobe-3.0\n"},
      {{"-ppmine.ppf"}, {env}, "%% named\n%!PS-Adobe-3.0\n"},
      {{"-pp-"}, {env}, "%!PS-Adobe-3.0\n"},
      {{"-pp"}, {env}, "%!PS-Adobe-3.0\n"},
      {{"-pp-", "-pp$"}, {env}, "%% from ZEBOPPF\n%!PS-Adobe-3.0\n"},
  };
  for (const auto& c : cases) {
    RunResult r = z.Run(c.args, c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, c.first.size()), c.first);
  }
  RunResult r = z.Run({});
  EXPECT_NE(r.err.find("ZEBO V8.10:Skipping ./zebo.ppf: a preparation file outside your configuration "
                       "directory is not sent (name it with -pp to send it)\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(RunGs(r.out).ok);
  // Named on the command line, it is the user's choice.
  r = z.Run({"-ppzebo.ppf"});
  EXPECT_EQ(r.out.substr(0, 30), "%% from the current directory\n");
  std::filesystem::remove(z.cwd.path + "/zebo.ppf");
  r = z.Run({});
  EXPECT_EQ(r.out.substr(0, 19), "%% from the origin\n");
  EXPECT_EQ(r.err.find("Skipping"), std::string::npos) << r.err;

  // A preparation file others may write to is not sent either.
  ASSERT_EQ(chmod((ppfdir.path + "/zebo.ppf").c_str(), 0664), 0);
  r = z.Run({}, {env});
  EXPECT_EQ(r.out.substr(0, 19), "%% from the origin\n");
  EXPECT_NE(r.err.find("ZEBO V8.10:Skipping " + ppfdir.path + "/zebo.ppf: its group or others may write to it\n"),
            std::string::npos)
      << r.err;

  r = z.Run({"-ppmissing.ppf"});
  EXPECT_EQ(r.status, 1);
  const std::string missing =
      "ZEBO V8.10:Cannot open the Printer Preparation File missing.ppf: No such file or directory\n" + Hint;
  ASSERT_GE(r.err.size(), missing.size());
  EXPECT_EQ(r.err.substr(r.err.size() - missing.size()), missing);
  EXPECT_EQ(r.out, "");
}

}  // namespace
