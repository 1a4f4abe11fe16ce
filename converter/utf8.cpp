// UTF-8 input: each sequence becomes the one character of the document's
// character set that shows it, or "?" when the set has none.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform.h"
#include "zebo.h"

namespace {

// Code page 437 as Unicode, with the pictograms that PCs show for the
// control codes 1 to 31 and 127.
constexpr uint16_t Cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020,
    0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B,
    0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036,
    0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041,
    0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C,
    0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062,
    0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D,
    0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078,
    0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1,
    0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588,
    0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5,
    0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1,
    0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F,
    0x00B2, 0x25A0, 0x00A0,
};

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

// The characters above ASCII that the document can show, sorted.
std::array<Entry, 512> Map;
size_t MapSize = 0;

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
      if (Cp437[c] >= 0x80) Add(Cp437[c], static_cast<uint8_t>(c));
    }
    // Letters the PC set shows with the glyph of a look-alike sign.
    Add(0x03B2, 225, true);  // beta as sharp s
    Add(0x03BC, 230, true);  // mu as micro
    Add(0x2126, 234, true);  // ohm as Omega
    Add(0x2208, 238, true);  // element of as epsilon
  } else if (Cfg.bISO8859) {
    for (int c = 0x80; c < 256; ++c) Add(static_cast<uint32_t>(c), static_cast<uint8_t>(c));
  } else {
    for (uint8_t c : EuropeanCodes) Add(c == 237 ? 0x00F8 : Cp437[c], c);
    for (int c = 179; c <= 218; ++c) Add(Cp437[c], static_cast<uint8_t>(c));
  }
  std::sort(Map.begin(), Map.begin() + MapSize);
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
