// UTF-8 input: each sequence becomes the one character of the document's
// character set that shows it, or "?" when the set has none.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform.h"
#include "texts.h"
#include "zebo.h"

namespace {

// The codes the European re-encoding gives a glyph above ASCII.
constexpr uint8_t EuropeanCodes[] = {
    128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 159, 160,
    161, 162, 163, 164, 165, 168, 171, 172, 173, 174, 175, 225, 237, 241, 246, 248};

struct Entry {
  uint32_t cp;
  uint8_t byte;
  bool alike;  // the byte's glyph is another character's that looks the same
  bool operator<(const Entry& o) const { return cp < o.cp; }
};

// The characters above ASCII that the document can show, sorted; and the
// byte of each below U+0800 (the two-byte sequences) directly, -1 for none.
std::array<Entry, 512> Map;
size_t MapSize = 0;
constexpr std::array<int16_t, 0x800> NoBytes() {
  std::array<int16_t, 0x800> t{};
  for (int16_t& b : t) b = -1;
  return t;
}
std::array<int16_t, 0x800> Direct = NoBytes();

void Add(uint32_t cp, uint8_t byte, bool alike = false) {
  for (size_t i = 0; i < MapSize; ++i)
    if (Map[i].cp == cp) return;  // the first code wins
  Map[MapSize++] = {cp, byte, alike};
}

const Entry* Find(uint32_t cp) {
  Entry key{cp, 0, false};
  const Entry* e = std::lower_bound(Map.data(), Map.data() + MapSize, key);
  return e != Map.data() + MapSize && e->cp == cp ? e : nullptr;
}

}  // namespace

void Utf8Prepare() {
  MapSize = 0;
  if (Cfg.bIBMPCFont) {
    if (Cfg.bDanishFix) {
      Add(0x00F8, 155);  // o-slash and O-slash in place of cent and yen
      Add(0x00D8, 157);
    }
    for (int c = 1; c < 256; ++c) {
      if ((c == 155 || c == 157) && Cfg.bDanishFix) continue;
      if (Cp437Unicode[c] >= 0x80) Add(Cp437Unicode[c], static_cast<uint8_t>(c));
    }
    // Letters the PC set shows with the glyph of a look-alike sign.
    Add(0x03B2, 225, true);  // beta as sharp s
    Add(0x03BC, 230, true);  // mu as micro
    Add(0x2126, 234, true);  // ohm as Omega
    Add(0x2208, 238, true);  // element of as epsilon
  } else if (Cfg.bISO8859) {
    for (int c = 0x80; c < 256; ++c) Add(static_cast<uint32_t>(c), static_cast<uint8_t>(c));
  } else {
    for (uint8_t c : EuropeanCodes) Add(c == 237 ? 0x00F8 : Cp437Unicode[c], c);
    for (int c = 179; c <= 218; ++c) Add(Cp437Unicode[c], static_cast<uint8_t>(c));
  }
  std::sort(Map.begin(), Map.begin() + MapSize);
  for (uint32_t cp = 0x80; cp < 0x800; ++cp) {
    const Entry* e = Find(cp);
    Direct[cp] = static_cast<int16_t>(e ? e->byte : -1);
  }
}

int Utf8Decode(const unsigned char* p, size_t avail, size_t* used) {
  *used = 1;
  unsigned c = p[0];
  size_t n;
  uint32_t cp, min;
  if (c < 0x80) return static_cast<int>(c);
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  if (avail < n) return -1;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  *used = n;
  return static_cast<int>(cp);
}

int Utf8Target(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp < 0x800) return Direct[cp];
  const Entry* e = Find(cp);
  return e ? e->byte : -1;
}

bool Utf8LookAlike(uint32_t cp) {
  const Entry* e = cp < 0x80 ? nullptr : Find(cp);
  return e && e->alike;
}

size_t Utf8DecodeText(std::string& text) {
  std::string out;
  size_t unprintable = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) i = 3;
  while (i < n) {
    size_t used;
    int cp = Utf8Decode(p + i, n - i, &used);
    if (cp < 0) {
      out += static_cast<char>(p[i]);
    } else {
      int b = Utf8Target(static_cast<uint32_t>(cp));
      if (b < 0) ++unprintable;
      out += static_cast<char>(b < 0 ? '?' : b);
    }
    i += used;
  }
  text.swap(out);
  return unprintable;
}
