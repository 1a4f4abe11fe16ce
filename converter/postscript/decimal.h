// Decimal numbers of the page output written without printf: the baseline
// of every line and the line numbers, which are written once a line, and
// the numbers of every page's framing.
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

// v as %u writes it, at out; the count of its digits.
inline size_t Put(uint32_t v, char* out) {
  size_t n = Digits(v);
  Write(v, n, out);
  return n;
}

// v as %d writes it.
inline size_t PutSigned(int32_t v, char* out) {
  if (v >= 0) return Put(static_cast<uint32_t>(v), out);
  out[0] = '-';
  return 1 + Put(0u - static_cast<uint32_t>(v), out + 1);
}

// Composes a text of literal pieces and numbers, without printf.
class Text {
 public:
  explicit Text(char* at) : start_(at), at_(at) {}
  template <size_t N>
  Text& operator<<(const char (&literal)[N]) {
    memcpy(at_, literal, N - 1);
    at_ += N - 1;
    return *this;
  }
  Text& operator<<(uint32_t v) {
    at_ += Put(v, at_);
    return *this;
  }
  Text& operator<<(int32_t v) {
    at_ += PutSigned(v, at_);
    return *this;
  }
  Text& Add(const char* text, size_t len) {
    memcpy(at_, text, len);
    at_ += len;
    return *this;
  }
  size_t Length() const { return static_cast<size_t>(at_ - start_); }

 private:
  char* start_;
  char* at_;
};

}  // namespace decimal
