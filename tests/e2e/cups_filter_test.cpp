// zebo called as CUPS calls a filter, without a scheduler: the environment
// CUPS gives a filter, the job's file or standard input, the document on
// standard output and the messages as CUPS's log lines. A copy of the
// converter in a temporary directory is the installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

struct Filter {
  WorkDir origin, cwd, home;
  std::string program = origin.path + "/zebo";
  Filter() { std::filesystem::copy_file(ZEBO_BIN, program); }
  // The job: title, copies, options, and the file (none: standard input).
  RunResult Run(const std::string& title, const std::string& copies, const std::string& options,
                const std::vector<std::string>& file, const std::string& input = "",
                std::vector<std::string> env = {}) {
    std::vector<std::string> args = {"12", "alice", title, copies, options};
    args.insert(args.end(), file.begin(), file.end());
    env.insert(env.begin(), {"CONTENT_TYPE=text/plain", "PRINTER=q", "HOME=" + home.path,
                             "FINAL_CONTENT_TYPE=application/vnd.cups-postscript", "USER=lp"});
    return RunProgram(program, args, RunOptions().StdinData(input).Env(env).Cwd(cwd.path));
  }
};

TEST(CupsFilter, TheJobsFileOrStandardInputToStandardOutput) {
  Filter f;
  WriteFileBytes(f.cwd.path + "/d00012-001", "from the spool file\n");
  RunResult file = f.Run("Quarterly report", "1", "", {"d00012-001"});
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(file.err, "INFO: d00012-001 - 1 pages\n") << "a log: no summary, no propeller";
  EXPECT_TRUE(Has(file.out, "%%Title: Quarterly report\n"));
  EXPECT_TRUE(Has(file.out, "%%Creator: ZEBO V8.10:[alice@testhost]\n")) << "the job's owner";
  EXPECT_TRUE(Has(file.out, "(Quarterly report       Page: 1)B")) << "the title heads the banner";
  EXPECT_TRUE(Has(file.out, "(from the spool file)B"));
  EXPECT_TRUE(RunGs(file.out).ok);

  RunResult in = f.Run("", "1", "", {}, "from standard input\n");
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.err, "INFO: stdin - 1 pages\n");
  EXPECT_TRUE(Has(in.out, "%%Title: stdin\n")) << "no title: the input's name";
  EXPECT_TRUE(Has(in.out, "(from standard input)B"));
  GsResult gs = RunGs(in.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 1);

  // The queue's paper is its PPD's default, unless the job names one.
  // A long line is one line: its end is not the default.
  WriteFileBytes(f.cwd.path + "/q.ppd", "*PPD-Adobe: \"4.3\"\n*% " + std::string(252, '-') +
                                            "*DefaultPageSize: Letter\n*DefaultPageSize: Legal\n");
  const std::string ppd = "PPD=" + f.cwd.path + "/q.ppd";
  RunResult legal = f.Run("t", "1", "", {"d00012-001"}, "", {ppd});
  EXPECT_TRUE(Has(legal.out, "%%BoundingBox: 0 0 612 1008\n")) << legal.err;
  RunResult named = f.Run("t", "1", "media=A4", {"d00012-001"}, "", {ppd});
  EXPECT_TRUE(Has(named.out, "%%BoundingBox: 0 0 595 842\n")) << named.err;

  // The same arguments without CUPS's environment are file names.
  RunResult plain = RunProgram(f.program, {"12", "alice", "Quarterly report", "1", "", "d00012-001"},
                               RunOptions().Cwd(f.cwd.path));
  EXPECT_EQ(plain.status, 1);
  EXPECT_TRUE(Has(plain.err, "No file matching \"12\"")) << plain.err;
}

// The spool user's files and the current directory's are not read; the
// installation's are, but cannot move the output or delete the spool file,
// and copies are left to the filters that follow unless none does.
TEST(CupsFilter, OnlyTheInstallationsArgumentFiles) {
  Filter f;
  WorkDir cfgdir;
  WriteFileBytes(f.cwd.path + "/job", "text\n");
  std::filesystem::create_directories(f.home.path + "/.config/zebo");
  for (const std::string& dir : {f.cwd.path, f.home.path + "/.config/zebo", cfgdir.path}) {
    WriteFileBytes(dir + "/zebo.cfg", "-bx\n");
    WriteFileBytes(dir + "/zebo.ppf", "%% not the installation's\n");
  }
  WriteFileBytes(f.origin.path + "/zebo.adm", "-nb -of- -ofelsewhere.ps -dl -cp3 -qu-\n");
  RunResult r = f.Run("t", "2", "", {"job"}, "", {"ZEBOCFG=" + cfgdir.path, "ZEBOPPF=" + cfgdir.path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "INFO: job - 1 pages\n");
  EXPECT_FALSE(Has(r.out, "\nBoxPage\n")) << "no zebo.cfg but the installation's";
  EXPECT_EQ(r.out.substr(0, 15), "%!PS-Adobe-3.0\n") << "no zebo.ppf but the installation's";
  EXPECT_FALSE(Has(r.out, "Page: 1)B")) << "zebo.adm's -nb";
  EXPECT_FALSE(Has(r.out, "/#copies")) << "pstops makes the copies";
  EXPECT_TRUE(FileExists(f.cwd.path + "/job")) << "the spool file is CUPS's";
  EXPECT_FALSE(FileExists(f.cwd.path + "/elsewhere.ps"));
  EXPECT_TRUE(RunGs(r.out).ok);

  WriteFileBytes(f.origin.path + "/zebo.cfg", "-bx\n");
  r = f.Run("t", "2", "", {"job"}, "", {"FINAL_CONTENT_TYPE=application/postscript"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\nBoxPage\n")) << "the installation's zebo.cfg";
  EXPECT_TRUE(Has(r.out, "/#copies 2 def\n")) << "no filter follows: the copies are the document's";
}

// Warnings and errors carry CUPS's prefixes; whether a message is an error
// is known when the run ends.
TEST(CupsFilter, MessagesAreCupsLogLines) {
  Filter f;
  WriteFileBytes(f.cwd.path + "/job", "text\n");
  RunResult warned = f.Run("t", "1", "columns=3 media=A4", {"job"});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err,
            "WARNING: ZEBO V8.10:Ignoring the CUPS option columns=3: zebo cannot print that\n"
            "INFO: job - 1 pages\n")
      << "what the setup says and does not stop it is a warning";

  RunResult missing = f.Run("t", "1", "", {"gone"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ERROR: ZEBO V8.10:No file matching \"gone\"\n");
  EXPECT_EQ(missing.out, "");

  WriteFileBytes(f.origin.path + "/zebo.adm", "-nb x\n");
  RunResult bad = f.Run("t", "1", "", {"job"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "ERROR: Syntax error in config file on line 1, column 5.\n"
            "ERROR: -> -nb x\n"
            "ERROR:        ^\n")
      << "no help hint: nobody at a terminal reads it";
}

}  // namespace
