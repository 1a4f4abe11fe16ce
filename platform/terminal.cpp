// Terminal services: the console's height and one key without echo.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform.h"

uint16_t ConsoleRows() {
  struct winsize ws;
  for (int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO})
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) return ws.ws_row;
  return 25;
}

int ReadKeyNoEcho() {
  fflush(stdout);
  fflush(stderr);
  struct termios saved, raw;
  bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (tty) {
    raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  unsigned char c;
  ssize_t n = read(STDIN_FILENO, &c, 1);
  if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return n == 1 ? c : EOF;
}
