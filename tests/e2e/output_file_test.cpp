// A named output file takes its name only when the document is complete,
// and is then what writing into it would have made: the permissions of the
// file it replaces (of the umask for a new one), a link still a link to
// the file that gets the document, a device written in place.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ghostscript.h"
#include "run.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(OutputFile, ReplacedAsWritingIntoItWould) {
  WorkDir dir;
  const std::string& d = dir.path;
  WriteFileBytes(d + "/a.txt", "text\n");
  WriteFileBytes(d + "/kept.ps", "earlier\n");
  chmod((d + "/kept.ps").c_str(), 0640);
  WriteFileBytes(d + "/target.ps", "earlier\n");
  ASSERT_EQ(symlink("target.ps", (d + "/link.ps").c_str()), 0);

  // An existing file keeps its permissions.
  RunResult r = RunZebo({"-of-", "-ofkept.ps", "a.txt"}, RunOptions().Cwd(d));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(RunGs(ReadFileBytes(d + "/kept.ps")).ok);
  EXPECT_EQ(ModeOf(d + "/kept.ps"), 0640u);
  // A new one has those of the umask.
  r = RunProgram("/bin/sh", {"-c", "umask 027; exec \"$0\" -of- -ofnew.ps a.txt", ZEBO_BIN}, RunOptions().Cwd(d));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ModeOf(d + "/new.ps"), 0640u);
  // Through a link the document goes to the file it leads to.
  r = RunZebo({"-of-", "-oflink.ps", "a.txt"}, RunOptions().Cwd(d));
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(lstat((d + "/link.ps").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(RunGs(ReadFileBytes(d + "/target.ps")).ok);
  // A device is written as it is.
  r = RunZebo({"-of-", "-of/dev/null", "a.txt"}, RunOptions().Cwd(d));
  EXPECT_EQ(r.status, 0) << r.err;
  // A file that may not be written is not replaced.
  if (geteuid() != 0) {
    WriteFileBytes(d + "/locked.ps", "earlier\n");
    chmod((d + "/locked.ps").c_str(), 0444);
    r = RunZebo({"-of-", "-oflocked.ps", "a.txt"}, RunOptions().Cwd(d));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Can not open => locked.ps for output: Permission denied\n"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(d + "/locked.ps"), "earlier\n");
  }
  int entries = 0;
  for (const char* name : {"a.txt", "kept.ps", "new.ps", "target.ps", "link.ps", "locked.ps"})
    entries += FileExists(d + "/" + name) || (lstat((d + "/" + name).c_str(), &st) == 0);
  int all = 0;
  for (const auto& e : std::filesystem::directory_iterator(d)) all += !e.path().empty();
  EXPECT_EQ(all, entries) << "no temporary file is left";
}

}  // namespace
