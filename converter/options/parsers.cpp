// Option value parsers, the paper table's users, and the refusal of an
// argument. The parsers of the option texts (ParseSize and below) never
// print: they return 0 (a number) or an error code and leave the refusal to
// the option's form; the readers of a value that several forms share
// refuse what they cannot take themselves.
#include <cstdio>
#include <cstring>

#include "options.h"
#include "platform.h"
#include "settings_write.h"
#include "texts.h"
#include "zebo.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Every number beyond this is held at it: more than any setting holds
// (page numbers are the widest, 32 bits), so it is refused, never wrapped.
constexpr int64_t TooBig = int64_t(1) << 40;

// The digit run starting at `s`: the whole run counts, however long.
int64_t DigitRun(const char* s, const char** end) {
  int64_t n = 0;
  while (IsNum(static_cast<unsigned char>(*s))) {
    n = n * 10 + (*s++ - '0');
    if (n > TooBig) n = TooBig;
  }
  if (end) *end = s;
  return n;
}

// The standard decimal conversion: leading white space, one optional sign,
// then the digits up to the first other character.
int64_t Decimal(const char* s) {
  while (IsBlank(*s)) ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int64_t n = DigitRun(s, nullptr);
  return negative ? -n : n;
}

}  // namespace

const PaperRow* FindPaper(const char* code, size_t len) {
  for (const PaperRow& row : PaperStats)
    if (strlen(row.shortname) == len && memcmp(row.shortname, code, len) == 0) return &row;
  return nullptr;
}

void BadArg(const char* argum) {
  Say("%sInvalid argument %s \"%s\"\n", Out.VerString, ArrowR, argum);
  MyExit(1, 1);
}

uint16_t NonZero(const char* argum) {
  int64_t n = GetNum(argum, 3);
  if (n <= 0 || n > 65535) BadArg(argum);
  return static_cast<uint16_t>(n);
}

std::string Unquoted(const OptionArg& a, std::string* raw) {
  std::string text;
  for (const char* p = a.value; *p; ++p)
    if (*p != '"') text += *p;
  *raw = text;
  ConvertText(text);
  // The text stands in the document as one string, which a Level 1
  // printer holds only up to its limit; decoded from UTF-8 it is no longer.
  if (text.size() > kMaxString) BadArg(a.argum);
  return text;
}

uint16_t OddOrEven(const OptionArg& a) {
  if (a.folded != 'o' && a.folded != 'e') BadArg(a.argum);
  return a.folded == 'o';
}

int64_t GetNum(const char* argument, size_t offset) { return Decimal(argument + offset); }

uint32_t GetLastNum(const char* given) {
  const char* blank = strrchr(given, ' ');
  int64_t n = Decimal(blank ? blank + 1 : given);
  return n < 0 || n > int64_t(UINT32_MAX) ? 0 : static_cast<uint32_t>(n);
}

uint16_t IsNum(int ch) { return ch >= '0' && ch <= '9'; }

uint16_t ParseSize(const char* strnum) {
  const char* rest;
  int64_t size = DigitRun(strnum, &rest) * 10;
  if (size == 0) return 0;
  if (rest[0] == '.' && IsNum(static_cast<unsigned char>(rest[1]))) size += rest[1] - '0';
  // A size that tenths of a point in 16 bits cannot hold is invalid too.
  return size > 65535 ? 0 : static_cast<uint16_t>(size);
}

int ParseShade(const char* argum) {
  const char* p = argum;
  while (*p) {
    char item = static_cast<char>(*p | 0x20);
    if (item != 's' && item != 'l') return -1;
    int64_t n = DigitRun(p + 1, &p);
    if (item == 's') {
      if (n == 0 || n > 99) return -1;
      Cfg.Shade = static_cast<uint16_t>(n);
    } else {
      if (n == 0 || n > 5) return -1;
      Cfg.ShadeLines = static_cast<uint16_t>(n);
    }
  }
  return 0;
}

int ParseRanges(const char* spt) {
  uint32_t start = 0, end = 0;
  for (const char* p = spt;;) {
    char c = *p;
    if (c == '\0' || c == ',') {
      if (start == 0) return 1;
      if (end == 0) end = start;
      InsertRange(start, end);
      start = end = 0;
      if (c == '\0') return 0;
      ++p;
    } else if (c == '$') {
      if (start == 0) return 1;
      end = LastPage;
      Cfg.HighPage = LastPage;
      ++p;
    } else if (c == '-') {
      if (start == 0) start = 1;
      ++p;
    } else {
      if (!IsNum(static_cast<unsigned char>(c))) return 1;
      int64_t number = DigitRun(p, &p);
      if (number > int64_t(LastPage)) return 1;
      const uint32_t page = static_cast<uint32_t>(number);
      if (page > Cfg.HighPage) Cfg.HighPage = page;
      if (start == 0) {
        // Page 0 starts no range: without this a minus sign after it would
        // turn 0-3 into 1-3.
        if (page == 0) return 1;
        start = page;
      } else {
        end = page;
        if (end < start) return 1;
      }
    }
  }
}

int GetTrays(const char* Arg) {
  Cfg.TraySwPage = 0;
  // The first three comma-separated fields; any further ones are ignored.
  const char* field[3] = {};
  size_t len[3] = {};
  int fields = 0;
  for (const char* p = Arg; fields < 3;) {
    const char* comma = strchr(p, ',');
    field[fields] = p;
    len[fields] = comma ? static_cast<size_t>(comma - p) : strlen(p);
    if (len[fields] > 2) return 1;
    ++fields;
    if (!comma) break;
    p = comma + 1;
  }

  if (len[0] == 1) {
    Cfg.bTrayName = 0;
    if (field[0][0] < '0' || field[0][0] > '2') return 1;
    Cfg.Tray1 = static_cast<uint16_t>(field[0][0] - '0');
    snprintf(Cfg.PaperTray1, sizeof Cfg.PaperTray1, "%u", Cfg.Tray1);
  } else {
    Cfg.bTrayName = 1;
    const PaperRow* row = FindPaper(field[0], len[0]);
    if (!row) return 1;
    snprintf(Cfg.PaperTray1, sizeof Cfg.PaperTray1, "%s", row->trayname);
  }
  if (fields < 2) return 0;

  char page[3] = {};
  memcpy(page, field[1], len[1]);
  const int64_t count = GetNum(page, 0);
  if (count <= 0) return 1;
  Cfg.TraySwPage = static_cast<uint16_t>(count);
  // A switch names the tray it switches to.
  if (fields < 3) return 1;

  if (!Cfg.bTrayName) {
    if (len[2] == 0 || field[2][0] < '0' || field[2][0] > '2') return 1;
    char tray[3] = {};
    memcpy(tray, field[2], len[2]);
    Cfg.Tray2 = static_cast<uint16_t>(GetNum(tray, 0));
    snprintf(Cfg.PaperTray2, sizeof Cfg.PaperTray2, "%u", Cfg.Tray2);
  } else {
    const PaperRow* row = FindPaper(field[2], len[2]);
    if (!row) return 1;
    snprintf(Cfg.PaperTray2, sizeof Cfg.PaperTray2, "%s", row->trayname);
  }
  return 0;
}
