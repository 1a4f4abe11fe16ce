// Wildcard file search and the origin directory, run in process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform.h"
#include "run.h"
#include "sandbox.h"

namespace {

class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    // An unset TZ and an empty one would both leave old_tz_ empty; the flag tells them apart for
    // TearDown.
    had_tz_ = tz != nullptr;
    // Copied because the setenv below may invalidate the pointer from getenv.
    if (tz) old_tz_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = MakeTempDir();
  }
  void TearDown() override {
    RemoveTree(dir_);
    if (had_tz_)
      setenv("TZ", old_tz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // An mtime of 0 leaves the file with the time of its writing.
  std::string File(const std::string& name, const std::string& bytes = "x\n", time_t mtime = 0) {
    std::string path = dir_ + "/" + name;
    WriteFileBytes(path, bytes);
    if (mtime) {
      struct timeval tv[2] = {{mtime, 0}, {mtime, 0}};
      utimes(path.c_str(), tv);
    }
    return path;
  }
  // Every name the search delivers for pattern.
  std::vector<std::string> Matches(const std::string& pattern) {
    std::vector<std::string> names;
    // The name is copied on each pass, since the next call reports its find in the same
    // Job.FndFile.
    for (int found = MyFindFirst(pattern.c_str()); found; found = MyFindNext())
      names.push_back(Job.FndFile.fname);
    return names;
  }

  std::string dir_;
  bool had_tz_ = false;
  std::string old_tz_;
};

TEST_F(FileSearch, WildcardsGiveRegularFilesInNameOrderWithThePatternsDirectory) {
  Sandbox box;
  // Created out of order, so that creation order cannot pass for name order.
  File("b.txt");
  File("a.txt");
  File("c.log");
  File(".hidden.txt");
  mkdir((dir_ + "/d.txt").c_str(), 0755);  // a directory is no match
  symlink("a.txt", (dir_ + "/e.txt").c_str());     // a link to a file is that file
  symlink("missing", (dir_ + "/f.txt").c_str());   // a dangling link is nothing
  EXPECT_EQ(Matches(dir_ + "/*.txt"),
            (std::vector<std::string>{dir_ + "/a.txt", dir_ + "/b.txt", dir_ + "/e.txt"}));
  EXPECT_EQ(std::string(Plat.DirPath), dir_ + "/");
  EXPECT_EQ(Matches(dir_ + "/.*.txt"), (std::vector<std::string>{dir_ + "/.hidden.txt"}))
      << "dot files when the pattern names them";
  // The "?" does not take a leading dot, so .hidden.txt stays out; so do the directory d.txt and
  // the dangling f.txt.
  EXPECT_EQ(Matches(dir_ + "/?.*"),
            (std::vector<std::string>{dir_ + "/a.txt", dir_ + "/b.txt", dir_ + "/c.log", dir_ + "/e.txt"}));
}

TEST_F(FileSearch, NamesKeepTheDirectoryAsTyped) {
  Sandbox box;
  mkdir((dir_ + "/src").c_str(), 0755);
  File("src/m.c");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir((dir_ + "/src").c_str()), 0);
  // Both results are kept and checked after the return to the old directory, because the working
  // directory belongs to the whole process.
  std::vector<std::string> relative = Matches("../src/*.c");
  std::vector<std::string> bare = Matches("*.c");
  EXPECT_EQ(chdir(old), 0);
  EXPECT_EQ(relative, (std::vector<std::string>{"../src/m.c"}));
  EXPECT_EQ(bare, (std::vector<std::string>{"m.c"}));
  // Left by the last search, "*.c", which names no directory.
  EXPECT_EQ(std::string(Plat.DirPath), "");
}

