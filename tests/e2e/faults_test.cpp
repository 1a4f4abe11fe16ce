// Runs that meet a fault: each ends with a clear message and the right exit
// status, and a document is never reported complete when it is not.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ghostscript.h"
#include "run.h"

namespace {

std::string BigText() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "a line of text that fills the pipe quickly enough\n";
  return text;
}

// Runs zebo with its standard output on a pipe whose reader has gone.
RunResult RunIntoClosedPipe(const std::vector<std::string>& args, const std::string& input) {
  std::string dir = MakeTempDir(), tmp = dir + "/tmp";
  WriteFileBytes(dir + "/in.txt", input);
  mkdir(tmp.c_str(), 0700);
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  close(fds[0]);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TMPDIR", tmp.c_str(), 1);
    dup2(fds[1], 1);
    int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    std::vector<char*> argv = {const_cast<char*>(ZEBO_BIN)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(const_cast<char*>("in.txt"));
    argv.push_back(nullptr);
    execv(ZEBO_BIN, argv.data());
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = ReadFileBytes(dir + "/err.txt");
  r.cwd = dir;
  for (const auto& entry : std::filesystem::directory_iterator(tmp))
    r.temp_left.push_back(entry.path().filename().string());
  return r;
}

TEST(Faults, ClosedPipeIsAFailure) {
  for (const char* order : {"-in-", "-in", "-inf", "-ino"}) {
    RunResult r = RunIntoClosedPipe({order}, BigText());
    EXPECT_EQ(r.status, 1) << order;
    EXPECT_NE(r.err.find("ZEBO V8.10:Could not write the output stdout: Broken pipe"),
              std::string::npos)
        << order << "\n" << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
    EXPECT_EQ(r.err.find("Done!"), std::string::npos) << order;
    EXPECT_TRUE(r.temp_left.empty()) << order;
  }
}

TEST(Faults, FullDiskIsAFailure) {
  for (const char* order : {"-in-", "-in", "-inf"}) {
    RunResult r = RunZebo({"-of-", "-of/dev/full", order}, {.stdin_data = BigText()});
    EXPECT_EQ(r.status, 1) << order;
    EXPECT_NE(r.err.find("Could not write the output /dev/full: No space left on device"),
              std::string::npos)
        << order;
    EXPECT_TRUE(r.temp_left.empty()) << order;
  }
}

TEST(Faults, DirectoryIsNoInputFile) {
  std::string dir = MakeTempDir();
  if (system(("mkdir '" + dir + "/sub'").c_str()) != 0) FAIL();
  WriteFileBytes(dir + "/ok.txt", "fine\n");
  RunResult r = RunZebo({"sub", "ok.txt"}, {.cwd = dir});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("No file matching \"sub\""), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("(fine)B"), std::string::npos);
  EXPECT_TRUE(RunGs(r.out).ok);
}

TEST(Faults, UnopenableInputIsReportedAndSkipped) {
  // A file that the search finds but that cannot be opened for reading.
  if (geteuid() == 0) GTEST_SKIP() << "root can open any file";
  std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/locked.txt", "secret\n");
  chmod((dir + "/locked.txt").c_str(), 0);
  WriteFileBytes(dir + "/ok.txt", "fine\n");
  RunResult r = RunZebo({"locked.txt", "ok.txt"}, {.cwd = dir});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("Cannot open locked.txt for input"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("(fine)B"), std::string::npos);
}

}  // namespace
