// The console: how messages reach the terminal, the propeller, the settings
// summary and the paged help and font screens. Console text is code page
// 437; on the standard streams it is written in the locale's character set:
// the same glyphs in UTF-8, ASCII look-alikes in any other.
#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform.h"
#include "texts.h"
#include "unicode.h"

#define ZEBO_BUILD_LABEL "POSIX  Mode"
#define D5 "\xCD\xCD\xCD\xCD\xCD"  // five double bars
#define D10 D5 D5

const char ArrowR[] = "\xCD\x10";
const char ArrowL[] = "\x11\xCD";
const char SLine[] =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
const char BuildLabel[] = ZEBO_BUILD_LABEL;

// The title: ZEBO in block letters of double lines, a diamond, the words,
// and a framed version number at the right. A format: "%-7s" takes the
// version. Each row is 79 columns once the version is filled in.
#define FLASH_TEXT                                                                        \
  " \xCD\xCD\xCD\xBB \xC9\xCD\xCD\xCD \xCB\xCD\xCD\xBB \xC9\xCD\xCD\xBB"                   \
  "                                                 "                                     \
  "\xC9" D5 "\xCD\xCD\xCD\xBB\n"                                                          \
  " \xC9\xCD\xCD\xBC \xCC\xCD\xCD  \xCC\xCD\xCD\xB9 \xBA  \xBA"                            \
  "   \x04   T E X T   T O   P O S T S C R I P T       "                                  \
  "\xBAV%-7s\xBA\n"                                                                       \
  " \xC8\xCD\xCD\xCD \xC8\xCD\xCD\xCD \xCA\xCD\xCD\xBC \xC8\xCD\xCD\xBC"                   \
  "                                                 "                                     \
  "\xC8" D5 "\xCD\xCD\xCD\xBC\n"
const char Flash[] = FLASH_TEXT;
static_assert(sizeof Flash - 1 == 3 * 80 - 3, "three rows of 79 columns with \"V%-7s\" filled");

const char FirstPart[] = D10 D10 D10 "\xCD\xCD";
const char TopJoin[] = "\xCB";
const char LastPartT[] = D10 D10 D10 D10 D5 "\xCD\xCD";
const char BotJoin[] = "\xCA";
const char LastPartB[] = D10 D10 D10 "\xCD\xCD\xCD" "\xB5" ZEBO_BUILD_LABEL "\xC6" "\xCD";
static_assert(sizeof BuildLabel - 1 == 11, "the build label fills 11 columns");
static_assert(sizeof FirstPart - 1 == 32 && sizeof LastPartT - 1 == 47, "80-column top border");
static_assert(sizeof LastPartB - 1 == 47, "80-column bottom border");
const char Bar[] = "\xBA\x10";
const char MoreString[] = "--More-- (q = Quit)";
const char BlankMore[] = "\r                   \r";
const char* const Propellor[4] = {"\\\b", "|\b", "/\b", "\xC4\b"};

namespace {

// The state of a standard stream; other streams (files, memory) get the
// bytes unchanged.
ConsoleStream* StateOf(FILE* fp) {
  if (fp == stdout) return &Plat.ConOut;
  if (fp == stderr) return &Plat.ConErr;
  return nullptr;
}

// Writes n bytes to fp. `cp437` says the bytes are console text; otherwise
// they are text of the host system, such as a file name already found to be
// UTF-8, which a UTF-8 stream takes as it is and any other gets as one "?"
// per character. On a terminal wider than 80 columns a row is ended where
// the 80-column console would wrap. Returns whether the text held a line
// feed or carriage return.
bool Emit(FILE* fp, const char* s, size_t n, bool cp437) {
  bool eol = memchr(s, '\n', n) || memchr(s, '\r', n);
  ConsoleStream* st = StateOf(fp);
  if (!st) {
    fwrite(s, 1, n, fp);
    return eol;
  }
  bool wrap = st->bTty && st->Width > 80;
  char out[512];
  size_t len = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (len > sizeof out - 8) {
      fwrite(out, 1, len, fp);
      len = 0;
    }
    // What the byte becomes, and whether it starts a character on the row.
    size_t start = len;
    bool shows;
    if (cp437) {
      if (st->bUtf8)
        len += Cp437Glyph(c, out + len);
      else
        out[len++] = Cp437Ascii(c);
      shows = true;
    } else {
      shows = (c & 0xC0) != 0x80;
      if (st->bUtf8 || c < 0x80)
        out[len++] = static_cast<char>(c);
      else if (shows)
        out[len++] = '?';
    }
    if (!wrap || len == start) continue;
    if (c == '\n' || c == '\r') {
      st->Col = 0;
      st->bWrapPending = 0;
    } else if (c == '\b') {
      st->bWrapPending = 0;
      if (st->Col > 0) --st->Col;
    } else if (c != '\a' && shows) {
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
  fwrite(out, 1, len, fp);
  return eol;
}

// Whether s is valid UTF-8 holding at least one character beyond ASCII: then
// it came from the host system (a file name, an argument) and is shown as it
// is. The console texts of code page 437 never are.
bool IsHostUtf8(const char* s, size_t n) {
  bool wide = false;
  for (size_t i = 0; i < n;) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    if (!more || i + more >= n) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    unsigned second = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
        (c == 0xF4 && second > 0x8F))
      return false;  // overlong forms, surrogates, beyond U+10FFFF
    wide = true;
    i += more + 1;
  }
  return wide;
}

