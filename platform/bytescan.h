// Many bytes at a time: tests that let the hot loops skip over plain text,
// eight bytes in a word or sixteen in a vector register.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bytescan {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;

inline uint64_t Load8(const unsigned char* p) {
  uint64_t w;
  memcpy(&w, p, 8);
  return w;
}

// Whether any byte of w is below n (n at most 128); bytes from 128 up are not.
inline bool AnyBelow(uint64_t w, unsigned n) { return ((w - kOnes * n) & ~w & kHigh) != 0; }

inline bool AnyEqual(uint64_t w, unsigned char c) { return AnyBelow(w ^ (kOnes * c), 1); }

inline bool AnyHigh(uint64_t w) { return (w & kHigh) != 0; }

// Sixteen bytes, compared all at once: a comparison gives each byte 0xFF
// where it holds and 0 where not (the compiler's vector extension, SSE2 on
// x86-64).
typedef unsigned char Bytes16 __attribute__((vector_size(16)));
typedef signed char Signed16 __attribute__((vector_size(16)));

inline Bytes16 Load16(const unsigned char* p) {
  Bytes16 v;
  memcpy(&v, p, 16);
  return v;
}

inline void Store16(unsigned char* p, Bytes16 v) { memcpy(p, &v, 16); }

inline Bytes16 Splat(unsigned char c) {
  return Bytes16{c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
}

// The greater of each pair of bytes.
inline Bytes16 Max16(Bytes16 a, Bytes16 b) {
#if defined(__SSE2__)
  return reinterpret_cast<Bytes16>(
      _mm_max_epu8(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
#else
  return a > b ? a : b;
#endif
}

// One bit for each byte of a comparison's result, bit i for byte i.
inline uint32_t Bits(Signed16 m) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(m)));
#else
  // The top bit of each byte, gathered by a multiplication into the top
  // byte of each half.
  uint64_t half[2];
  memcpy(half, &m, 16);
  constexpr uint64_t kGather = 0x0102040810204080ull;
  uint32_t lo = static_cast<uint32_t>((((half[0] & kHigh) >> 7) * kGather) >> 56);
  uint32_t hi = static_cast<uint32_t>((((half[1] & kHigh) >> 7) * kGather) >> 56);
  return lo | hi << 8;
#endif
}

// The bytes of the 16 at p that a PostScript string does not hold as they
// are: those below 32 as signed bytes (the controls and everything from 128
// up) and "(", ")" and the backslash.
inline uint32_t EscapeBits(const unsigned char* p) {
  Bytes16 v = Load16(p);
  Signed16 s;
  memcpy(&s, &v, 16);
  Signed16 low = Signed16{32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32} > s;
  // "(" and ")" differ in their lowest bit only.
  return Bits(low | ((v | Splat(1)) == Splat(')')) | (v == Splat('\\')));
}

}  // namespace bytescan
