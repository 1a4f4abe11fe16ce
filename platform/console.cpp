// The console: messages, the propeller, the settings summary and the paged
// help and font screens. Console text is code page 437.
#include <cstdarg>
#include <cstring>

#include "platform.h"
#include "texts.h"

const char ArrowR[] = "\xCD\x10";
const char ArrowL[] = "\x11\xCD";
const char SLine[] =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
const char BuildLabel[] = "POSIX  Mode";

void ConsoleInit() {}

void Say(const char* format, ...) {
  if (Cfg.bNoDisplay) return;
  va_list ap;
  va_start(ap, format);
  vfprintf(Out.Display, format, ap);
  va_end(ap);
}

void SayErr(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vfprintf(stderr, format, ap);
  va_end(ap);
}

void SpinProp() {
  static const char* const Propellor[4] = {"\\\b", "|\b", "/\b", "\xC4\b"};
  if (++Out.PropCountGo <= 8) return;
  Out.PropCountGo = 0;
  if (++Out.PropCount > 3) Out.PropCount = 0;
  if (!Cfg.bNoDisplay) fputs(Propellor[Out.PropCount], Out.Display);
}

void ShowScreen() {}

int DoMore() {
  fputs("--More-- (q = Quit)", stderr);
  int c = ReadKeyNoEcho();
  fputs("\r                   \r", stderr);
  return c != EOF && (c | 32) == 'q';
}

void ShowUsage() {
  printf("\n%s %s\t\t\n", Out.VerString, BuildLabel);
  int count = 2;
  for (const char* const* line = HelpMessage; *line; ++line) {
    printf("%s\n", *line);
    if (Out.Stdout_Tty && count > Out.Rows - 2) {
      if (DoMore()) break;
      count = 0;
    }
    ++count;
  }
  MyExit(1, 0);
}

void ListFonts() {
  int count = 0;
  for (const FontEntry& f : FontList) {
    if (count == 0) printf("\nFontCode\tFont\n--------\t----\n\n");
    printf("%s\t\t%s\n", f.FontIndex, f.FontName);
    ++count;
    if (Out.Stdout_Tty && count > Out.Rows - 5) {
      if (DoMore()) break;
      count = 0;
    }
  }
  MyExit(1, 0);
}
