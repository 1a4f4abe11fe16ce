// The console: how messages reach the terminal, and the propeller. Console
// text is code page 437; on the standard streams it is written in the
// locale's character set: the same glyphs in UTF-8, ASCII look-alikes in any
// other. The console texts are translated once, when the streams are set up;
// what a message brings from the host is shown byte by byte (Show).
#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>

#include "platform.h"

namespace {

constexpr char ArrowR437[] = "\xCD\x10";
constexpr char ArrowL437[] = "\x11\xCD";
constexpr char SLine437[] =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
static_assert(sizeof SLine437 - 1 == 80, "one console row");

// The propeller's states: backslash, vertical bar, slash and horizontal
// line, each followed by a backspace that puts the cursor back on it.
constexpr const char* Propellor437[4] = {"\\\b", "|\b", "/\b", "\xC4\b"};
const char* Propellor[4] = {Propellor437[0], Propellor437[1], Propellor437[2], Propellor437[3]};

// The console texts and their translations, made by ConsoleInit.
struct Translated {
  const char* cp437;
  const char** shown;
  std::string text;
};
Translated Texts[] = {
    {ArrowR437, &ArrowR, {}},         {ArrowL437, &ArrowL, {}},
    {SLine437, &SLine, {}},           {Propellor437[0], &Propellor[0], {}},
    {Propellor437[1], &Propellor[1], {}}, {Propellor437[2], &Propellor[2], {}},
    {Propellor437[3], &Propellor[3], {}},
};

// The state of a standard stream; other streams (files, memory) get the
// bytes unchanged.
ConsoleStream* StateOf(FILE* fp) {
  if (fp == stdout) return &Plat.ConOut;
  if (fp == stderr) return &Plat.ConErr;
  return nullptr;
}

// Keeps the position on a row of a terminal wider than 80 columns, for the
// character `c` just put in out[start, len): when column 80 is full, the
// next character that shows begins a new row.
void TrackColumn(ConsoleStream* st, unsigned char c, char* out, size_t start, size_t& len) {
  if (c == '\n' || c == '\r') {
    st->Col = 0;
    st->bWrapPending = 0;
  } else if (c == '\b') {
    st->bWrapPending = 0;
    if (st->Col > 0) --st->Col;
  } else if (c != '\a') {
    if (st->bWrapPending) {
      // The row break goes before the character just translated.
      memmove(out + start + 1, out + start, len - start);
      out[start] = '\n';
      ++len;
      st->Col = 0;
      st->bWrapPending = 0;
    }
    st->Col = c == '\t' ? static_cast<uint16_t>((st->Col | 7) + 1) : st->Col + 1;
    if (st->Col >= 80) {
      st->Col = 80;
      st->bWrapPending = 1;
    }
  }
}

// Writes n bytes of console text to fp. On a standard stream a valid UTF-8
// sequence (host text: a file name, an argument, or a console text that is
// translated already) is kept on a UTF-8 console and becomes one "?" on any
// other; any other byte is the code page 437 glyph it stands for, in UTF-8
// or as its ASCII look-alike. On a terminal wider than 80 columns a row is
// ended where the 80-column console would wrap. Returns whether the text
// held a line feed or carriage return.
bool Show(FILE* fp, const char* s, size_t n) {
  bool eol = memchr(s, '\n', n) || memchr(s, '\r', n);
  ConsoleStream* st = StateOf(fp);
  if (!st) {
    fwrite(s, 1, n, fp);
    return eol;
  }
  const bool wrap = st->bTty && st->Width > 80;
  const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
  char out[512];
  size_t len = 0;
  for (size_t i = 0, used; i < n; i += used) {
    if (len > sizeof out - 8) {
      fwrite(out, 1, len, fp);
      len = 0;
    }
    const unsigned char c = u[i];
    const size_t start = len;
    used = 1;
    if (c >= 0x80 && Utf8Decode(u + i, n - i, &used) >= 0) {
      if (st->bUtf8) {
        memcpy(out + len, s + i, used);
        len += used;
      } else {
        out[len++] = '?';
      }
    } else if (st->bUtf8) {
      len += Cp437Glyph(c, out + len);
    } else {
      out[len++] = Cp437Ascii(c);
    }
    if (wrap) TrackColumn(st, c, out, start, len);
  }
  fwrite(out, 1, len, fp);
  return eol;
}

std::string FormatBuf;

// A CUPS filter's messages: Say's, held until the run's end says whether
// they are errors or warnings, and SayInfo's line not yet ended.
std::string CupsHeld, CupsInfo;

// Formats to fp through Show.
__attribute__((format(printf, 2, 0))) bool FormatOut(FILE* fp, const char* format, va_list ap) {
  if (FormatBuf.size() < 1024) FormatBuf.resize(1024);
  va_list again;
  va_copy(again, ap);
  int n = vsnprintf(&FormatBuf[0], FormatBuf.size(), format, ap);
  if (n >= 0 && static_cast<size_t>(n) >= FormatBuf.size()) {
    FormatBuf.resize(static_cast<size_t>(n) + 1);
    vsnprintf(&FormatBuf[0], FormatBuf.size(), format, again);
  }
  va_end(again);
  return n >= 0 && Show(fp, FormatBuf.data(), static_cast<size_t>(n));
}

// When Display is a terminal, the propeller is shown at most this often;
// otherwise its bytes wait in the buffer for the next message line.
constexpr long SpinFlushMs = 100;
long LastSpinFlush = 0;

long NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SetUpStream(ConsoleStream& st, int fd, bool utf8) {
  st = ConsoleStream();
  st.bTty = isatty(fd) ? 1 : 0;
  st.bUtf8 = utf8;
  struct winsize ws;
  if (st.bTty && ioctl(fd, TIOCGWINSZ, &ws) == 0) st.Width = ws.ws_col;
}

}  // namespace

