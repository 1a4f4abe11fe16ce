// Terminal services: the console's height and one key without echo.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform.h"

uint16_t ConsoleRows() {
  struct winsize ws;
  for (int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO})
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) return ws.ws_row;
  return 25;
}

namespace {

// The terminal while a key is awaited, and how to put it back when a signal
// ends the program meanwhile: echo must not stay off in the user's shell.
int KeyFd = -1;
struct termios Saved;
constexpr int EndSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr size_t EndSignalCount = sizeof EndSignals / sizeof EndSignals[0];
struct sigaction OldActions[EndSignalCount];

void RestoreAndRaise(int sig) {
  tcsetattr(KeyFd, TCSANOW, &Saved);
  for (size_t i = 0; i < EndSignalCount; ++i)
    if (EndSignals[i] == sig) sigaction(sig, &OldActions[i], nullptr);
  raise(sig);  // delivered with the old action once this handler returns
}

}  // namespace

int ReadKeyNoEcho() {
  if (Out.Display) fflush(Out.Display);
  fflush(stdout);
  fflush(stderr);
  // The key comes from the terminal, like a keyboard read, even when
  // standard input is redirected; standard input only without one.
  int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  bool own = fd >= 0;
  if (!own) fd = STDIN_FILENO;

  struct termios raw;
  bool tty = tcgetattr(fd, &Saved) == 0;
  if (tty) {
    KeyFd = fd;
    struct sigaction sa = {};
    sa.sa_handler = RestoreAndRaise;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < EndSignalCount; ++i) {
      sigaction(EndSignals[i], nullptr, &OldActions[i]);
      if (OldActions[i].sa_handler != SIG_IGN) sigaction(EndSignals[i], &sa, nullptr);
    }
    raw = Saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
  }
  // A key such as an arrow sends several bytes at once; read them together
  // so that one key press answers one prompt. Elsewhere take one byte only.
  unsigned char keys[16];
  ssize_t n;
  do {
    n = read(fd, keys, tty ? sizeof keys : 1);
  } while (n < 0 && errno == EINTR);
  if (tty) {
    tcsetattr(fd, TCSANOW, &Saved);
    for (size_t i = 0; i < EndSignalCount; ++i) sigaction(EndSignals[i], &OldActions[i], nullptr);
    KeyFd = -1;
  }
  if (own) close(fd);
  return n >= 1 ? keys[0] : EOF;
}
