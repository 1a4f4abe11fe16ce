// Escaping text for the document's strings and DSC comments. PostScript's
// string escapes are PDF's too, so both page writers and the texts that
// options, banners and names carry are escaped here.
#include <cstring>
#include <string>

#include "bytescan.h"
#include "zebo.h"

namespace {

// How each byte is written inside a PostScript string: 1 itself, 2 after a
// backslash, 4 as a backslash and three octal digits; 'L' marks the
// box-drawing look-alikes of the European encoding (one byte).
struct EscapeTable {
  unsigned char kind[256];
  char alike[256];
};

constexpr EscapeTable MakeTable(bool european) {
  EscapeTable t{};
  for (int c = 0; c < 256; ++c) {
    if (c == '(' || c == ')' || c == '\\')
      t.kind[c] = 2;
    else if (c >= 32 && c <= 127)
      t.kind[c] = 1;
    else if (european && c >= 179 && c <= 218) {
      t.kind[c] = 'L';
      t.alike[c] = (c == 179 || c == 186) ? '|' : c == 196 ? '-' : c == 205 ? '=' : '+';
    } else
      t.kind[c] = 4;
  }
  return t;
}

constexpr EscapeTable PassOctal = MakeTable(false);
constexpr EscapeTable Europe = MakeTable(true);

// Each byte's escaped form, its length first, for writing forwards: four
// bytes are stored whatever the length.
struct EscapeForms {
  struct Form {
    char text[4];
    uint32_t len;
  } form[256];
};

constexpr EscapeForms MakeForms(const EscapeTable& t) {
  EscapeForms f{};
  for (int c = 0; c < 256; ++c) {
    EscapeForms::Form& e = f.form[c];
    switch (t.kind[c]) {
      case 1:
        e = {{static_cast<char>(c), 0, 0, 0}, 1};
        break;
      case 2:
        e = {{'\\', static_cast<char>(c), 0, 0}, 2};
        break;
      case 'L':
        e = {{t.alike[c], 0, 0, 0}, 1};
        break;
      default:
        e = {{'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
              static_cast<char>('0' + (c & 7))},
             4};
    }
  }
  return f;
}

constexpr EscapeForms PassOctalForms = MakeForms(PassOctal);
constexpr EscapeForms EuropeForms = MakeForms(Europe);

// Writes byte c escaped so that it ends before text[j]; returns where it
// begins.
inline size_t PutEscaped(const EscapeTable& t, unsigned char c, char* text, size_t j) {
  switch (t.kind[c]) {
    case 1:
      text[--j] = static_cast<char>(c);
      break;
    case 2:
      text[--j] = static_cast<char>(c);
      text[--j] = '\\';
      break;
    case 'L':
      text[--j] = t.alike[c];
      break;
    default:
      text[--j] = static_cast<char>('0' + (c & 7));
      text[--j] = static_cast<char>('0' + ((c >> 3) & 7));
      text[--j] = static_cast<char>('0' + (c >> 6));
      text[--j] = '\\';
  }
  return j;
}


}  // namespace

// Rewrites text in place from its end, so no work copy is needed: the
// escaped form is never shorter, so no byte is overwritten before it is
// read. Sixteen bytes that need no escape are looked at and moved at once.
size_t EscapeText(char* text, size_t n) {
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
  if (n == 0) return 0;
  using namespace bytescan;
  const EscapeTable& t = (Cfg.bIBMPCFont || Cfg.bISO8859) ? PassOctal : Europe;
  unsigned char* u = reinterpret_cast<unsigned char*>(text);
  const size_t whole = n & ~size_t{15};  // the bytes in whole blocks
  size_t out = n;
  bool alike = false;
  // What the bytes of a block at `at` marked in `bits` add to the length.
  auto count = [&](size_t at, uint32_t bits) {
    for (; bits; bits &= bits - 1) {
      unsigned char kind = t.kind[u[at + static_cast<unsigned>(__builtin_ctz(bits))]];
      if (kind == 'L')
        alike = true;
      else
        out += kind - 1u;
    }
  };
  for (size_t i = 0; i < whole; i += 16) count(i, EscapeBits(u + i));
  if (whole == n) {
  } else if (n >= 16) {
    // The last 16 bytes, of which those past the whole blocks are new.
    count(n - 16, EscapeBits(u + n - 16) & ~0u << (16 - (n - whole)));
  } else {
    for (size_t k = 0; k < n; ++k) count(k, 1);
  }
  if (out == n && !alike) return out;
  text[out] = '\0';
  size_t j = out, k = n;
  while (k > whole) {
    --k;
    j = PutEscaped(t, u[k], text, j);
  }
  while (k > 0) {
    k -= 16;
    uint32_t bits = EscapeBits(u + k);
    if (!bits) {
      j -= 16;
      Store16(u + j, Load16(u + k));
      continue;
    }
    // The marked bytes from the last one back, the runs between them moved
    // whole.
    size_t e = k + 16;
    while (bits) {
      unsigned last = 31u - static_cast<unsigned>(__builtin_clz(bits));
      bits &= ~(1u << last);
      size_t at = k + last, run = e - at - 1;
      j -= run;
      memmove(text + j, text + at + 1, run);
      j = PutEscaped(t, u[at], text, j);
      e = at;
    }
    j -= e - k;
    memmove(text + j, text + k, e - k);
  }
  return out;
}


