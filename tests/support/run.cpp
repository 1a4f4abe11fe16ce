// Running the built programs, and the tests' temporary directories.
#include "run.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Files the tests make are a user's private files whatever the umask of the
// machine: zebo skips argument files that others may write to.
const mode_t CommonUmask = umask(022);

}  // namespace

std::string MakeTempDir(const std::string& base) {
  const char* tmpdir = getenv("TMPDIR");
  std::string tmpl = (!base.empty() ? base : tmpdir && *tmpdir ? tmpdir : "/tmp") + "/zebotest.XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string FixturePath(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }

int Count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

// Each turn is a character and a backspace; taking them out may bring a
// character and a backspace together, which is a turn too. One pass, so
// that the console text of a long run is cleaned in linear time.
std::string WithoutPropeller(std::string text) {
  // Its fourth state in code page 437, ASCII and UTF-8 (three bytes).
  size_t kept = 0;
  for (char c : text) {
    char last = kept ? text[kept - 1] : '\0';
    if (c != '\b') {
      text[kept++] = c;
    } else if (last == '\\' || last == '|' || last == '/' || last == '\xC4' || last == '-') {
      --kept;
    } else if (kept >= 3 && text.compare(kept - 3, 3, "\u2500") == 0) {
      kept -= 3;
    } else {
      text[kept++] = c;
    }
  }
  text.resize(kept);
  return text;
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

WorkDir::~WorkDir() { RemoveTree(path); }

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  RunResult result;
  if (options.cwd.empty()) {
    result.own_cwd = std::make_shared<WorkDir>();
    result.cwd = result.own_cwd->path;
  } else {
    result.cwd = options.cwd;
  }
  WorkDir io_dir;  // standard input and output, and the run's TMPDIR
  const std::string& io = io_dir.path;
  std::string in_path = io + "/stdin", out_path = io + "/stdout", err_path = io + "/stderr";
  WriteFileBytes(in_path, options.stdin_data);

  const std::string tmp = io + "/tmp";
  chmod(io.c_str(), 0711);
  mkdir(tmp.c_str(), 01777);
  chmod(tmp.c_str(), 01777);  // a program run as another user may use it too
  std::vector<std::string> env;
  if (!options.bare_env)
    env = {"PATH=/usr/local/bin:/usr/bin:/bin", "USER=tester", "HOSTNAME=testhost", "LC_ALL=C",
           "TZ=UTC", "SOURCE_DATE_EPOCH=795002096", "TMPDIR=" + tmp, "PAPERSIZE=a4",
           // No test reaches the system's print spooler by mistake.
           "CUPS_SERVER=/nonexistent/cups.sock"};
  for (const auto& e : options.env) {
    std::string name = e.substr(0, e.find('='));
    for (auto it = env.begin(); it != env.end();)
      it = it->compare(0, name.size() + 1, name + "=") == 0 ? env.erase(it) : it + 1;
    if (e.find('=') != std::string::npos) env.push_back(e);
  }

  int master = -1, err_master = -1, err_slave = -1, pipe_fds[2] = {-1, -1}, feed_fds[2] = {-1, -1};
  if (options.feed && pipe(feed_fds) != 0) throw std::runtime_error("pipe failed");
  if (options.stdout_pipe_closed) {
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    close(pipe_fds[0]);  // no reader: every write fails with EPIPE
  }
  if (options.messages_terminal || options.at_terminal) {
    if (openpty(&err_master, &err_slave, nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    struct termios t;
    tcgetattr(err_slave, &t);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(err_slave, TCSANOW, &t);
  }
  pid_t pid;
  if (options.stdin_terminal) {
    pid = forkpty(&master, nullptr, nullptr, nullptr);
  } else {
    pid = fork();
  }
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(result.cwd.c_str()) != 0) _exit(126);
    if (feed_fds[0] >= 0) {
      dup2(feed_fds[0], 0);
      close(feed_fds[0]);
      close(feed_fds[1]);
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
      setpgid(0, 0);
    } else if (!options.stdin_terminal) {
      int fd = open(in_path.c_str(), O_RDONLY);
      dup2(fd, 0);
      close(fd);
    }
    int fo = pipe_fds[1] >= 0       ? pipe_fds[1]
             : options.at_terminal ? dup(err_slave)
                                   : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = err_slave >= 0 ? err_slave : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fo, 1);
    dup2(fe, 2);
    close(fo);
    close(fe);
    if (err_master >= 0) close(err_master);
    {
      // A program that reads its own output, or loops, must fail its test,
      // not fill the disk or hang the suite: no file beyond 1 GiB (or the
      // test's own limit, a full disk as any user can have it) and no more
      // than two minutes of processor time.
      rlim_t size = options.file_size_limit > 0 ? static_cast<rlim_t>(options.file_size_limit)
                                                : rlim_t{1} << 30;
      struct rlimit fsize = {size, size};
      struct rlimit cpu = {120, 120};
      if (options.file_size_limit > 0) signal(SIGXFSZ, SIG_IGN);
      if (setrlimit(RLIMIT_FSIZE, &fsize) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(125);
    }
    for (int fd : options.closed_fds) close(fd);
    if (options.sigchld_ignored) signal(SIGCHLD, SIG_IGN);  // survives exec
    std::vector<char*> argv, envp;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  if (feed_fds[0] >= 0) {
    close(feed_fds[0]);
    // A program that ends early makes a write fail, not end the tests.
    void (*old_pipe)(int) = signal(SIGPIPE, SIG_IGN);
    options.feed(pid, feed_fds[1]);
    close(feed_fds[1]);
    signal(SIGPIPE, old_pipe);
  }
  if (master >= 0 && !options.stdin_data.empty()) {
    ssize_t n = write(master, options.stdin_data.data(), options.stdin_data.size());
    (void)n;
  }
  std::string terminal_err;
  if (err_master >= 0) {
    // Drained while the child runs: a full terminal would stop it. The read
    // fails once every copy of the terminal is closed.
    close(err_slave);
    char buf[4096];
    ssize_t n;
    while ((n = read(err_master, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) terminal_err.append(buf, static_cast<size_t>(n));
    close(err_master);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (master >= 0) close(master);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (options.at_terminal) {
    result.out = terminal_err;
  } else {
    result.out = ReadFileBytes(out_path);
    result.err = err_master >= 0 ? terminal_err : ReadFileBytes(err_path);
  }
  for (const auto& entry : std::filesystem::directory_iterator(tmp))
    result.temp_left.push_back(entry.path().filename().string());
  return result;
}

void FeedThenSignal(pid_t pid, int fd, int sig) {
  std::string text;
  while (text.size() < 300000) text += "a line of text that zebo reads slowly\n";
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  usleep(100000);
  kill(pid, sig);
}

RunResult RunZebo(const std::vector<std::string>& args, const RunOptions& options) {
  return RunProgram(ZEBO_BIN, args, options);
}

std::string ToolPath(const std::string& name) {
  for (const char* dir : {"/usr/local/bin/", "/usr/bin/", "/bin/"})
    if (FileExists(dir + name)) return dir + name;
  return name;
}

std::string Utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
  }
  if (cp >= 0x80) s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

std::string Latin1ToUtf8(const std::string& latin1) {
  std::string out;
  for (unsigned char c : latin1) out += Utf8Of(c);
  return out;
}
