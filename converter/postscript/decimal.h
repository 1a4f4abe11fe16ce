// Decimal numbers of the page output written without printf: the baseline
// of every line and the line numbers, which are written once a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace decimal {

// The two digits of each number below 100.
struct DigitPairs {
  char c[200];
};

constexpr DigitPairs MakePairs() {
  DigitPairs p{};
  for (int i = 0; i < 100; ++i) {
    p.c[2 * i] = static_cast<char>('0' + i / 10);
    p.c[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return p;
}

constexpr DigitPairs Pairs = MakePairs();
constexpr uint32_t Pow10[10] = {1,      10,      100,      1000,      10000,
                                100000, 1000000, 10000000, 100000000, 1000000000};

// How many digits v has: from its bit length (times log10 2, 1233 / 4096)
// and one comparison.
inline size_t Digits(uint32_t v) {
  uint32_t w = v | 1;
  uint32_t t = static_cast<uint32_t>((32 - __builtin_clz(w)) * 1233) >> 12;
  return t + 1 - (w < Pow10[t]);
}

// The n digits of v (n = Digits(v)), two at a time from the end; no
// terminator.
inline void Write(uint32_t v, size_t n, char* out) {
  size_t i = n;
  while (v >= 100) {
    uint32_t q = v / 100;
    i -= 2;
    memcpy(out + i, Pairs.c + 2 * (v - q * 100), 2);
    v = q;
  }
  if (v >= 10)
    memcpy(out, Pairs.c + 2 * v, 2);
  else
    out[0] = static_cast<char>('0' + v);
}

}  // namespace decimal