// One conversion of a printf format, parsed.
struct Conversion {
  std::string flags, width, prec;  // as written, without the '%', '.' and length
  bool starWidth = false, starPrec = false, hasPrec = false;
  char length[3] = "";
  char conv = 0;
};

// Parses the conversion at p (just past its '%'); returns the character after
// it, or nullptr when the conversion is one the console does not use.
const char* ParseConversion(const char* p, Conversion& sp) {
  while (*p && strchr("-+ #0", *p)) sp.flags += *p++;
  if (*p == '*') {
    sp.starWidth = true;
    ++p;
  } else {
    while (isdigit(static_cast<unsigned char>(*p))) sp.width += *p++;
  }
  if (*p == '.') {
    sp.hasPrec = true;
    ++p;
    if (*p == '*') {
      sp.starPrec = true;
      ++p;
    } else {
      while (isdigit(static_cast<unsigned char>(*p))) sp.prec += *p++;
    }
  }
  size_t l = 0;
  while (*p && strchr("hlzjtL", *p) && l < 2) sp.length[l++] = *p++;
  sp.length[l] = '\0';
  sp.conv = *p;
  if (!sp.conv || !strchr("diuoxXcspeEfFgGaA", sp.conv)) return nullptr;
  if ((sp.conv == 'c' || sp.conv == 's') && l) return nullptr;  // wide characters
  return p + 1;
}

bool FormatSupported(const char* f) {
  for (const char* p = f; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    Conversion sp;
    const char* next = ParseConversion(p + 1, sp);
    if (!next) return false;
    p = next - 1;
  }
  return true;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// Formats one parsed conversion with its argument into piece.
void FormatOne(const Conversion& sp, va_list& ap, std::string& piece) {
  std::string f = "%" + sp.flags;
  f += sp.starWidth ? std::to_string(va_arg(ap, int)) : sp.width;
  if (sp.hasPrec) {
    int prec = sp.starPrec ? va_arg(ap, int) : 0;
    if (!sp.starPrec)
      f += "." + sp.prec;
    else if (prec >= 0)
      f += "." + std::to_string(prec);
  }
  f += sp.length;
  f += sp.conv;
  std::string len = sp.length;
  char buf[512];
  int n = 0;
  switch (sp.conv) {
    case 'd':
    case 'i':
      if (len == "l") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, long));
      else if (len == "ll") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, long long));
      else if (len == "z" || len == "t") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, ptrdiff_t));
      else if (len == "j") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, intmax_t));
      else n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, int));
      break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (len == "l") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, unsigned long));
      else if (len == "ll") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, unsigned long long));
      else if (len == "z" || len == "t") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, size_t));
      else if (len == "j") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, uintmax_t));
      else n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, unsigned));
      break;
    case 'c':
      n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, int));
      break;
    case 'p':
      n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, void*));
      break;
    case 's': {
      const char* s = va_arg(ap, const char*);
      n = snprintf(nullptr, 0, f.c_str(), s);
      if (n > 0) {
        piece.resize(static_cast<size_t>(n) + 1);
        snprintf(&piece[0], piece.size(), f.c_str(), s);
        piece.resize(static_cast<size_t>(n));
      } else {
        piece.clear();
      }
      return;
    }
    default:
      if (len == "L") n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, long double));
      else n = snprintf(buf, sizeof buf, f.c_str(), va_arg(ap, double));
      break;
  }
  if (n < 0) n = 0;
  piece.assign(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}
