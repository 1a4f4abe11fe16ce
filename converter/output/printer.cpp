// The printer. The DOS printer devices (LPT1, LPT2, LPT3, PRN) are the print
// spooler here: the document goes to lp, or lpr where there is no lp, on its
// standard input. An output name "|command" gives the document to any
// command the same way. Any other name is a file.
//
// The spooler is started only when the document is complete: until then
// the document is kept in a temporary file. A spooler that has begun a
// job makes it a job whatever becomes of the run (lp killed half-way
// leaves an incoming job in the queue), so a run that fails or is
// interrupted before its end must never have started one.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform.h"

extern char** environ;

namespace {

// The spooler to start on the finished document: its program and
// arguments, and whether its report is a message. Running: its process.
struct SpoolerJob {
  std::string program;
  std::vector<std::string> args;
  bool report = false;  // lp's "request id is ..." goes to the message stream
  bool pending = false;
};
SpoolerJob Next;
pid_t Spooler = -1;
std::string SpoolerName;  // what messages call it

bool IsPrinterDevice(const char* name) {
  for (const char* device : {"LPT1", "LPT2", "LPT3", "PRN"})
    if (strcasecmp(name, device) == 0) return true;
  return false;
}

// The full path of program in a directory of PATH, or empty.
std::string OnPath(const char* program) {
  const char* path = getenv("PATH");
  if (!path || !*path) path = "/usr/bin:/bin";
  for (const char* dir = path;; ++dir) {
    const char* end = strchr(dir, ':');
    std::string candidate(dir, end ? static_cast<size_t>(end - dir) : strlen(dir));
    candidate = (candidate.empty() ? std::string(".") : candidate) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (!end) return "";
    dir = end;
  }
}

// The temporary file that keeps the document for the spooler.
FILE* SpoolFile() {
  std::string path;
  int fd = MakeTempFile("zebo-job", &path);
  if (fd < 0) {
    int err = errno;
    Say("%sCan not create the temporary file of the print job %s: %s\n", Out.VerString, path.c_str(),
        strerror(err));
    errno = err;
    return nullptr;
  }
  FILE* fp = fdopen(fd, "w+b");
  if (!fp) {
    int err = errno;
    close(fd);
    errno = err;
    return nullptr;
  }
  Next.pending = true;
  SetInterruptNote(": nothing was printed");
  return fp;
}

// Starts the spooler with in_fd as its standard input, in a process group
// of its own: a Ctrl-C at the terminal, meant for zebo, must not cut the
// spooler off in the middle of a job it has begun.
bool Start(int in_fd, int out_fd) {
  std::vector<char*> argv;
  for (std::string& a : Next.args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_fd, STDIN_FILENO);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid;
  int err = posix_spawn(&pid, Next.program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    Say("%sCould not start the print command \"%s\": %s\n", Out.VerString, SpoolerName.c_str(),
        strerror(err));
    return false;
  }
  Spooler = pid;
  return true;
}

}  // namespace

bool OutputIsFileName(const char* name) { return name[0] != '|' && !IsPrinterDevice(name); }

bool OutputIsSpooled() { return Next.pending; }

FILE* OpenOutput(const char* name) {
  if (name[0] == '|') {
    SpoolerName = name + 1;
    Next.program = "/bin/sh";
    Next.args = {"sh", "-c", name + 1};
    Next.report = false;
    return SpoolFile();
  }
  if (!IsPrinterDevice(name)) return OpenOutputFile(name);
  // The spooler is looked for now, so that a run without one stops before
  // anything is converted.
  for (const char* spooler : {"lp", "lpr"}) {
    std::string path = OnPath(spooler);
    if (path.empty()) continue;
    SpoolerName = spooler;
    Next.program = path;
    Next.args = {spooler};
    // A spooler that turns the document into a PDF or a raster before it
    // prints keeps no duplex request of the document's own: the job asks
    // for it too, in the terms lp and CUPS's lpr both take.
    if (Cfg.bDuplex)
      Next.args.insert(Next.args.end(),
                       {"-o", Cfg.bTumble ? "sides=two-sided-short-edge" : "sides=two-sided-long-edge"});
    Next.report = true;
    return SpoolFile();
  }
  Say("%sNo print spooler: neither lp nor lpr is on the PATH\n", Out.VerString);
  errno = ENOENT;
  return nullptr;
}

bool HandOverToSpooler(FILE* fp) {
  if (!Next.pending) return true;
  Next.pending = false;
  int fd = fileno(fp);
  if (lseek(fd, 0, SEEK_SET) != 0) {
    Say("%sCould not read back the print job: %s\n", Out.VerString, strerror(errno));
    return false;
  }
  int out = -1;
  if (Next.report) {
    out = Cfg.bNoDisplay ? open("/dev/null", O_WRONLY | O_CLOEXEC) : fileno(Out.Display);
    fflush(Out.Display);
  }
  bool started = Start(fd, out);
  if (Next.report && Cfg.bNoDisplay && out >= 0) close(out);
  if (started) SetInterruptNote(": the print command has the whole document and goes on");
  return started;
}

bool CloseSpooler() {
  if (Spooler < 0) return true;
  int status = 0;
  pid_t pid = Spooler;
  Spooler = -1;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno == EINTR) continue;
    // Its status is gone (a parent that set SIGCHLD to be ignored, from
    // which it was reset, or a process that is not ours): it counts as failed.
    Say("%sThe status of the print command \"%s\" cannot be known (%s): the document counts as not "
        "printed\n",
        Out.VerString, SpoolerName.c_str(), strerror(errno));
    return false;
  }
  SetInterruptNote("");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status))
    Say("%sThe print command \"%s\" failed with status %d: the document was not printed\n", Out.VerString,
        SpoolerName.c_str(), WEXITSTATUS(status));
  else
    Say("%sThe print command \"%s\" ended by signal %d: the document was not printed\n", Out.VerString,
        SpoolerName.c_str(), WTERMSIG(status));
  return false;
}

void ResetSpooler() {
  Next = SpoolerJob();
  Spooler = -1;
}
