// The line engine's input: reading blocks, and taking runs of ordinary
// bytes and of UTF-8 letters from them whole, many bytes at a time.
#include "line_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bytescan.h"
#include "unicode.h"
#include "zebo.h"

namespace lineinput {

unsigned char InBuf[kInCap + 64];
size_t InPos = 0, InLen = 0;
uint64_t InBase = 0;

namespace {

// Up to n bytes of the input. A read error ends the input there, never to
// be read past (a later read could succeed and leave a gap); its cause is
// kept for the file's report.
size_t ReadInput(unsigned char* buf, size_t n) {
  if (Job.ReadErr) return 0;
  // UTF-16 input is made UTF-8 as it is read.
  bool utf16 = Job.Encoding == kUtf16LE || Job.Encoding == kUtf16BE;
  size_t got = utf16 ? ReadUtf16(Job.InputFP, buf, n) : fread(buf, 1, n, Job.InputFP);
  if (got < n && ferror(Job.InputFP)) Job.ReadErr = errno ? errno : EIO;
  return got;
}

// Bytes with a rule of their own are 8, 9, 10, 12 and 13, and with UTF-8
// input any byte above 127, which begins a sequence to decode; every other
// byte is counted and stored. Where the 16 bytes at p may hold one, one
// bit a byte.
inline uint32_t SpecialBits(const unsigned char* p, bool utf8) {
  using namespace bytescan;
  Bytes16 v = Load16(p);
  Signed16 s;
  memcpy(&s, &v, 16);
  // All of them are below 14; the few other such bytes end a run too and
  // are stored one by one, as the run would have stored them. As signed
  // bytes, those above 127 are below 0.
  return Bits(utf8 ? s < Signed16{14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14}
                   : v < Splat(14));
}

// For TakeLetters' windows: SpecialBits of UTF-8 input for the 64 or 32
// bytes at p, EscapeBits for 64, and a move of 64.
inline uint64_t SpecialBits64(const unsigned char* p) {
  return static_cast<uint64_t>(SpecialBits(p, true)) |
         static_cast<uint64_t>(SpecialBits(p + 16, true)) << 16 |
         static_cast<uint64_t>(SpecialBits(p + 32, true)) << 32 |
         static_cast<uint64_t>(SpecialBits(p + 48, true)) << 48;
}

inline uint64_t SpecialBits32(const unsigned char* p) {
  return SpecialBits(p, true) | static_cast<uint64_t>(SpecialBits(p + 16, true)) << 16;
}

inline uint64_t EscapeBits64(const unsigned char* p) {
  using bytescan::EscapeBits;
  return static_cast<uint64_t>(EscapeBits(p)) | static_cast<uint64_t>(EscapeBits(p + 16)) << 16 |
         static_cast<uint64_t>(EscapeBits(p + 32)) << 32 |
         static_cast<uint64_t>(EscapeBits(p + 48)) << 48;
}

inline void Move64(unsigned char* to, const unsigned char* from) {
  for (int i = 0; i < 64; i += 16) bytescan::Store16(to + i, bytescan::Load16(from + i));
}

}  // namespace

bool Refill() {
  InBase += InLen;
  InPos = 0;
  InLen = ReadInput(InBuf, kInCap);
  return InLen > 0;
}

int NextByte() {
  if (InPos == InLen && !Refill()) return EOF;
  return InBuf[InPos++];
}

void ReadAhead(size_t n) {
  InBase += InPos;
  memmove(InBuf, InBuf + InPos, InLen - InPos);
  InLen -= InPos;
  InPos = 0;
  while (InLen < n) {
    size_t got = ReadInput(InBuf + InLen, kInCap - InLen);
    if (got == 0) break;
    InLen += got;
  }
}

namespace {

// The bytes of the document's set that the two-byte UTF-8 sequences show
// (U+0080 to U+07FF: accented Latin letters, most of all), by the sequence's
// two bytes, the second one in the high half: any other pair of bytes has 0.
// TakeLetters takes these in its windows. 0 also sends a sequence the long
// way: one the set lacks, or one that another font shows.
uint8_t PairTarget[1 << 16];

inline unsigned PairOf(const unsigned char* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }

}  // namespace

void PreparePairTargets() {
  for (unsigned lead = 0xC2; lead <= 0xDF; ++lead)
    for (unsigned next = 0x80; next <= 0xBF; ++next) {
      uint32_t cp = (lead & 0x1Fu) << 6 | (next & 0x3Fu);
      int b = Utf8Target(cp);
      PairTarget[next << 8 | lead] =
          b > 0 && !GlyphFont(GlyphOf(cp), false) ? static_cast<uint8_t>(b) : 0;
    }
}

// UTF-8 text from q on whose characters are ASCII or two-byte sequences of
// the set's own letters, stored a byte each, as HandleByte would store them,
// up to the room left on the line. The bytes above 127 or with a rule of
// their own are marked, each marked pair that is a letter is stored as its
// byte, and the ASCII between them is moved whole; the run stops at the
// first marked byte that starts no letter. The bytes of input taken.
size_t TakeLetters(const unsigned char* q, const unsigned char* end) {
  if (Job.LinePos >= Lay.MaxLineLength) return 0;
  const size_t cols = Lay.MaxLineLength - Job.LinePos;
  unsigned char* first = reinterpret_cast<unsigned char*>(Out.TextPtr);
  unsigned char* o = first;
  const unsigned char* r = q;
  // Once the line holds a byte to escape, no other needs looking for. A
  // window that took a letter counts as holding one: the letters of a set
  // are bytes above 127 but for a few, which the escaping leaves as they are.
  uint32_t escapes = !Out.bPlainText;
  for (;;) {
    // Each byte taken stores at most one, and a letter may start in the
    // last byte taken, since one byte further is still input.
    size_t room = cols - static_cast<size_t>(o - first);
    if (room == 0 || end - r < 2) break;
    size_t n = std::min(room, static_cast<size_t>(end - r) - 1);
    const unsigned char* limit = r + n;
    // 64 bytes are stored at a time, of which only those taken count.
    if (static_cast<size_t>(reinterpret_cast<unsigned char*>(Out.TextLimit) - o) < n + 64) {
      size_t at = static_cast<size_t>(o - first);
      while (static_cast<size_t>(Out.TextLimit - Out.TextPtr) < at + n + 64) GrowTextBuf();
      first = reinterpret_cast<unsigned char*>(Out.TextPtr);
      o = first + at;
    }
    // Windows of 64 bytes go at a fixed stride, so that their loads do not
    // wait on what the last one held, and a window's letters cost one
    // mispredicted branch where blocks of 16 would cost one each. The input
    // before `from` is stored.
    const unsigned char* from = r;
    while (r < limit) {
      size_t lim = std::min<size_t>(static_cast<size_t>(limit - r), 64);
      uint64_t inside = lim < 64 ? (1ull << lim) - 1 : ~0ull;
      // The last window of a line is most often short: half of it is looked at.
      uint64_t special = (lim > 32 ? SpecialBits64(r) : SpecialBits32(r)) & inside;
      // The marks from `from` on, one bit a byte: a continuation taken with
      // the last window's letter is no mark.
      uint64_t bits = special >> (from - r);
      while (bits) {
        uint32_t k = static_cast<uint32_t>(__builtin_ctzll(bits));
        unsigned c = PairTarget[PairOf(from + k)];
        Move64(o, from);
        o += k;
        if (!c) {
          if (!escapes) {
            uint64_t before = (1ull << (from + k - r)) - 1;
            escapes = from > r + 1 || (EscapeBits64(r) & ~special & before) != 0;
          }
          r = from + k;
          goto done;
        }
        *o++ = static_cast<unsigned char>(c);
        from += k + 2;
        bits = bits >> k >> 2;  // past the lead and its continuation
      }
      if (!escapes) escapes = from > r + 1 || (EscapeBits64(r) & ~special & inside) != 0;
      // The rest of the window, unless its last letter took the next byte too.
      const unsigned char* next = r + lim;
      Move64(o, from);
      o += std::max<ptrdiff_t>(next - from, 0);
      from = std::max(from, next);
      r = next;
    }
    r = from;
  }
done:
  Out.TextPtr = reinterpret_cast<char*>(o);
  if (escapes) Out.bPlainText = 0;
  Job.LinePos += static_cast<uint32_t>(o - first);
  return static_cast<size_t>(r - q);
}

// The input from p on up to a byte with a rule of its own (with UTF-8
// input, also any byte above 127) or where the line is full, stored as it
// is sixteen bytes at a time; whether it holds a byte to escape is found on
// the way. The bytes taken.
size_t TakeRun(const unsigned char* p, const unsigned char* end, bool utf8) {
  size_t room = Lay.MaxLineLength > Job.LinePos ? size_t(Lay.MaxLineLength - Job.LinePos) : 0;
  const unsigned char* stop = static_cast<size_t>(end - p) > room ? p + room : end;
  // Sixteen bytes are stored at a time, of which only those taken count.
  while (static_cast<size_t>(Out.TextLimit - Out.TextPtr) < static_cast<size_t>(stop - p) + 16)
    GrowTextBuf();
  unsigned char* o = reinterpret_cast<unsigned char*>(Out.TextPtr);
  const unsigned char* block = p;
  uint32_t escapes = 0, special, marked;
  for (;;) {
    special = SpecialBits(block, utf8);
    marked = bytescan::EscapeBits(block);
    bytescan::Store16(o + (block - p), bytescan::Load16(block));
    if (special || stop - block <= 16) break;
    escapes |= marked;
    block += 16;
  }
  // The run ends in this block, at its first special byte or at stop.
  const unsigned char* q = special ? block + __builtin_ctz(special) : block + 16;
  if (q > stop) q = stop;
  escapes |= marked & ((1u << (q - block)) - 1);
  size_t n = static_cast<size_t>(q - p);
  Out.TextPtr += n;
  if (escapes) Out.bPlainText = 0;
  Job.LinePos = static_cast<uint32_t>(Job.LinePos + n);
  return n;
}

}  // namespace lineinput
