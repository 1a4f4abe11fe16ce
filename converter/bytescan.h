// Eight bytes at a time: tests that let the hot loops skip over plain text.
#pragma once

#include <cstdint>
#include <cstring>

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

}  // namespace bytescan
