// The printer. The DOS printer devices (LPT1, LPT2, LPT3, PRN) are the print
// spooler here: the document goes to lp, or lpr where there is no lp, on its
// standard input. An output name "|command" pipes the document into any
// command the same way. Any other name is a file.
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

#include "platform.h"

extern char** environ;

namespace {

// The running spooler, if any, and what to call it in messages.
pid_t Spooler = -1;
std::string SpoolerName;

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

// Starts program with argv, its standard input the read end of a pipe, and
// returns the write end. The spooler's own report ("request id is ...") is
// a message: out_fd, when not -1, becomes its standard output.
FILE* Start(const std::string& program, char* const argv[], int out_fd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  pid_t pid;
  int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (err != 0) {
    close(fds[1]);
    errno = err;
    return nullptr;
  }
  FILE* fp = fdopen(fds[1], "wb");
  if (!fp) {
    err = errno;
    close(fds[1]);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    errno = err;
    return nullptr;
  }
  Spooler = pid;
  return fp;
}

}  // namespace

bool OutputIsFileName(const char* name) { return name[0] != '|' && !IsPrinterDevice(name); }

FILE* OpenOutput(const char* name) {
  if (name[0] == '|') {
    SpoolerName = name + 1;
    char sh[] = "sh", dash_c[] = "-c";
    char* argv[] = {sh, dash_c, const_cast<char*>(name + 1), nullptr};
    return Start("/bin/sh", argv, -1);
  }
  if (!IsPrinterDevice(name)) return fopen(name, "wb");
  for (const char* spooler : {"lp", "lpr"}) {
    std::string path = OnPath(spooler);
    if (path.empty()) continue;
    SpoolerName = spooler;
    char* argv[] = {const_cast<char*>(spooler), nullptr};
    int out = Cfg.bNoDisplay ? open("/dev/null", O_WRONLY | O_CLOEXEC) : fileno(Out.Display);
    fflush(Out.Display);
    FILE* fp = Start(path, argv, out);
    if (Cfg.bNoDisplay && out >= 0) close(out);
    return fp;
  }
  Say("%sNo print spooler: neither lp nor lpr is on the PATH\n", Out.VerString);
  errno = ENOENT;
  return nullptr;
}

bool CloseSpooler() {
  if (Spooler < 0) return true;
  int status = 0;
  pid_t pid = Spooler;
  Spooler = -1;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return true;  // not ours to wait for any more
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status))
    Say("%sThe print command \"%s\" failed with status %d: the document was not printed\n", Out.VerString,
        SpoolerName.c_str(), WEXITSTATUS(status));
  else
    Say("%sThe print command \"%s\" ended by signal %d: the document was not printed\n", Out.VerString,
        SpoolerName.c_str(), WTERMSIG(status));
  return false;
}

void AbandonSpooler() {
  if (Spooler < 0) return;
  kill(Spooler, SIGTERM);
  waitpid(Spooler, nullptr, 0);
  Spooler = -1;
}