// Beyond this many escapes in a block of sixteen, storing every byte's form
// costs less than moving the runs between them.
constexpr unsigned kDense = 5;

// The bits set in a byte (no popcount instruction is assumed).
struct BitCounts {
  uint8_t n[256];
};

constexpr BitCounts MakeBitCounts() {
  BitCounts t{};
  for (int i = 1; i < 256; ++i) t.n[i] = static_cast<uint8_t>(t.n[i >> 1] + (i & 1));
  return t;
}

constexpr BitCounts BitCount = MakeBitCounts();

inline unsigned Count16(uint32_t bits) {
  return BitCount.n[bits & 255u] + BitCount.n[bits >> 8 & 255u];
}

// Forwards, sixteen bytes at a time where none needs escaping, and the runs
// between the marked bytes of a block moved sixteen bytes at once (what is
// stored past a run is overwritten after it): out has room for 4 * len + 16.
size_t EscapeInto(const char* text, size_t len, char* out) {
  using namespace bytescan;
  const EscapeForms& f = (Cfg.bIBMPCFont || Cfg.bISO8859) ? PassOctalForms : EuropeForms;
  const unsigned char* u = reinterpret_cast<const unsigned char*>(text);
  unsigned char* o = reinterpret_cast<unsigned char*>(out);
  size_t i = 0;
  auto put = [&](unsigned char c) {
    memcpy(o, f.form[c].text, 4);
    o += f.form[c].len;
  };
  // The plain bytes [i, to), fewer than 16.
  auto run = [&](size_t to) {
    if (i + 16 <= len)
      Store16(o, Load16(u + i));
    else
      memcpy(o, u + i, to - i);
    o += to - i;
  };
  for (; i + 16 <= len; ) {
    uint32_t bits = EscapeBits(u + i);
    const size_t end = i + 16;
    if (!bits) {
      Store16(o, Load16(u + i));
      o += 16;
    } else if (Count16(bits) > kDense) {
      // Most bytes of the block escaped (box art in the PC font): each
      // byte's form is stored without a branch.
#pragma GCC unroll 16
      for (size_t k = 0; k < 16; ++k) put(u[i + k]);
    } else {
      const size_t base = i;
      do {
        const size_t at = base + static_cast<unsigned>(__builtin_ctz(bits));
        run(at);
        put(u[at]);
        i = at + 1;
        bits &= bits - 1;
      } while (bits);
      run(end);
    }
    i = end;
  }
#pragma GCC unroll 4
  for (; i < len; ++i) put(u[i]);
  return static_cast<size_t>(o - reinterpret_cast<unsigned char*>(out));
}

size_t ConvertChar(char* text) {
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  EscapeText(text, n);
  return n;
}

// A control character would end the comment's line, and what follows would
// run as PostScript; each becomes "?".
std::string DscText(const char* text) {
  std::string line = text;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return line;
}

// One DSC text field: as it is when it holds no blank, else in parentheses
// with the escapes of a PostScript string.
std::string DscWord(const char* text) {
  std::string word = DscText(text);
  if (!word.empty() && word.find_first_of(" ()\\") == std::string::npos) return word;
  std::string quoted = "(";
  for (char c : word) {
    if (c == '(' || c == ')' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + ")";
}

void ConvertText(std::string& text) {
  size_t n = strlen(text.c_str());
  text.resize(4 * n + 1);
  ConvertChar(&text[0]);
  text.resize(strlen(text.c_str()));
}