TEST_F(FileSearch, PlainNames) {
  Sandbox box;
  File("plain.txt");
  File("x[1].txt");
  mkdir((dir_ + "/sub").c_str(), 0755);
  EXPECT_EQ(Matches(dir_ + "/plain.txt"), (std::vector<std::string>{dir_ + "/plain.txt"}));
  EXPECT_EQ(Matches(dir_ + "/none.txt"), (std::vector<std::string>{}));
  EXPECT_EQ(Matches(dir_ + "/sub"), (std::vector<std::string>{})) << "a directory named plainly";
  EXPECT_EQ(Matches(dir_ + "/x[1].txt"), (std::vector<std::string>{dir_ + "/x[1].txt"}))
      << "a real name with brackets that the wildcard reading does not match";
  // Read as a wildcard, x[1].txt means x1.txt. Once that file exists, the file with real brackets
  // is no longer delivered.
  File("x1.txt");
  EXPECT_EQ(Matches(dir_ + "/x[1].txt"), (std::vector<std::string>{dir_ + "/x1.txt"}))
      << "the wildcard reading first, as the shell does";
  EXPECT_EQ(box.Console(), "");
}

TEST_F(FileSearch, SizeAndLastWriteTimeInLocalTimeWithRealSeconds) {
  Sandbox box;
  // 2001-02-03 04:05:07 UTC and 1975-12-31 23:59:59 UTC (before 1980).
  File("new.txt", std::string(12345, 'a'), 981173107);
  File("old.txt", "", 189302399);
  ASSERT_EQ(MyFindFirst((dir_ + "/new.txt").c_str()), 1);
  const FoundFile& f = Job.FndFile;
  EXPECT_EQ(f.fsize, 12345);
  // Months count from 1 and years are written in full. The odd seconds, 7 here and 59 below, would
  // not survive rounding to two seconds.
  EXPECT_EQ(std::vector<int>({f.fyear, f.fmonth, f.fday, f.fhour, f.fmins, f.fsecs}),
            std::vector<int>({2001, 2, 3, 4, 5, 7}));
  ASSERT_EQ(MyFindFirst((dir_ + "/old.txt").c_str()), 1);
  EXPECT_EQ(f.fsize, 0);
  EXPECT_EQ(std::vector<int>({f.fyear, f.fmonth, f.fday, f.fhour, f.fmins, f.fsecs}),
            std::vector<int>({1975, 12, 31, 23, 59, 59}));

  // In a POSIX TZ string a minus sign means east of UTC, so 04:05 UTC becomes 13:05 on the same
  // day.
  setenv("TZ", "JST-9", 1);  // local time, not UTC
  tzset();
  ASSERT_EQ(MyFindFirst((dir_ + "/new.txt").c_str()), 1);
  EXPECT_EQ(std::vector<int>({f.fday, f.fhour}), std::vector<int>({3, 13}));
}

TEST_F(FileSearch, ANewSearchForgetsTheOldOne) {
  Sandbox box;
  File("a1");
  File("a2");
  File("b1");
  // Leaves a2 undelivered, so a search that kept old state would give it at the MyFindNext below.
  ASSERT_EQ(MyFindFirst((dir_ + "/a*").c_str()), 1);
  ASSERT_EQ(MyFindFirst((dir_ + "/b*").c_str()), 1);
  EXPECT_EQ(std::string(Job.FndFile.fname), dir_ + "/b1");
  EXPECT_EQ(MyFindNext(), 0);
  EXPECT_EQ(MyFindNext(), 0) << "and stays at the end";
}

TEST(Origin, TheProgramsDirectoryWithAFinalSlash) {
  Sandbox box;
  GetOrigin("/ignored/when/the/system/knows");
  std::string origin = Plat.Origin;
  ASSERT_FALSE(origin.empty());
  EXPECT_EQ(origin.back(), '/');
  EXPECT_EQ(origin.find("ignored"), std::string::npos);
  char exe[4096];
  // readlink writes no final NUL; the spare byte leaves room to add one.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  EXPECT_EQ(origin + std::string(exe).substr(origin.size()), std::string(exe));
  // The check above holds for any leading part of the path: with /a/b/test, "/a/" would pass it,
  // but the rest, "b/test", still has a slash.
  EXPECT_EQ(std::string(exe).find('/', origin.size()), std::string::npos) << "the whole directory";
}

}  // namespace
