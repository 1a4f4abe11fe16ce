// How often a text uses each character beyond ASCII: the scan that tells,
// before the setup is written, which glyphs a document needs.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>

#include "bytescan.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

CharCounts::~CharCounts() {
  for (Plane* pl : plane) {
    if (!pl) continue;
    for (uint32_t* p : *pl) free(p);
    free(pl);
  }
}

namespace {

void* Zeroed(size_t n) {
  void* p = calloc(1, n);
  if (!p) {
    Say("%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  return p;
}

uint32_t& Entry(CharCounts& counts, uint32_t cp) {
  CharCounts::Plane*& pl = counts.plane[cp >> 16];
  if (!pl) pl = static_cast<CharCounts::Plane*>(Zeroed(sizeof(CharCounts::Plane)));
  uint32_t*& p = (*pl)[cp >> 8 & 0xFF];
  if (!p) p = static_cast<uint32_t*>(Zeroed(256 * sizeof(uint32_t)));
  return p[cp & 0xFF];
}

inline bytescan::Signed16 SplatSigned(signed char c) {
  return bytescan::Signed16{c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
}

}  // namespace

void CountChar(CharCounts& counts, uint32_t cp) {
  if (Entry(counts, cp)++ == 0) counts.used++;
}

void SetCharValue(CharCounts& counts, uint32_t cp, uint32_t value) {
  uint32_t& e = Entry(counts, cp);
  if (!e && value) counts.used++;
  e = value;
}

uint32_t CharCount(const CharCounts& counts, uint32_t cp) {
  if (cp >= 0x110000) return 0;
  const CharCounts::Plane* pl = counts.plane[cp >> 16];
  const uint32_t* p = pl ? (*pl)[cp >> 8 & 0xFF] : nullptr;
  return p ? p[cp & 0xFF] : 0;
}

size_t CountUtf8(CharCounts& counts, const unsigned char* p, size_t n, bool last) {
  size_t i = 0;
  uint32_t last_page = 0;
  uint32_t* page = nullptr;
  // Only a byte from first_lead up can start a character to count: the
  // others are ASCII, continuation bytes, bytes that start no sequence and
  // leads of characters the set shows, none of which a sequence to count
  // can hold. They are passed over 128 at a time, then 64 and 32.
  using namespace bytescan;
  const unsigned char from = counts.first_lead;
  const Bytes16 lead = Splat(from);
  while (i < n) {
    if (p[i] < from) {
      uint32_t at = 0;
      // The greatest byte of each 64 tells whether any of them counts.
      auto top64 = [p](size_t j) {
        return Max16(Max16(Load16(p + j), Load16(p + j + 16)),
                     Max16(Load16(p + j + 32), Load16(p + j + 48)));
      };
      while (n - i >= 128 && !Bits(Max16(top64(i), top64(i + 64)) >= lead)) i += 128;
      while (n - i >= 64 && !Bits(top64(i) >= lead)) i += 64;
      while (n - i >= 32) {
        at = Bits(Load16(p + i) >= lead) |
             Bits(Load16(p + i + 16) >= lead) << 16;
        if (at) break;
        i += 32;
      }
      if (at) {
        i += static_cast<size_t>(__builtin_ctz(at));
      } else {
        while (i < n && p[i] < from) ++i;
        if (i == n) break;
      }
    }
    // A lead byte whose sequence may go on in the next block waits for it.
    if (!last && n - i < 4) {
      unsigned c = p[i];
      size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (n - i < need) break;
    }
    size_t used;
    int cp = Utf8DecodeFast(p + i, n - i, &used);
    i += used;
    if (cp < 0) continue;
    // The page of the character before is most often this one's.
    uint32_t c = static_cast<uint32_t>(cp);
    if (c >> 8 != last_page || !page) {
      last_page = c >> 8;
      page = &Entry(counts, c) - (c & 0xFF);
    }
    if (page[c & 0xFF]++ == 0) counts.used++;
  }
  return i;
}

size_t CheckUtf8(CharCounts& counts, const unsigned char* p, size_t leads, size_t n, bool* beyond) {
  using namespace bytescan;
  const unsigned char from = counts.first_lead;
  uint32_t last_page = 0;
  uint32_t* page = nullptr;
  // One sequence from p + i: its length, 0 when it is none.
  auto take = [&](size_t i) -> size_t {
    size_t used;
    int cp = Utf8DecodeFast(p + i, n - i, &used);
    if (cp < 0) return 0;
    if (p[i] < from) return used;
    uint32_t c = static_cast<uint32_t>(cp);
    if (c >> 8 != last_page || !page) {
      last_page = c >> 8;
      page = &Entry(counts, c) - (c & 0xFF);
    }
    if (page[c & 0xFF]++ == 0) counts.used++;
    return used;
  };
  size_t i = 0;
  // 64 bytes at a time, one bit a byte. A window whose bytes from 0x80 up
  // are all two-byte sequences of letters the set shows (not counted) is
  // checked at once: each continuation byte follows a lead, and each lead
  // is followed by one, the last one's in the next window (`carry`).
  // Another window is checked sequence by sequence, at each lead, its
  // continuation bytes passed over with it; a bit left is a byte that
  // starts none.
  // As signed bytes: from 0x80 up below 0, continuation bytes below -64,
  // the uncounted two-byte leads from 0xC2 up to the first counted one.
  const int lead_end = std::min<int>(from, 0xE0) - 256;
  const Signed16 cont_top = SplatSigned(-64), lead_low = SplatSigned(-63),
                 lead_top = SplatSigned(static_cast<signed char>(lead_end));
  uint64_t carry = 0;
  auto load = [p](size_t at) {
    Signed16 sv;
    memcpy(&sv, p + at, 16);
    return sv;
  };
  // The greatest byte of 64 tells whether any of them is beyond ASCII.
  auto top64 = [p](size_t at) {
    return Max16(Max16(Load16(p + at), Load16(p + at + 16)), Max16(Load16(p + at + 32), Load16(p + at + 48)));
  };
  const Bytes16 high = Splat(0x80);
  bool plain = true;  // the window before was ASCII
  while (i + 64 <= leads) {
    if (plain) {
      // Within ASCII, 128 bytes at a time.
      while (i + 128 <= leads && !Bits(Max16(top64(i), top64(i + 64)) >= high)) i += 128;
      if (i + 64 > leads) break;
    }
    // The top bit of each byte is its sign: Bits of the bytes themselves.
    uint64_t bits = static_cast<uint64_t>(Bits(load(i))) | static_cast<uint64_t>(Bits(load(i + 16))) << 16 |
                    static_cast<uint64_t>(Bits(load(i + 32))) << 32 |
                    static_cast<uint64_t>(Bits(load(i + 48))) << 48;
    plain = !bits && !carry;
    if (plain) {
      i += 64;
      continue;
    }
    uint64_t cont = 0, leads2 = 0;
    for (unsigned k = 0; k < 64; k += 16) {
      Signed16 sv = load(i + k);
      cont |= static_cast<uint64_t>(Bits(sv < cont_top)) << k;
      leads2 |= static_cast<uint64_t>(Bits((sv > lead_low) & (sv < lead_top))) << k;
    }
    if ((bits & ~(cont | leads2)) == 0 && cont == (leads2 << 1 | carry)) {
      *beyond = true;
      carry = leads2 >> 63;
      i += 64;
      continue;
    }
    if (carry) {
      if (!(cont & 1)) return SIZE_MAX;  // the last window's lead has no continuation
      bits &= ~1ull;
      carry = 0;
    }
    size_t next = i + 64;
    while (bits) {
      size_t at = i + static_cast<size_t>(__builtin_ctzll(bits));
      size_t used = take(at);
      if (!used) return SIZE_MAX;
      *beyond = true;
      size_t past = at + used - i;  // the bytes of the window the sequence ends
      if (past >= 64) {
        next = at + used;
        break;
      }
      bits &= ~0ull << past;
    }
    i = next;
  }
  if (carry) {
    // The last window's lead: its continuation is the next byte.
    if (i >= n || (p[i] & 0xC0) != 0x80) return SIZE_MAX;
    ++i;
  }
  while (i < leads) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t used = take(i);
    if (!used) return SIZE_MAX;
    *beyond = true;
    i += used;
  }
  return i;
}

void AddCounts(CharCounts& into, const CharCounts& from) {
  for (size_t pl = 0; pl < CharCounts::kPlanes; ++pl) {
    if (!from.plane[pl]) continue;
    for (size_t pg = 0; pg < 256; ++pg) {
      const uint32_t* p = (*from.plane[pl])[pg];
      if (!p) continue;
      for (uint32_t k = 0; k < 256; ++k) {
        if (!p[k]) continue;
        uint32_t& e = Entry(into, static_cast<uint32_t>(pl << 16 | pg << 8 | k));
        if (!e) into.used++;
        e += p[k];
      }
    }
  }
}

std::vector<uint32_t> CharsByCount(const CharCounts& counts) {
  std::vector<uint32_t> cps;
  cps.reserve(counts.used);
  for (size_t pl = 0; pl < CharCounts::kPlanes; ++pl) {
    if (!counts.plane[pl]) continue;
    for (size_t pg = 0; pg < 256; ++pg) {
      const uint32_t* p = (*counts.plane[pl])[pg];
      if (!p) continue;
      for (uint32_t k = 0; k < 256; ++k)
        if (p[k]) cps.push_back(static_cast<uint32_t>(pl << 16 | pg << 8 | k));
    }
  }
  std::stable_sort(cps.begin(), cps.end(), [&counts](uint32_t a, uint32_t b) {
    return CharCount(counts, a) > CharCount(counts, b);
  });
  return cps;
}
