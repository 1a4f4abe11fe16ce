// Names of any length: an output path, an input path and a -fn text of
// 4,000 characters and a long TMPDIR make the same documents as short ones;
// a path the system cannot take fails with the system's reason.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

constexpr size_t kComponent = 200;

std::string Component(size_t i) { return std::string(kComponent, static_cast<char>('a' + i % 26)); }

// A chain of 200-character directories under `base`, as deep as asked:
// made, filled and removed through descriptors, so that it may reach past
// the length of path the system takes by name.
class DeepTree {
 public:
  DeepTree(const std::string& base, size_t depth) {
    fds_.push_back(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_GE(fds_.back(), 0) << base;
    for (size_t i = 0; i < depth; ++i) {
      const std::string c = Component(i);
      EXPECT_EQ(mkdirat(fds_.back(), c.c_str(), 0700), 0);
      fds_.push_back(openat(fds_.back(), c.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      EXPECT_GE(fds_.back(), 0);
      relative_ += (i ? "/" : "") + c;
    }
  }
  ~DeepTree() {
    // The files of the deepest directory, then the chain from the bottom up.
    if (DIR* d = fdopendir(dup(fds_.back()))) {
      std::vector<std::string> names;
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      for (const std::string& n : names) unlinkat(fds_.back(), n.c_str(), 0);
      closedir(d);
    }
    for (size_t i = fds_.size() - 1; i > 0; --i) {
      close(fds_[i]);
      unlinkat(fds_[i - 1], Component(i - 1).c_str(), AT_REMOVEDIR);
    }
    close(fds_[0]);
  }
  DeepTree(const DeepTree&) = delete;
  DeepTree& operator=(const DeepTree&) = delete;

  // The deepest directory, from base.
  const std::string& Relative() const { return relative_; }

  // A file of the deepest directory, its modification time fixed.
  void Write(const std::string& name, const std::string& bytes, time_t mtime) {
    int fd = openat(fds_.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    EXPECT_EQ(futimens(fd, times), 0);
    close(fd);
  }
  std::string Read(const std::string& name) {
    std::string bytes;
    int fd = openat(fds_.back(), name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "(not there)";
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
    close(fd);
    return bytes;
  }
  // What the deepest directory holds besides `keep`.
  std::vector<std::string> Others(const std::string& keep) {
    std::vector<std::string> names;
    if (DIR* d = fdopendir(dup(fds_.back()))) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != ".." && n != keep) names.push_back(n);
      }
      closedir(d);
    }
    return names;
  }

 private:
  std::vector<int> fds_;
  std::string relative_;
};

std::string Text() {
  std::string s;
  for (int i = 1; i <= 70; ++i) s += "Line " + std::to_string(i) + " of the notes\n";
  return s;
}

// 1995-03-07 09:05:03 UTC: the banner's date and time of the input.
constexpr time_t kInputTime = 794567103;
const char* const kFields = "               1995/03/07   09:05:03   Page: 1)B\n";

// The banner of page 1: the name shortened to its end, then the fields.
bool BannerEnds(const std::string& doc, const std::string& tail, const std::string& fields) {
  const size_t line = doc.find(" (...");
  if (line == std::string::npos) return false;
  const std::string text = doc.substr(line, doc.find('\n', line) + 1 - line), end = tail + fields;
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(LongNames, FourThousandCharactersWork) {
  WorkDir base;
  // 20 components: a relative path of 4,020 characters, from base.
  DeepTree tree(base.path, 20);
  const std::string deep = tree.Relative();
  ASSERT_GE(deep.size(), 4000u);
  ASSERT_LT(deep.size() + 20, static_cast<size_t>(PATH_MAX));
  tree.Write("notes.txt", Text(), kInputTime);
  WriteFileBytes(base.path + "/notes.txt", Text());
  const std::string input = deep + "/notes.txt";
  const std::string fn = std::string(3980, 'n') + "-the-name-end";

  // TMPDIR: 1,000 characters more than the tests' own, or as many as
  // leave room for the run's names.
  const size_t limit = PATH_MAX - 64;
  const size_t room = base.path.size() < limit ? (limit - base.path.size()) / kComponent * kComponent : 0;
  std::string tmpdir = base.path + "/t";
  for (size_t n = std::min<size_t>(1000, room); n > 0; n -= kComponent)
    tmpdir += "/" + std::string(kComponent - 1, 't');
  ASSERT_EQ(system(("mkdir -p '" + tmpdir + "'").c_str()), 0);

  // Each run, and one with short names that its document must equal.
  struct Case {
    const char* what;
    std::vector<std::string> args, short_args;
    std::vector<std::string> env;
    bool to_deep_file;
  } cases[] = {
      {"output path", {"-of-", "-of" + deep + "/out.ps", "notes.txt"}, {"notes.txt"}, {}, true},
      // Reverse order of standard input goes through a temporary file.
      {"TMPDIR", {"-in"}, {"-in"}, {"TMPDIR=" + tmpdir}, false},
      {"input path", {input}, {}, {}, false},
      {"-fn text", {"-fn" + fn, "notes.txt"}, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = RunZebo(c.args, RunOptions().Cwd(base.path).Env(c.env).StdinData(Text()));
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 300);
    const std::string doc = c.to_deep_file ? tree.Read("out.ps") : r.out;
    if (c.to_deep_file) {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(tree.Others("notes.txt"), std::vector<std::string>{"out.ps"}) << "no temporary file left";
    }
    if (!c.short_args.empty()) {
      RunResult ref = RunZebo(c.short_args, RunOptions().Cwd(base.path).StdinData(Text()));
      ASSERT_EQ(ref.status, 0) << ref.err;
      EXPECT_EQ(doc, ref.out) << "the same document";
    }
    std::vector<std::string> tmp_left;
    if (DIR* d = opendir(tmpdir.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') tmp_left.push_back(e->d_name);
      closedir(d);
    }
    EXPECT_EQ(tmp_left, std::vector<std::string>{});
    GsResult gs = RunGs(doc);
    EXPECT_TRUE(gs.ok) << gs.output.substr(0, 500);
    EXPECT_NE(GsText(doc).find("Line 70 of the notes"), std::string::npos);
  }

  // The temporary file is made in that TMPDIR: under a name there that
  // does not exist, the run says so, with the whole name.
  RunResult missing = RunZebo({"-in"}, RunOptions().Cwd(base.path).Env({"TMPDIR=" + tmpdir + "/no"}).StdinData(Text()));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find(tmpdir + "/no/TEMP_PS.XXXXXX (No such file or directory)"), std::string::npos)
      << missing.err;

  RunResult in = RunZebo({input}, RunOptions().Cwd(base.path));
  EXPECT_EQ(in.out.find("%!PS-Adobe-3.0\n%%Title: " + input + "\n"), 0u);
  EXPECT_TRUE(BannerEnds(in.out, "notes.txt", kFields)) << in.out.substr(in.out.find(" (..."), 100);
  RunResult named = RunZebo({"-fn" + fn, "notes.txt"}, RunOptions().Cwd(base.path));
  EXPECT_TRUE(BannerEnds(named.out, "the-name-end", "       Page: 1)B\n"))
      << named.out.substr(named.out.find(" (..."), 100);
}

// A path longer than the system takes fails as the system says, in the
// messages a path that cannot be opened always gets.
TEST(LongNames, BeyondTheSystemsLimitFailsWithItsReason) {
  WorkDir base;
  DeepTree tree(base.path, 21);
  const std::string deep = tree.Relative() + "/" + std::string(100, 'x');
  ASSERT_GT(deep.size(), static_cast<size_t>(PATH_MAX));
  WriteFileBytes(base.path + "/notes.txt", Text());
  struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-of-", "-of" + deep, "notes.txt"}, "ZEBO V8.10:Can not open => " + deep + " for output: File name too long\n"},
      {{"-pp" + deep, "notes.txt"},
       "ZEBO V8.10:Cannot open the Printer Preparation File " + deep + ": File name too long\n"},
      {{deep}, "ZEBO V8.10:No file matching \"" + deep + "\"\n"},
  };
  for (const auto& c : cases) {
    RunResult r = RunZebo(c.args, RunOptions().Cwd(base.path));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err.substr(0, 200) << "..." << r.err.substr(r.err.size() - 80);
  }
}

}  // namespace