#pragma GCC diagnostic pop

std::string FormatBuf, Piece;

// Formats to fp through Emit. On a standard stream the format and the
// arguments are written piece by piece, so that host text among the
// arguments is not taken for code page 437.
__attribute__((format(printf, 2, 0))) bool FormatOut(FILE* fp, const char* format, va_list ap) {
  ConsoleStream* st = StateOf(fp);
  if (!st || !FormatSupported(format)) {
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(&FormatBuf[0], FormatBuf.size(), format, ap);
    if (n < 0) {
      va_end(again);
      return false;
    }
    if (static_cast<size_t>(n) >= FormatBuf.size()) {
      FormatBuf.resize(static_cast<size_t>(n) + 1);
      vsnprintf(&FormatBuf[0], FormatBuf.size(), format, again);
    }
    va_end(again);
    return Emit(fp, FormatBuf.data(), static_cast<size_t>(n), true);
  }
  bool eol = false;
  va_list args;
  va_copy(args, ap);
  const char* run = format;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      ++p;
      continue;
    }
    eol |= Emit(fp, run, static_cast<size_t>(p - run), true);
    if (p[1] == '%') {
      eol |= Emit(fp, "%", 1, true);
      p += 2;
    } else {
      Conversion sp;
      p = ParseConversion(p + 1, sp);
      FormatOne(sp, args, Piece);
      bool host = sp.conv == 's' && IsHostUtf8(Piece.data(), Piece.size());
      eol |= Emit(fp, Piece.data(), Piece.size(), !host);
    }
    run = p;
  }
  eol |= Emit(fp, run, strlen(run), true);
  va_end(args);
  return eol;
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

