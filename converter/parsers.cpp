// Option value parsers, the paper table's users, and the refusal of an
// argument. Parsers never print: they return 0 (a number) or an error code
// and leave the refusal to the option dispatch.
#include <cstdio>
#include <cstring>

#include "platform.h"
#include "texts.h"
#include "zebo.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The digit run starting at `s`, as a 16-bit value: the whole run counts,
// however long, and wraps as the 16-bit conversion does.
uint16_t DigitRun(const char* s, const char** end) {
  uint16_t n = 0;
  while (IsNum(static_cast<unsigned char>(*s))) n = static_cast<uint16_t>(n * 10 + (*s++ - '0'));
  if (end) *end = s;
  return n;
}

// The standard decimal conversion taken to 16 bits: leading white space,
// one optional sign, then the digits up to the first other character.
uint16_t Decimal(const char* s) {
  while (IsBlank(*s)) ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  uint16_t n = DigitRun(s, nullptr);
  return negative ? static_cast<uint16_t>(-n) : n;
}

const PaperRow* FindPaper(const char* code, size_t len) {
  for (const PaperRow& row : PaperStats)
    if (strlen(row.shortname) == len && memcmp(row.shortname, code, len) == 0) return &row;
  return nullptr;
}

}  // namespace

void BadArg(const char* argum) {
  Say("%sInvalid argument %s \"%s\"\n", Out.VerString, ArrowR, argum);
  MyExit(1, 1);
}

uint16_t GetNum(const char* argument, size_t offset) { return Decimal(argument + offset); }

uint16_t GetLastNum(const char* given) {
  const char* blank = strrchr(given, ' ');
  return Decimal(blank ? blank + 1 : given);
}

uint16_t IsNum(int ch) { return ch >= '0' && ch <= '9'; }

uint16_t ParseSize(const char* strnum) {
  const char* rest;
  uint16_t size = static_cast<uint16_t>(DigitRun(strnum, &rest) * 10);
  if (size == 0) return 0;
  if (rest[0] == '.' && IsNum(static_cast<unsigned char>(rest[1])))
    size = static_cast<uint16_t>(size + (rest[1] - '0'));
  return size;
}

int ParseShade(const char* argum) {
  const char* p = argum;
  while (*p) {
    char item = static_cast<char>(*p | 0x20);
    if (item != 's' && item != 'l') return -1;
    uint16_t n = DigitRun(p + 1, &p);
    if (item == 's') {
      Cfg.Shade = n;
      if (n == 0 || n > 99) return -1;
    } else {
      Cfg.ShadeLines = n;
      if (n == 0 || n > 5) return -1;
    }
  }
  return 0;
}

int ParseRanges(const char* spt) {
  uint16_t start = 0, end = 0;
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
      end = 65535;
      Cfg.HighPage = 65535;
      ++p;
    } else if (c == '-') {
      if (start == 0) start = 1;
      ++p;
    } else {
      if (!IsNum(static_cast<unsigned char>(c))) return 1;
      uint16_t page = DigitRun(p, &p);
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
  Cfg.TraySwPage = GetNum(page, 0);
  if (Cfg.TraySwPage == 0) return 1;
  if (fields < 3) return 0;

  if (!Cfg.bTrayName) {
    if (len[2] == 0 || field[2][0] < '0' || field[2][0] > '2') return 1;
    char tray[3] = {};
    memcpy(tray, field[2], len[2]);
    Cfg.Tray2 = GetNum(tray, 0);
    snprintf(Cfg.PaperTray2, sizeof Cfg.PaperTray2, "%u", Cfg.Tray2);
  } else {
    const PaperRow* row = FindPaper(field[2], len[2]);
    if (!row) return 1;
    snprintf(Cfg.PaperTray2, sizeof Cfg.PaperTray2, "%s", row->trayname);
  }
  return 0;
}
