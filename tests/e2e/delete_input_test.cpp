// Deleting the inputs (-dl): only once the whole document is written and
// closed, only files printed whole, only the file that was read, and never
// the output. Every other input stays byte for byte as it was.
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// Three text inputs of two full pages each, by name.
std::map<std::string, std::string> ThreeFiles(const std::string& dir) {
  std::string page;
  for (int i = 0; i < 60; ++i) page += "a line of text that fills the page\n";
  std::map<std::string, std::string> files = {{"a.txt", "first file\n" + page + "\f" + page},
                                              {"b.txt", "second file\n" + page + "\f" + page},
                                              {"c.txt", "third file\n" + page + "\f" + page}};
  for (const auto& f : files) WriteFileBytes(dir + "/" + f.first, f.second);
  return files;
}

void ExpectUntouched(const std::string& dir, const std::map<std::string, std::string>& files) {
  for (const auto& f : files) EXPECT_EQ(ReadFileBytes(dir + "/" + f.first), f.second) << f.first;
}

int Entries(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.exists();
  return n;
}

const std::vector<std::string> kToFile = {"-of-", "-ofout.ps", "-dl", "a.txt", "b.txt", "c.txt"};

// The complete document of kToFile, made without deleting.
std::string Document() {
  WorkDir dir;
  ThreeFiles(dir.path);
  std::vector<std::string> args = kToFile;
  args.erase(args.begin() + 2);
  RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 0) << r.err;
  std::string doc = ReadFileBytes(dir.path + "/out.ps");
  EXPECT_TRUE(RunGs(doc).ok);
  return doc;
}

TEST(DeleteInput, FullDiskKeepsEveryInput) {
  const std::string doc = Document();
  const size_t size = doc.size(), second = doc.find("(second file)B");
  ASSERT_NE(second, std::string::npos);
  // Cut in the second file (the first one's part is complete), in the
  // trailer, and one byte short; at the exact size the run completes and
  // deletes all three.
  for (size_t limit : {second, size - 20, size - 1, size}) {
    WorkDir dir;
    auto files = ThreeFiles(dir.path);
    RunResult r =
        RunZebo(kToFile, RunOptions().Cwd(dir.path).FileSizeLimit(static_cast<long>(limit)));
    SCOPED_TRACE("limit " + std::to_string(limit) + " of " + std::to_string(size));
    if (limit == size) {
      EXPECT_EQ(r.status, 0) << r.err;
      for (const auto& f : files) EXPECT_FALSE(FileExists(dir.path + "/" + f.first)) << f.first;
      std::string written = ReadFileBytes(dir.path + "/out.ps");
      EXPECT_EQ(written.size(), size);  // the same but for the files' times in the banners
      EXPECT_TRUE(RunGs(written).ok);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ZEBO V8.10:Could not write the output out.ps: File too large\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("deleted"), std::string::npos) << r.err;
    ExpectUntouched(dir.path, files);
    EXPECT_EQ(Entries(dir.path), 3) << "neither out.ps nor its temporary file is left";
  }
}

// The same on a real full file system, where one can be mounted: it fills
// up in the second file.
TEST(DeleteInput, FullFileSystemKeepsEveryInput) {
  const std::string doc = Document();
  const size_t pages = (doc.find("(second file)B") + 4095) / 4096;
  ASSERT_LT(pages * 4096, doc.size());
  WorkDir dir;
  std::string mnt = dir.path + "/small";
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  std::string size = "size=" + std::to_string(pages * 4) + "k";
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, size.c_str()) != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root); the file size limit test stands in";
  auto files = ThreeFiles(dir.path);
  RunResult r = RunZebo({"-of-", "-ofsmall/out.ps", "-dl", "a.txt", "b.txt", "c.txt"},
                        RunOptions().Cwd(dir.path));
  EXPECT_EQ(Entries(mnt), 0) << "neither out.ps nor its temporary file is left";
  umount(mnt.c_str());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Could not write the output small/out.ps: No space left on device\n"),
            std::string::npos)
      << r.err;
  ExpectUntouched(dir.path, files);
}

