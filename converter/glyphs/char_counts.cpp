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

namespace {

// One check of UTF-8 text: the text, and the counts of its characters from
// the first counted lead up, with the page of the last one counted.
struct Utf8Check {
  CharCounts& counts;
  const unsigned char* p;
  size_t n;
  unsigned char from;
  uint32_t last_page = 0;
  uint32_t* page = nullptr;

  // One sequence from p + i: its length, 0 when it is none.
  size_t Take(size_t i) {
    size_t used;
    int cp = Utf8DecodeFast(p + i, n - i, &used);
    if (cp < 0) return 0;
    if (p[i] < from) return used;
    // The page of the character before is most often this one's.
    uint32_t c = static_cast<uint32_t>(cp);
    if (c >> 8 != last_page || !page) {
      last_page = c >> 8;
      page = &Entry(counts, c) - (c & 0xFF);
    }
    if (page[c & 0xFF]++ == 0) counts.used++;
    return used;
  }

  // The window at i sequence by sequence, at each lead that `bits` marks,
  // its continuation bytes passed over with it; a bit left is a byte that
  // starts none. Where the next window starts, SIZE_MAX at a byte that
  // starts no sequence.
  size_t Sequences(size_t i, uint64_t bits, bool* beyond) {
    size_t next = i + 64;
    while (bits) {
      size_t at = i + static_cast<size_t>(__builtin_ctzll(bits));
      size_t used = Take(at);
      if (!used) return SIZE_MAX;
      *beyond = true;
      size_t past = at + used - i;  // the bytes of the window the sequence ends
      if (past >= 64) return at + used;
      bits &= ~0ull << past;
    }
    return next;
  }

  // The bytes from i up to leads one at a time: where they end, SIZE_MAX at
  // a byte that starts no sequence.
  size_t Tail(size_t i, size_t leads, bool* beyond) {
    while (i < leads) {
      if (p[i] < 0x80) {
        ++i;
        continue;
      }
      size_t used = Take(i);
      if (!used) return SIZE_MAX;
      *beyond = true;
      i += used;
    }
    return i;
  }
};

inline bytescan::Signed16 LoadSigned(const unsigned char* p) {
  bytescan::Signed16 sv;
  memcpy(&sv, p, 16);
  return sv;
}

// The greatest byte of 64 tells whether any of them is beyond ASCII.
inline bytescan::Bytes16 Top64(const unsigned char* p) {
  using namespace bytescan;
  return Max16(Max16(Load16(p), Load16(p + 16)), Max16(Load16(p + 32), Load16(p + 48)));
}

// The bounds of the byte classes that the windows test, as signed bytes:
// from 0x80 up below 0, continuation bytes below -64, the uncounted
// two-byte leads from 0xC2 up to the first counted one.
struct PairBounds {
  bytescan::Signed16 cont_top, lead_low, lead_top;

  explicit PairBounds(unsigned char from)
      : cont_top(SplatSigned(-64)),
        lead_low(SplatSigned(-63)),
        lead_top(SplatSigned(static_cast<signed char>(std::min<int>(from, 0xE0) - 256))) {}
};

// Whether the bytes from 0x80 up of the window at w (`bits`) are all
// two-byte sequences of letters the set shows (not counted): each
// continuation byte follows a lead, and each lead is followed by one, the
// last one's in the next window (`carry`, the last window's on the way in).
// The continuation bytes are marked in `cont`.
inline bool OnlyPairs(const unsigned char* w, uint64_t bits, uint64_t& carry, uint64_t& cont,
                      const PairBounds& b) {
  using namespace bytescan;
  uint64_t leads2 = 0;
  cont = 0;
  for (unsigned k = 0; k < 64; k += 16) {
    Signed16 sv = LoadSigned(w + k);
    cont |= static_cast<uint64_t>(Bits(sv < b.cont_top)) << k;
    leads2 |= static_cast<uint64_t>(Bits((sv > b.lead_low) & (sv < b.lead_top))) << k;
  }
  if ((bits & ~(cont | leads2)) != 0 || cont != (leads2 << 1 | carry)) return false;
  carry = leads2 >> 63;
  return true;
}

}  // namespace

size_t CheckUtf8(CharCounts& counts, const unsigned char* p, size_t leads, size_t n, bool* beyond) {
  using namespace bytescan;
  Utf8Check check{counts, p, n, counts.first_lead};
  const PairBounds bounds(counts.first_lead);
  size_t i = 0;
  // 64 bytes at a time, one bit a byte. A window of only uncounted pairs is
  // checked at once, another one sequence by sequence.
  uint64_t carry = 0;
  const Bytes16 high = Splat(0x80);
  bool plain = true;  // the window before was ASCII
  while (i + 64 <= leads) {
    if (plain) {
      // Within ASCII, 128 bytes at a time.
      while (i + 128 <= leads && !Bits(Max16(Top64(p + i), Top64(p + i + 64)) >= high)) i += 128;
      if (i + 64 > leads) break;
    }
    // The top bit of each byte is its sign: Bits of the bytes themselves.
    uint64_t bits = static_cast<uint64_t>(Bits(LoadSigned(p + i))) |
                    static_cast<uint64_t>(Bits(LoadSigned(p + i + 16))) << 16 |
                    static_cast<uint64_t>(Bits(LoadSigned(p + i + 32))) << 32 |
                    static_cast<uint64_t>(Bits(LoadSigned(p + i + 48))) << 48;
    plain = !bits && !carry;
    if (plain) {
      i += 64;
      continue;
    }
    uint64_t cont;
    if (OnlyPairs(p + i, bits, carry, cont, bounds)) {
      *beyond = true;
      i += 64;
      continue;
    }
    if (carry) {
      if (!(cont & 1)) return SIZE_MAX;  // the last window's lead has no continuation
      bits &= ~1ull;
      carry = 0;
    }
    i = check.Sequences(i, bits, beyond);
    if (i == SIZE_MAX) return SIZE_MAX;
  }
  if (carry) {
    // The last window's lead: its continuation is the next byte.
    if (i >= n || (p[i] & 0xC0) != 0x80) return SIZE_MAX;
    ++i;
  }
  return check.Tail(i, leads, beyond);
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
