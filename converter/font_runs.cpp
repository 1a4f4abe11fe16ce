// Lines that hold characters of other fonts: each such character is
// stored with its place (font and code) and counted by its columns, and
// the line is written as runs of one font each, shown one after the other.
// Every cell is as wide as the body font's, so the runs keep the columns.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// What the line buffer holds in place of such a character: no letter,
// blank or comma, so that the mail header test never takes it for one.
constexpr char kPlaceholder = 1;

void* Grow(void* p, size_t n) {
  void* q = realloc(p, n);
  if (!q) {
    Say("%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  return q;
}

// The slot and the code of the character at a place, in a text of a role
// (body text, a mail header, the banner). A character without a glyph in
// the head font prints in the body font's.
struct Shown {
  uint16_t slot;
  uint8_t code;
};

Shown ShownAt(uint32_t v, int role, uint16_t base) {
  if (!v) return {base, 0};
  if (role != kBodyRole && !GlyphFont(v, true)) role = kBodyRole;
  bool head = role != kBodyRole;
  uint32_t font = GlyphFont(v, head);
  uint16_t slot = font == 1 ? Glyphs.ResidentSlot[role]
                            : static_cast<uint16_t>(Glyphs.DrawnSlot[role] + font - 2);
  return {slot, GlyphCode(v, head)};
}

// "n F " without printf: this runs for every run of a line.
size_t FormatSlot(uint16_t slot, char* buf) {
  char digits[6];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + slot % 10);
    slot /= 10;
  } while (slot);
  size_t len = 0;
  while (n) buf[len++] = digits[--n];
  memcpy(buf + len, " F ", 3);
  return len + 3;
}

// "n F" and a line end: the font of what follows on further lines.
void SwitchLine(uint16_t slot) {
  char sw[12];
  size_t k = FormatSlot(slot, sw);
  sw[k - 1] = '\n';
  StringOutN(sw, k);
}

// A font's codes as a PostScript string's body: never a look-alike, since
// the code names a glyph of that font.
size_t EscapeCodes(const unsigned char* codes, size_t n, char* out) {
  size_t len = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = codes[i];
    if (c == '(' || c == ')' || c == '\\') {
      out[len++] = '\\';
      out[len++] = static_cast<char>(c);
    } else if (c >= 32 && c <= 127) {
      out[len++] = static_cast<char>(c);
    } else {
      out[len++] = '\\';
      out[len++] = static_cast<char>('0' + (c >> 6));
      out[len++] = static_cast<char>('0' + ((c >> 3) & 7));
      out[len++] = static_cast<char>('0' + (c & 7));
    }
  }
  return len;
}

}  // namespace

bool StoreGlyph(uint32_t cp) {
  uint32_t v = GlyphOf(cp);
  if (!GlyphFont(v, false)) return false;
  switch (GlyphColumns(v)) {
    case 0:
      break;  // a combining mark prints over the character before it
    case 1:
      CheckEndLine();
      break;
    default:
      // A wide character that would pass the end of the line begins the
      // next one, where it is counted: the columns stay in pairs.
      if (Out.TextPtr != Out.TextBuf && uint64_t{Job.LinePos} + 2 > Cfg.MaxLineLength) TermLine();
      Job.LinePos += 2;
      Job.bUncounted = 0;
  }
  if (Out.TextPtr >= Out.TextLimit) GrowTextBuf();
  size_t at = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  *Out.TextPtr++ = kPlaceholder;
  GlyphState& g = Glyphs;
  if (at >= g.LineCap) {
    g.LineCap = std::max(2 * g.LineCap, at + 256);
    g.Line = static_cast<uint32_t*>(Grow(g.Line, g.LineCap * sizeof(uint32_t)));
  }
  if (at > g.LineEnd) memset(g.Line + g.LineEnd, 0, (at - g.LineEnd) * sizeof(uint32_t));
  g.Line[at] = v;
  g.LineEnd = at + 1;
  return true;
}

void WriteRuns(const unsigned char* text, size_t n, const uint32_t* places, size_t nplaces,
               size_t field, int role, uint16_t base) {
  GlyphState& g = Glyphs;
  auto place = [&](size_t i) -> uint32_t {
    return i >= field && i - field < nplaces ? places[i - field] : 0;
  };
  while (n > 0 && text[n - 1] == ' ' && !place(n - 1)) --n;  // trailing blanks go
  if (4 * n + 2 > g.RunCap) {
    g.RunCap = 4 * n + 2;
    g.RunBuf = static_cast<char*>(Grow(g.RunBuf, g.RunCap));
  }
  uint16_t current = base;
  for (size_t i = 0; i < n;) {
    const uint16_t slot = ShownAt(place(i), role, base).slot;
    size_t len;
    size_t j = i;
    if (slot == base) {
      // The font's own bytes, escaped as every line is; a stand-in last
      // character keeps the blanks before the next run.
      while (j < n && ShownAt(place(j), role, base).slot == base) ++j;
      memcpy(g.RunBuf, text + i, j - i);
      bool last = j == n;
      if (!last) g.RunBuf[j - i] = '.';
      len = EscapeText(g.RunBuf, j - i + !last) - !last;
    } else {
      // The codes go at the buffer's far end and are escaped into its
      // start: the k-th code is read before the 4k bytes written for the
      // ones before it can reach it.
      unsigned char* codes = reinterpret_cast<unsigned char*>(g.RunBuf) + 3 * (n - i);
      size_t k = 0;
      for (Shown s; j < n && (s = ShownAt(place(j), role, base)).slot == slot; ++j) codes[k++] = s.code;
      len = EscapeCodes(codes, k, g.RunBuf);
    }
    if (i == 0) {
      if (slot != base) SwitchLine(slot);
      BorWLineN(g.RunBuf, len);
    } else {
      char sw[12];
      if (slot != current) StringOutN(sw, FormatSlot(slot, sw));
      ShowOnN(g.RunBuf, len, Cfg.bManMode && slot == base);
    }
    current = slot;
    i = j;
  }
  if (current != base) SwitchLine(base);
}

void WriteMixedLine(size_t field) {
  bool head = Cfg.bMailMode && Job.bMailBold;
  WriteRuns(reinterpret_cast<const unsigned char*>(Out.TextBuf),
            static_cast<size_t>(Out.TextPtr - Out.TextBuf), Glyphs.Line, Glyphs.LineEnd, field,
            head ? kHeadRole : kBodyRole, head ? 1 : 0);
}

bool DecodeMixed(const std::string& raw, std::string* bytes, std::vector<uint32_t>* places) {
  bytes->clear();
  places->clear();
  bool mixed = false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
  for (size_t i = 0, n = raw.size(), used; i < n; i += used) {
    int cp = Utf8Decode(p + i, n - i, &used);
    uint32_t v = cp < 0 ? 0 : GlyphOf(static_cast<uint32_t>(cp));
    if (cp >= 0 && !GlyphFont(v, true)) v = 0;
    int b = cp < 0 ? p[i] : v ? kPlaceholder : Utf8Target(static_cast<uint32_t>(cp));
    bytes->push_back(static_cast<char>(b < 0 ? '?' : b));
    places->push_back(v);
    mixed = mixed || v;
  }
  return mixed;
}
