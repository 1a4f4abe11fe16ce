// Each input's encoding when no option gives it: UTF-8 when the whole
// input is valid UTF-8 with a character beyond ASCII or begins with
// UTF-8's byte order mark, UTF-16 when it begins with UTF-16's, else bytes
// as they are. Code page 437 and Latin-1 text beyond ASCII is almost never
// valid UTF-8, so those files print as they always did. The scan before
// the setup decides (input_scan.cpp); the conversion takes its decision
// by the file's identity. UTF-16 is made UTF-8 as it is read, so the line
// engine decodes one encoding.
#include <algorithm>
#include <cstring>

#include "zebo.h"

bool Utf8Text(const char* text, size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  if (n >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0) return true;
  bool beyond = false;
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t used;
    if (Utf8Decode(p + i, n - i, &used) < 0) return false;
    beyond = true;
    i += used;
  }
  return beyond;
}

bool Utf8Name(const char* name) {
  if (Cfg.bUtf8Input) return true;
  return !Cfg.bByteInput && Utf8Text(name, strlen(name));
}

InputEncoding MarkedEncoding(const unsigned char* p, size_t n) {
  if (n >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0) return kUtf8;
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return kUtf16LE;
  if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return kUtf16BE;
  return kBytes;
}

void RememberEncoding(uint64_t dev, uint64_t ino, bool is_stdin, InputEncoding enc) {
  for (EncodingFound& e : Job.Encodings)
    if (e.stdin_ == is_stdin && (is_stdin || (e.dev == dev && e.ino == ino))) {
      e.enc = enc;
      return;
    }
  Job.Encodings.push_back({dev, ino, is_stdin, enc});
}

void TakeEncoding(bool is_stdin) {
  Job.Encoding = Cfg.bUtf8Input ? kUtf8 : kBytes;
  Job.bEncodingDetected = 0;
  if (!Cfg.bUtf8Input && !Cfg.bByteInput) {
    // An input the scan did not see (a file that came after it) is read
    // as bytes: the setup defines no glyphs for it.
    for (const EncodingFound& e : Job.Encodings)
      if (e.stdin_ == is_stdin && (is_stdin || (e.dev == Job.InputDev && e.ino == Job.InputIno))) {
        Job.Encoding = e.enc;
        break;
      }
    Job.bEncodingDetected = Job.Encoding != kBytes;
  }
  Job.bUtf8File = Job.Encoding != kBytes;
  if (Job.Encoding == kUtf16LE || Job.Encoding == kUtf16BE) ResetUtf16(Job.Encoding == kUtf16BE);
}

namespace {

// The reader's state between calls: the raw bytes not yet made a
// character (an odd byte, a high surrogate waiting for its partner), and
// UTF-8 bytes made but not yet given.
struct Utf16State {
  bool big = false;
  unsigned char raw[4096 + 4];
  size_t rawlen = 0;
  uint32_t high = 0;  // a high surrogate waiting, or 0
  unsigned char pending[8];
  size_t pendlen = 0, pendpos = 0;
} U16;

size_t PutUtf8(uint32_t cp, unsigned char* o) {
  if (cp < 0x80) {
    o[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    o[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
    o[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    o[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
    o[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  o[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
  o[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
  o[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
  o[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

constexpr uint32_t kReplacement = 0xFFFD;

// The UTF-8 of one code unit, with the surrogate waiting before it: at
// most 7 bytes (a lone high surrogate's U+FFFD and the unit's own).
size_t PutUnit(uint32_t u, unsigned char* o) {
  size_t n = 0;
  if (U16.high) {
    if (u >= 0xDC00 && u <= 0xDFFF) {
      uint32_t cp = 0x10000 + ((U16.high - 0xD800) << 10) + (u - 0xDC00);
      U16.high = 0;
      return PutUtf8(cp, o);
    }
    U16.high = 0;
    n = PutUtf8(kReplacement, o);
  }
  if (u >= 0xD800 && u <= 0xDBFF) {
    U16.high = u;
    return n;
  }
  if (u >= 0xDC00 && u <= 0xDFFF) u = kReplacement;
  return n + PutUtf8(u, o + n);
}

}  // namespace

void ResetUtf16(bool big_endian) {
  U16.big = big_endian;
  U16.rawlen = 0;
  U16.high = 0;
  U16.pendlen = U16.pendpos = 0;
}

size_t ReadUtf16(FILE* fp, unsigned char* buf, size_t n) {
  size_t out = 0;
  while (U16.pendpos < U16.pendlen && out < n) buf[out++] = U16.pending[U16.pendpos++];
  while (out < n) {
    // Each unit gives at most 3 bytes of UTF-8 for its 2 (a pair 4 for 4),
    // so reading two thirds of the room fills it.
    size_t want = std::min(sizeof U16.raw - 4 - U16.rawlen, (n - out) / 3 * 2);
    if (want < 2) want = 2;
    size_t got = fread(U16.raw + U16.rawlen, 1, want, fp);
    size_t len = U16.rawlen + got, i = 0;
    for (; i + 2 <= len && out < n; i += 2) {
      const uint32_t first = U16.raw[i], second = U16.raw[i + 1];
      uint32_t u = U16.big ? (first << 8 | second) : (second << 8 | first);
      unsigned char made[8];
      size_t k = PutUnit(u, made), fit = std::min(k, n - out);
      memcpy(buf + out, made, fit);
      out += fit;
      memcpy(U16.pending, made + fit, k - fit);
      U16.pendlen = k - fit;
      U16.pendpos = 0;
    }
    U16.rawlen = len - i;
    memmove(U16.raw, U16.raw + i, U16.rawlen);
    if (got == 0) {
      // The input ends inside a character: an odd byte, or a high
      // surrogate without its partner.
      if ((U16.rawlen || U16.high) && n - out >= 3) {
        U16.rawlen = 0;
        U16.high = 0;
        out += PutUtf8(kReplacement, buf + out);
      }
      break;
    }
    if (out) break;  // what a read gives is handed on; a pipe may have no more yet
  }
  return out;
}