TEST(DeleteInput, PageSelectionKeepsTheInput) {
  struct Case {
    const char* option;
    const char* text;
  };
  for (const Case& c : {Case{"-pr1", "one\ftwo\fthree\n"}, Case{"-ape", "a single page\n"},
                        Case{"-apo", "one\ftwo\n"}, Case{"-pr1-$", "all pages selected\n"}}) {
    WorkDir dir;
    WriteFileBytes(dir.path + "/x.txt", c.text);
    RunResult r = RunZebo({"-dl", c.option, "x.txt"}, RunOptions().Cwd(dir.path));
    SCOPED_TRACE(c.option);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("x.txt not deleted: only selected pages were printed\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFileBytes(dir.path + "/x.txt"), c.text);
    EXPECT_TRUE(RunGs(r.out).ok);
  }
}

// Runs zebo with standard input and standard error on pipes: once the
// PostScript question shows on standard error, `during` runs and the
// answer is typed.
RunResult RunAnswering(const std::vector<std::string>& args, const std::string& dir,
                       const std::function<void()>& during, const std::string& answer) {
  int in[2], err[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(in[0], 0);
    dup2(err[1], 2);
    int out = open("out.ps", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    close(in[1]);
    close(err[0]);
    std::vector<char*> argv = {const_cast<char*>(ZEBO_BIN)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZEBO_BIN, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(err[1]);
  RunResult r;
  bool answered = false;
  char buf[4096];
  for (;;) {
    struct pollfd p = {err[0], POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;  // a run that hangs fails below
    ssize_t n = read(err[0], buf, sizeof buf);
    if (n <= 0) break;
    r.err.append(buf, static_cast<size_t>(n));
    if (!answered && r.err.find("(P)rocess?") != std::string::npos) {
      during();
      EXPECT_EQ(write(in[1], answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
      close(in[1]);
      answered = true;
    }
  }
  if (!answered) close(in[1]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFileBytes(dir + "/out.ps");
  EXPECT_TRUE(answered) << r.err;
  return r;
}

// A run that fails on one input deletes none of the others, though they
// printed whole.
TEST(DeleteInput, AFailedRunKeepsEveryInput) {
  WorkDir dir;
  auto files = ThreeFiles(dir.path);
  RunResult r = RunZebo({"-dl", "a.txt", "missing.txt", "b.txt", "c.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No file matching \"missing.txt\"\n"), std::string::npos) << r.err;
  for (const auto& f : files)
    EXPECT_NE(r.err.find(f.first + " not deleted: the run failed\n"), std::string::npos) << r.err;
  ExpectUntouched(dir.path, files);
  EXPECT_TRUE(RunGs(r.out).ok);
}

// A file renamed over a printed input before the run ends was never
// printed: it stays, and the run says why.
TEST(DeleteInput, FileRenamedOverTheInputIsKept) {
  WorkDir dir;
  const std::string printed = "the file that was printed\n", arrived = "a file that came later\n";
  WriteFileBytes(dir.path + "/rep.txt", printed);
  WriteFileBytes(dir.path + "/new.txt", arrived);
  WriteFileBytes(dir.path + "/b.ps", "%!PS\n(asks the question)\n");
  RunResult r = RunAnswering({"-dl", "rep.txt", "b.ps"}, dir.path, [&] {
    ASSERT_EQ(rename((dir.path + "/new.txt").c_str(), (dir.path + "/rep.txt").c_str()), 0);
  }, "p\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("rep.txt not deleted: it is no longer the file that was printed\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFileBytes(dir.path + "/rep.txt"), arrived);
  EXPECT_NE(r.err.find("b.ps deleted\n"), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists(dir.path + "/b.ps"));
  EXPECT_NE(r.out.find("(the file that was printed)B"), std::string::npos);
  EXPECT_TRUE(RunGs(r.out).ok);
}

// An input that is the output, whichever input it is, ends the run before
// anything is written: its bytes stay as they were, and no input is
// deleted. Converting the others would write the document into it.
TEST(DeleteInput, TheOutputIsNeverAnInput) {
  {
    struct Case {
      const char* what;
      std::vector<std::string> args;
    };
    for (const Case& c : {Case{"the first input", {"-of-", "-ofsame.txt", "-dl", "same.txt", "other.txt"}},
                          Case{"a later input", {"-of-", "-ofsame.txt", "-dl", "other.txt", "same.txt"}},
                          Case{"a match of a pattern", {"-of-", "-ofsame.txt", "-dl", "other.txt", "s*.txt"}},
                          Case{"a link to it", {"-of-", "-oflink.txt", "-dl", "other.txt", "same.txt"}}}) {
      SCOPED_TRACE(c.what);
      WorkDir dir;
      WriteFileBytes(dir.path + "/same.txt", "overwritten by the document\n");
      WriteFileBytes(dir.path + "/other.txt", "the other input\n");
      ASSERT_EQ(symlink("same.txt", (dir.path + "/link.txt").c_str()), 0);
      RunResult r = RunZebo(c.args, RunOptions().Cwd(dir.path));
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.substr(0, 2000), "ZEBO V8.10:Cannot use same.txt as input: it is the output file\n");
      EXPECT_TRUE(ReadFileBytes(dir.path + "/same.txt") == "overwritten by the document\n") << "the output's bytes";
      EXPECT_EQ(ReadFileBytes(dir.path + "/other.txt"), "the other input\n");
      EXPECT_EQ(Entries(dir.path), 3) << "no temporary file is left";
    }
  }
  {
    // Standard output appending to the input, and standard input being it.
    WorkDir dir;
    const std::string text = "grows without end when read back\n";
    struct Case {
      const char* shell;
      const char* input;
    };
    for (const Case& c : {Case{"\"$0\" loop.txt >> loop.txt", "loop.txt"},
                          Case{"\"$0\" < loop.txt >> loop.txt", "stdin"}}) {
      WriteFileBytes(dir.path + "/loop.txt", text);
      RunResult r = RunProgram("/bin/sh", {"-c", c.shell, ZEBO_BIN}, RunOptions().Cwd(dir.path));
      SCOPED_TRACE(c.shell);
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(std::string("Cannot use ") + c.input + " as input: it is the output file\n"),
                std::string::npos)
          << r.err;
      // Refused before the document began, so nothing was appended either.
      EXPECT_EQ(ReadFileBytes(dir.path + "/loop.txt"), text);
    }
  }
  {
    // The file -of names, when it is the only input, stays as it was.
    WorkDir dir;
    WriteFileBytes(dir.path + "/same.txt", "kept\n");
    RunResult r = RunZebo({"-of-", "-ofsame.txt", "same.txt"}, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot use same.txt as input: it is the output file\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFileBytes(dir.path + "/same.txt"), "kept\n");
  }
  {
    // A pattern that takes in the output of the run before.
    WorkDir dir;
    WriteFileBytes(dir.path + "/a.txt", "only text\n");
    std::vector<std::string> args = {"-of-", "-ofall.ps", "-dfp", "*"};
    RunResult first = RunZebo(args, RunOptions().Cwd(dir.path));
    ASSERT_EQ(first.status, 0) << first.err;
    std::string before = ReadFileBytes(dir.path + "/all.ps");
    RunResult second = RunZebo(args, RunOptions().Cwd(dir.path));
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("Cannot use all.ps as input: it is the output file\n"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(ReadFileBytes(dir.path + "/all.ps"), before);
  }
}

// A file written to after it was read (a log that grew, a file touched or
// rewritten in place) has lines that were never printed: it stays. The
// print command changes it once it has read the whole document, which is
// after zebo read the input and before the deletion.
TEST(DeleteInput, InputChangedAfterItWasReadIsKept) {
  struct Case {
    const char* what;
    const char* command;
  };
  for (const Case& c : {Case{"appended to", "cat >/dev/null; echo a later entry >> log.txt"},
                        Case{"the same size, a new time", "cat >/dev/null; touch -d 2001-01-01 log.txt"},
                        Case{"as it was", "cat >/dev/null"}}) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    WriteFileBytes(dir.path + "/log.txt", "an entry\n");
    RunResult r = RunZebo({"-of-", std::string("-of|") + c.command, "-dl", "log.txt"}, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 0) << r.err;
    if (std::string(c.what) == "as it was") {
      EXPECT_NE(r.err.find("log.txt deleted\n"), std::string::npos) << r.err;
      EXPECT_FALSE(FileExists(dir.path + "/log.txt"));
    } else {
      EXPECT_NE(r.err.find("log.txt not deleted: it changed after it was printed\n"), std::string::npos) << r.err;
      EXPECT_TRUE(FileExists(dir.path + "/log.txt"));
    }
  }
}

// A spooler's status is read even when zebo's parent ignores SIGCHLD, which
// would leave none to read: a failed print keeps its input.
TEST(DeleteInput, FailedPrintKeepsTheInputWhateverTheParent) {
  struct Case {
    const char* command;
    const char* message;
  };
  for (const Case& c :
       {Case{"cat >/dev/null; exit 3", "failed with status 3: the document was not printed\n"},
        Case{"cat >/dev/null; no-such-printing-command", "failed with status 127: the document was not printed\n"},
        Case{"kill -9 $$", "ended by signal 9: the document was not printed\n"}}) {
    SCOPED_TRACE(c.command);
    WorkDir dir;
    WriteFileBytes(dir.path + "/keepme.txt", "keep me\n");
    RunResult r = RunZebo({"-dl", "-of-", std::string("-of|") + c.command, "keepme.txt"},
                          RunOptions().Cwd(dir.path).SigchldIgnored());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("ZEBO V8.10:The print command \"") + c.command + "\" " + c.message),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("deleted"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(dir.path + "/keepme.txt"), "keep me\n");
  }
}

// A print command of nothing would print nothing and succeed: it is
// refused as it is read, before any input is touched.
TEST(DeleteInput, EmptyPrintCommandIsRefused) {
  for (const char* option : {"-of|", "-of|   ", "-of|\t "}) {
    SCOPED_TRACE(option);
    WorkDir dir;
    WriteFileBytes(dir.path + "/keep2.txt", "keep me too\n");
    RunResult r = RunZebo({"-dl", "-of-", option, "keep2.txt"}, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("ZEBO V8.10:Invalid argument => \"") + option +
                         "\"\n\nZEBO V8.10:Enter \"zebo -he\" for help.\n");
    EXPECT_EQ(ReadFileBytes(dir.path + "/keep2.txt"), "keep me too\n");
  }
}

}  // namespace
