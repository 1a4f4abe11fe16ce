// Input file patterns in whole runs: wildcard expansion in name order with
// each file's own date in its banner, patterns that match nothing, argument
// order, directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// Gives each test its own directory, removed with everything below it afterwards, so patterns
// match only what the test itself put there.
class FilePatterns : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }
  // Writes a file and dates it. The time is set after the write, which would otherwise reset it to
  // now. The directory part of `name` must exist already. A failed ASSERT here returns from this
  // helper only, not from the test that called it.
  void File(const std::string& name, const std::string& text, time_t mtime) {
    std::string path = dir_ + "/" + name;
    WriteFileBytes(path, text);
    struct timeval tv[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimes(path.c_str(), tv), 0);
  }
  std::string dir_;
};

// Position of the banner line of `name` with its date and time, or npos.
size_t Banner(const std::string& doc, const std::string& name, const std::string& when) {
  // The opening parenthesis ties the match to the start of the string, so a.txt is not found
  // inside a longer name. "Page: 1" limits it to the file's first page.
  return doc.find("(" + name + "               " + when + "   Page: 1)B");
}

TEST_F(FilePatterns, AQuotedWildcardExpandsInNameOrderWithEachFilesDate) {
  // The files are made out of name order, so the order of creation cannot pass for the sorted one.
  File("b.txt", "bee\n", 981173107);  // 2001-02-03 04:05:07 UTC
  File("a.txt", "ay\n", 795002096);   // 1995-03-12 09:54:56
  File("c.txt", "sea\n", 1700000001);  // 2023-11-14 22:13:21
  File("notes.log", "no\n", 981173107);
  // The directory's name fits *.txt, so only its type can keep it out.
  mkdir((dir_ + "/d.txt").c_str(), 0755);
  RunResult r = RunZebo({"*.txt"}, RunOptions().Cwd(dir_));
  EXPECT_EQ(r.status, 0) << r.err;
  size_t a = Banner(r.out, "a.txt", "1995/03/12   09:54:56");
  size_t b = Banner(r.out, "b.txt", "2001/02/03   04:05:07");
  size_t c = Banner(r.out, "c.txt", "2023/11/14   22:13:21");
  // npos is the largest size_t, so without these checks a missing c.txt would still satisfy b < c.
  ASSERT_NE(a, std::string::npos) << r.out;
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(r.out.find("(no)B"), std::string::npos);
  EXPECT_EQ(r.out.find("d.txt"), std::string::npos) << "a directory is not a match";
  EXPECT_EQ(r.err.find("d.txt"), std::string::npos) << "and not reported as an input";
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  // Three files of one line each make three pages: a new file starts a new page.
  EXPECT_EQ(gs.pages, 3);
}

TEST_F(FilePatterns, PatternsKeepArgumentOrderAndUnmatchedOnesAreSkipped) {
  File("a1.txt", "first a\n", 981173107);
  File("a2.txt", "second a\n", 981173107);
  File("b1.txt", "only b\n", 981173107);
  // b* stands before a*, so sorting all matches together would put a1.txt first and fail; only the
  // matches within one pattern are sorted.
  RunResult r = RunZebo({"b*", "zz*", "a*"}, RunOptions().Cwd(dir_));
  EXPECT_EQ(r.status, 1) << "the other patterns are converted, then the run fails";
  EXPECT_NE(r.err.find("ZEBO V8.10:No file matching \"zz*\"\n"), std::string::npos) << r.err;
  size_t b1 = r.out.find("(only b)B"), a1 = r.out.find("(first a)B"), a2 = r.out.find("(second a)B");
  ASSERT_NE(b1, std::string::npos);
  ASSERT_NE(a1, std::string::npos);
  ASSERT_NE(a2, std::string::npos);
  EXPECT_LT(b1, a1);
  EXPECT_LT(a1, a2);
  EXPECT_TRUE(RunGs(r.out).ok);
}

TEST_F(FilePatterns, NothingMatchedWritesNoDocument) {
  mkdir((dir_ + "/only-a-dir").c_str(), 0755);
  // The directory is named once exactly and once by a pattern; both count as no match, and each
  // argument gets its own message.
  RunResult r = RunZebo({"*.none", "only-a-dir", "only*"}, RunOptions().Cwd(dir_));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  for (const char* p : {"*.none", "only-a-dir", "only*"})
    EXPECT_NE(r.err.find("ZEBO V8.10:No file matching \"" + std::string(p) + "\"\n"), std::string::npos) << p;
}

TEST_F(FilePatterns, NamesKeepThePatternsDirectory) {
  // The directory has to be there before File writes into it.
  mkdir((dir_ + "/sub").c_str(), 0755);
  File("sub/x.txt", "in sub\n", 981173107);
  RunResult r = RunZebo({"./sub/*.txt"}, RunOptions().Cwd(dir_).MessagesTerminal());
  EXPECT_EQ(r.status, 0);
  // The leading ./sub/ is kept as typed, both in the banner and in the message below.
  EXPECT_NE(Banner(r.out, "./sub/x.txt", "2001/02/03   04:05:07"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Input filename => ./sub/x.txt "), std::string::npos) << r.err;
  EXPECT_TRUE(RunGs(r.out).ok);
}

}  // namespace