const char* ArrowR = ArrowR437;
const char* ArrowL = ArrowL437;
const char* SLine = SLine437;

bool LocaleIsUtf8() {
  std::string saved = setlocale(LC_ALL, nullptr);
  if (!setlocale(LC_ALL, "")) setlocale(LC_CTYPE, "");
  const char* set = nl_langinfo(CODESET);
  bool utf8 = set && (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "UTF8") == 0);
  // Only the console needs the locale; the document's numbers and letters
  // stay those of the C locale.
  setlocale(LC_ALL, saved.c_str());
  return utf8;
}

std::string ConsoleText(const char* cp437) {
  if (!Plat.bTranslate) return cp437;
  std::string text;
  char glyph[4];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cp437); *p; ++p) {
    if (Plat.ConOut.bUtf8)
      text.append(glyph, Cp437Glyph(*p, glyph));
    else
      text += Cp437Ascii(*p);
  }
  return text;
}

void ConsoleInit() {
  bool utf8 = LocaleIsUtf8();
  SetUpStream(Plat.ConOut, STDOUT_FILENO, utf8);
  SetUpStream(Plat.ConErr, STDERR_FILENO, utf8);
  ConsoleStream* display = StateOf(Out.Display);
  Plat.bLog = display && !display->bTty;
  Plat.bTranslate = 1;
  for (Translated& t : Texts) {
    t.text = ConsoleText(t.cp437);
    *t.shown = t.text.c_str();
  }

  // Standard error is unbuffered and standard output at a terminal writes
  // every line: the propeller and the progress lines would each cost a
  // system call. Display gets a buffer; Say flushes at the end of a line.
  static char OutBuf[8192], ErrBuf[8192];
  static bool OutSet = false, ErrSet = false;
  if (Out.Display == stdout && !OutSet) {
    fflush(stdout);
    setvbuf(stdout, OutBuf, _IOFBF, sizeof OutBuf);
    OutSet = true;
  } else if (Out.Display == stderr && !ErrSet) {
    fflush(stderr);
    setvbuf(stderr, ErrBuf, _IOFBF, sizeof ErrBuf);
    ErrSet = true;
  }
}

void ResetConsole() {
  for (Translated& t : Texts) *t.shown = t.cp437;
  CupsHeld.clear();
  CupsInfo.clear();
}

namespace {

__attribute__((format(printf, 1, 0))) void SayList(const char* format, va_list ap) {
  if (FormatOut(Out.Display, format, ap)) fflush(Out.Display);
}

// Writes the lines of text with the prefix, one log line each, blank ones
// left out. A last line without its end waits for more, unless `all`.
void CupsLines(std::string& text, const char* prefix, bool all) {
  size_t start = 0;
  for (;;) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      if (!all) break;
      end = text.size();
    }
    if (text.find_first_not_of(" \t", start) < end) {
      Show(stderr, prefix, strlen(prefix));
      Show(stderr, text.data() + start, end - start);
      Show(stderr, "\n", 1);
    }
    start = end + 1;
    if (start >= text.size()) break;
  }
  text.erase(0, start < text.size() ? start : text.size());
  fflush(stderr);
}

__attribute__((format(printf, 2, 0))) void Hold(std::string& text, const char* format, va_list ap) {
  va_list again;
  va_copy(again, ap);
  int n = vsnprintf(nullptr, 0, format, ap);
  if (n > 0) {
    size_t at = text.size();
    text.resize(at + static_cast<size_t>(n) + 1);
    vsnprintf(&text[at], static_cast<size_t>(n) + 1, format, again);
    text.resize(at + static_cast<size_t>(n));
  }
  va_end(again);
}

}  // namespace

void SettleMessages(bool failed) {
  CupsLines(CupsInfo, "INFO: ", true);
  CupsLines(CupsHeld, failed ? "ERROR: " : "WARNING: ", true);
}

void Say(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  if (Out.bCupsFilter) {
    Hold(CupsHeld, format, ap);
  } else if (Cfg.bNoDisplay && Out.Display == stdout) {
    // Total quiet leaves only errors and warnings: on standard error, even
    // where the messages of a terminal would go to standard output.
    if (FormatOut(stderr, format, ap)) fflush(stderr);
  } else {
    SayList(format, ap);
  }
  va_end(ap);
}

void SayInfo(const char* format, ...) {
  if (Cfg.bNoDisplay) return;
  va_list ap;
  va_start(ap, format);
  if (Out.bCupsFilter) {
    Hold(CupsInfo, format, ap);
    CupsLines(CupsInfo, "INFO: ", false);
  } else {
    SayList(format, ap);
  }
  va_end(ap);
}

void SayErr(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  if (Out.bCupsFilter) {
    Hold(CupsHeld, format, ap);
    va_end(ap);
    return;
  }
  bool eol = FormatOut(stderr, format, ap);
  va_end(ap);
  if (eol) fflush(stderr);
}

void ConsolePrintf(FILE* fp, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  FormatOut(fp, format, ap);
  va_end(ap);
}

void SpinProp() {
  if (++Out.PropCountGo <= 8) return;
  Out.PropCountGo = 0;
  if (++Out.PropCount > 3) Out.PropCount = 0;
  // A log gets no propeller: backspaces are for a terminal.
  if (Cfg.bNoDisplay || Plat.bLog) return;
  const char* turn = Propellor[Out.PropCount];
  Show(Out.Display, turn, strlen(turn));
  ConsoleStream* st = StateOf(Out.Display);
  if (st && st->bTty) {
    long now = NowMs();
    if (now - LastSpinFlush >= SpinFlushMs) {
      LastSpinFlush = now;
      fflush(Out.Display);
    }
  }
}
