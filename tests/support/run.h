// Test helpers that run a built program as a child process with a pinned
// environment and capture what it writes, and the temporary directories
// and files the tests work in.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RunOptions {
  std::string stdin_data;           // fed through a file on standard input
  bool stdin_terminal = false;      // give the child a pseudo-terminal as standard input
  // NAME=value entries that replace or add to the pinned set; a bare NAME
  // removes that variable.
  std::vector<std::string> env;
  std::string cwd;                  // working directory; a fresh temporary one when empty
  // Standard error is a pseudo-terminal (output processing off, so `err`
  // holds the bytes as written), as when an interactive user redirects
  // only the document: the messages are those of a terminal, not of a log.
  bool messages_terminal = false;
  // Standard output and standard error are one pseudo-terminal (output
  // processing off), as for a user at a terminal: `out` holds what it
  // showed, `err` stays empty.
  bool at_terminal = false;
  bool bare_env = false;            // nothing pinned: only `env` (as env -i)
  // RLIMIT_FSIZE in bytes (SIGXFSZ ignored) when above 0; otherwise every
  // run is held to files of 1 GiB and two minutes of processor time.
  long file_size_limit = 0;
  std::vector<int> closed_fds;      // standard descriptors closed before the program starts
  bool stdout_pipe_closed = false;  // standard output is a pipe whose reader has gone
  bool sigchld_ignored = false;     // the program starts with SIGCHLD ignored, as under some parents
  // When set, standard input is a pipe (stdin_data unused): feed gets the
  // program's process and the pipe's write end, which is closed after it
  // returns (feed may close it first). The program starts with SIGINT,
  // SIGTERM and SIGHUP at their defaults, so that feed can send them, in a
  // process group of its own, as a terminal's foreground job is.
  std::function<void(pid_t pid, int stdin_fd)> feed;

  // Setters that chain, for options given in one expression:
  // RunZebo(args, RunOptions().StdinData("text\n").Cwd(dir.path)).
  RunOptions& StdinData(std::string data) { stdin_data = std::move(data); return *this; }
  RunOptions& StdinTerminal(bool on = true) { stdin_terminal = on; return *this; }
  RunOptions& Env(std::vector<std::string> entries) { env = std::move(entries); return *this; }
  RunOptions& Cwd(std::string dir) { cwd = std::move(dir); return *this; }
  RunOptions& MessagesTerminal(bool on = true) { messages_terminal = on; return *this; }
  RunOptions& AtTerminal(bool on = true) { at_terminal = on; return *this; }
  RunOptions& BareEnv(bool on = true) { bare_env = on; return *this; }
  RunOptions& FileSizeLimit(long bytes) { file_size_limit = bytes; return *this; }
  RunOptions& ClosedFds(std::vector<int> fds) { closed_fds = std::move(fds); return *this; }
  RunOptions& StdoutPipeClosed(bool on = true) { stdout_pipe_closed = on; return *this; }
  RunOptions& SigchldIgnored(bool on = true) { sigchld_ignored = on; return *this; }
  RunOptions& Feed(std::function<void(pid_t, int)> fn) { feed = std::move(fn); return *this; }
};

struct WorkDir;

struct RunResult {
  int status = -1;                  // exit status, or 128 + signal number
  std::string out;                  // standard output
  std::string err;                  // standard error
  std::string cwd;                  // the directory the program ran in
  std::vector<std::string> temp_left;  // what the run left in its private TMPDIR
  // The working directory the run made itself (none given), removed when
  // the last copy of this result goes.
  std::shared_ptr<WorkDir> own_cwd;
};

// A fresh empty directory under `base`, by default the system's temporary
// directory ($TMPDIR, else /tmp). The caller removes it: WorkDir does.
std::string MakeTempDir(const std::string& base = "");
// Removes a file or a directory with everything in it; what is not there
// is no error. The one remover of the tests' temporary files.
void RemoveTree(const std::string& path);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Runs `program` with `args`. The environment holds PATH, USER=tester,
// HOSTNAME=testhost, LC_ALL=C, SOURCE_DATE_EPOCH=795002096 (1995-03-12
// 09:54:56 UTC, TZ=UTC), PAPERSIZE=a4, TMPDIR, a directory of the run's own,
// and a CUPS_SERVER that does not exist, changed by options.env. The working
// directory it makes (none given) goes with the result; the rest of what it
// makes goes before it returns.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

// The path of a program installed on the machine (psselect, pdfinfo), found
// on the pinned PATH; the bare name when it is not there.
std::string ToolPath(const std::string& name);

// A feed for RunOptions::feed: writes text until the program has taken in
// most of 300 KB (a pipe holds 64 KB), so that its document is well begun,
// then sends the signal with standard input still open.
void FeedThenSignal(pid_t pid, int fd, int sig);

// RunProgram for the converter built alongside the tests.
RunResult RunZebo(const std::vector<std::string>& args, const RunOptions& options = {});

std::string FixturePath(const std::string& name);

// One code point as UTF-8.
std::string Utf8Of(uint32_t cp);
// Latin-1 text as UTF-8.
std::string Latin1ToUtf8(const std::string& latin1);

// How often needle stands in hay (occurrences may overlap).
int Count(const std::string& hay, const std::string& needle);

// Console text without the propeller, which turns between any two texts
// (in code page 437, ASCII or UTF-8).
std::string WithoutPropeller(std::string text);

// A fresh directory, removed with everything in it when the WorkDir goes.
struct WorkDir {
  std::string path = MakeTempDir();
  WorkDir() = default;
  explicit WorkDir(const std::string& base) : path(MakeTempDir(base)) {}
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  ~WorkDir();
};
