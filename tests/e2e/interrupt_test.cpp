// SIGINT, SIGTERM and SIGHUP in the middle of a job, while zebo waits for
// more of standard input: the run ends at once by that signal, says so,
// and leaves no document that looks complete: an earlier output file stays
// as it was, a new one never appears, a print command never starts, and no
// temporary file is left.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "run.h"

namespace {

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(Interrupt, NoDocumentThatLooksComplete) {
  struct Case {
    const char* what;
    int sig;
    std::vector<std::string> args;
    std::set<std::string> left;  // the working directory afterwards
    std::string note;
  };
  const Case cases[] = {
      {"an earlier output file stays", SIGTERM, {"-of-", "-ofout.ps"}, {"out.ps"},
       "ZEBO V8.10:Interrupted: the output file was left as it was\n"},
      {"a new output file never appears, nor the sort file", SIGHUP, {"-of-", "-ofnew.ps", "-inf"}, {"out.ps"},
       "ZEBO V8.10:Interrupted: the output file was not written\n"},
      {"the print command never starts", SIGINT, {"-of-", "-of|cat > partial.ps && touch seen-end"}, {"out.ps"},
       "ZEBO V8.10:Interrupted: nothing was printed\n"},
      {"standard output is the caller's", SIGTERM, {}, {"out.ps"},
       "ZEBO V8.10:Interrupted: the document on standard output is not complete\n"},
      // Written through the link in place, as there is no file to replace.
      {"a file written in place is emptied", SIGTERM, {"-of-", "-ofdangling.ps"}, {"out.ps", "missing.ps"},
       "ZEBO V8.10:Interrupted: the output file was emptied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    WriteFileBytes(dir.path + "/out.ps", "the earlier document\n");
    ASSERT_EQ(symlink("missing.ps", (dir.path + "/dangling.ps").c_str()), 0);
    // Standard input read byte by byte (-enb) is converted as it comes, so
    // the document has begun when the signal arrives.
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "-enb");
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path).Feed([&](pid_t pid, int fd) {
      FeedThenSignal(pid, fd, c.sig);
    }));
    EXPECT_EQ(r.status, 128 + c.sig) << r.err;
    EXPECT_TRUE(r.err.size() >= c.note.size() && r.err.compare(r.err.size() - c.note.size(), c.note.size(), c.note) == 0)
        << r.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a print command that went on would be seen
    std::set<std::string> left = c.left;
    left.insert("dangling.ps");
    EXPECT_EQ(Names(dir.path), left);
    if (left.count("missing.ps")) {
      EXPECT_EQ(ReadFileBytes(dir.path + "/missing.ps"), "");
    }
    EXPECT_TRUE(ReadFileBytes(dir.path + "/out.ps") == "the earlier document\n");
    EXPECT_TRUE(r.temp_left.empty()) << r.temp_left.size() << " files left in TMPDIR";
    if (c.args.empty()) {
      EXPECT_EQ(r.out.rfind("%!PS-Adobe-3.0\n", 0), 0u);
      EXPECT_EQ(r.out.find("%%EOF"), std::string::npos);
    }
  }
}

// Once the whole document is with the print command, an interruption, even
// a Ctrl-C that reaches zebo's whole process group, ends zebo alone: the
// command goes on in a group of its own and prints the whole document.
TEST(Interrupt, PrintCommandWithTheWholeDocumentGoesOn) {
  WorkDir dir;
  RunResult r = RunZebo({"-of-", "-of|touch started; sleep 0.2; cat > got.ps"},
                        RunOptions().Cwd(dir.path).Feed([&](pid_t pid, int fd) {
                          const std::string text = "the whole text\n";
                          EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
                          close(fd);
                          for (int i = 0; i < 1000 && !FileExists(dir.path + "/started"); ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                          kill(-pid, SIGINT);  // as a terminal sends it
                        }));
  EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
  EXPECT_NE(r.err.find("ZEBO V8.10:Interrupted: the print command has the whole document and goes on\n"),
            std::string::npos)
      << r.err;
  std::string got;
  for (int i = 0; i < 1000 && got.find("%%EOF\n") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    got = ReadFileBytes(dir.path + "/got.ps");
  }
  EXPECT_NE(got.find("(the whole text)B"), std::string::npos);
  EXPECT_NE(got.find("%%EOF\n"), std::string::npos);
}

}  // namespace