void ConsoleInit() {
  bool utf8 = LocaleIsUtf8();
  SetUpStream(Plat.ConOut, STDOUT_FILENO, utf8);
  SetUpStream(Plat.ConErr, STDERR_FILENO, utf8);
  ConsoleStream* display = StateOf(Out.Display);
  Plat.bLog = display && !display->bTty;
  if (FormatBuf.size() < 1024) FormatBuf.resize(1024);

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

namespace {

__attribute__((format(printf, 1, 0))) void SayList(const char* format, va_list ap) {
  if (FormatOut(Out.Display, format, ap)) fflush(Out.Display);
}

}  // namespace

void Say(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  SayList(format, ap);
  va_end(ap);
}

void SayInfo(const char* format, ...) {
  if (Cfg.bNoDisplay) return;
  va_list ap;
  va_start(ap, format);
  SayList(format, ap);
  va_end(ap);
}

void SayErr(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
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
  Emit(Out.Display, Propellor[Out.PropCount], 2, true);
  ConsoleStream* st = StateOf(Out.Display);
  if (st && st->bTty) {
    long now = NowMs();
    if (now - LastSpinFlush >= SpinFlushMs) {
      LastSpinFlush = now;
      fflush(Out.Display);
    }
  }
}

void ShowScreen() {
  const Settings& c = Cfg;
  Say(FLASH_TEXT, ZEBO_VERSION);
  Say("%s%s%s", FirstPart, TopJoin, LastPartT);
  Say(" Page Size/Orientation/Mode.\t%s %s, %s%s%s.\n", Bar, c.PInfo.PaperName,
      c.bLandscape ? "Landscape" : "Portrait", c.bDuplex ? ", Duplex" : "", c.bTumble ? "/Tumble" : "");
  Say(" Page Style.................\t%s %c Column, %d-Up.\n", Bar, c.bTwoCol ? '2' : '1', c.PagesUp);
  Say(" Page Order/Feed/Boxing.....\t%s %s, %s, %sBoxed.\n", Bar, c.bPrintInv ? "Reverse" : "Normal",
      c.bManualFeed || c.bManualFeedPage1 ? "Manual\a" : "Continuous", c.bBoxPage ? "" : "Non-");
  Say(" Banner style...............\t%s ", Bar);
  if (!c.bBannerOn)
    Say("No banner.\n");
  else if (c.bGaudyMode)
    Say("!!GAUDY!!%s\n", c.bGaudy1 ? " on the first page only." : "");
  else
    Say("Normal text.\n");
  Say(" Font details...............\t%s %s, %u.%u point%s.\n", Bar, c.Font[1], c.FontSizeBy10 / 10u,
      c.FontSizeBy10 % 10u, c.bManMode ? ", man page mode" : c.bMailMode ? ", mail mode" : "");
  if (c.bUtf8Input) Say(" Input character set........\t%s UTF-8.\n", Bar);
  // The usable line length: the 16-bit difference, as the counters wrap.
  uint16_t chars = c.bLineNumbers ? static_cast<uint16_t>(c.MaxLineLength - c.LineNumberWidth - 1)
                                  : c.MaxLineLength;
  Say(" Line print mode >%u chars..\t%s %s%s.\n", chars, Bar, c.bWrapLine ? "Wrapped" : "Truncated",
      c.bShade ? ", with background shading" : "");
  if (c.Copies > 1) Say(" Number of copies...........\t%s %d.\n", Bar, c.Copies);
  if (c.bSpaceTabs) Say(" Tabstops every.............\t%s %u columns.\n", Bar, c.TabSpace);
  if (c.bBackText) Say(" Background text............\t%s \"%s\"\n", Bar, c.BackText.c_str());
  if (c.bLineNumbers) Say(" Lines will be numbered to..\t%s %u Digits.\n", Bar, c.LineNumberWidth);
  if (c.bTray) {
    Say(" Paper Tray(s)..............\t%s Start: %s\n", Bar, c.PaperTray1);
    if (c.TraySwPage != 0)
      Say(" Paper Tray(s)..............\t%s  Then: %s after %d page(s).\n", Bar, c.PaperTray2,
          c.TraySwPage);
  }
  if (c.bManMargin)
    Say(" Paper Margins..............\t%s L = %u  R = %u  T = %u  B = %u  (points)\n", Bar,
        c.PInfo.Left / 20u, c.PInfo.Right / 20u, c.PInfo.Top / 20u, c.PInfo.Bot / 20u);
  if (c.LinesPerPage != 65535) Say(" Number of lines per page...\t%s %u.\n", Bar, c.LinesPerPage);
  if (c.bPrint2nd) Say(" Print every other page mode\t%s %s Pages.\n", Bar, c.EvenOrOdd ? "Odd" : "Even");
  if (c.bSwap) Say(" Swap margins on............\t%s %s pages.\n", Bar, c.SwapEO ? "Odd" : "Even");
  if (c.bRanging)
    for (const pr* r = c.Range_1; r; r = r->NextRange)
      Say(" Print page ranges..........\t%s %5u - %-5u\t%s\n", Bar, r->StartPage, r->EndPage,
          r->NextRange ? "AND" : "");
  Say(" Output PostScript filename.\t%s %s\n", Bar, c.OName);
  Say("%s%s%s", FirstPart, BotJoin, LastPartB);
  fflush(Out.Display);
}

int DoMore() {
  fflush(stdout);  // the page comes before the prompt below it
  ConsolePrintf(stderr, "%s", MoreString);
  int c = ReadKeyNoEcho();
  ConsolePrintf(stderr, "%s", BlankMore);
  fflush(stderr);
  // No key can come any more (the terminal is gone): stop the listing.
  return c == EOF || (c | 32) == 'q';
}

void ShowUsage(uint16_t level) {
  ConsolePrintf(stdout, "\n%s %s\t\t", Out.VerString, BuildLabel);
  ConsolePrintf(stdout, "\n");
  int count = 2;
  for (const char* const* line = HelpMessage; *line; ++line) {
    ConsolePrintf(stdout, "%s\n", *line);
    if (Out.Stdout_Tty && count > Out.Rows - 2) {
      if (DoMore()) break;
      count = 0;
    }
    ++count;
  }
  fflush(stdout);
  MyExit(level, 0);
}

void ShowVersion() {
  ConsolePrintf(stdout, "zebo %s\n", ZEBO_VERSION);
  if (!kHaveSystemFonts) ConsolePrintf(stdout, "%s\n", SystemFontsVersion());
  fflush(stdout);
  MyExit(0, 0);
}

void ListFonts() {
  int count = 0;
  for (const FontEntry& f : FontList) {
    if (count == 0) ConsolePrintf(stdout, "\nFontCode\tFont\n--------\t----\n\n");
    ConsolePrintf(stdout, "%s\t\t%s\n", f.FontIndex, f.FontName);
    ++count;
    if (Out.Stdout_Tty && count > Out.Rows - 5) {
      if (DoMore()) break;
      count = 0;
    }
  }
  fflush(stdout);
  MyExit(1, 0);
}
