// The line engine: bytes of one input file become positioned text lines.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "bytescan.h"
#include "decimal.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// The collected line stops this far short of a quarter of the buffer, which
// keeps room for the line number field and lets escaping work in place, with
// the baseline put in front of the escaped text and the line's end after it.
constexpr size_t kNumberRoom = 16;
constexpr size_t kNumberField = 11;  // 10 digits of a 32-bit number and a blank
constexpr size_t kTail = 4;          // LineStr, or the NUL
static_assert(4 * (kNumberRoom - kNumberField) >= kTail,
              "the escaped line and its end fit in the line buffer");

// The line buffer has room before it for the baseline ("-2147483648 ("),
// which PlaceLine puts in front of the escaped text.
constexpr size_t kHead = 16;

void SetTextLimit() { Out.TextLimit = Out.TextBuf + (Out.TextCap - 1) / 4 - kNumberRoom; }

// The count at the first column of the text: after the line number field
// and its blank when lines are numbered.
inline uint32_t TextStart() { return Cfg.bLineNumbers ? Job.LineNumberWidth + 2u : 0u; }

bool PageFull() {
  return Job.YLine <= static_cast<int32_t>(Job.BottomLine) || Job.LineNoOnPage >= Cfg.LinesPerPage;
}

inline void StoreByte(int c) {
  if (Out.TextPtr >= Out.TextLimit) GrowTextBuf();
  *Out.TextPtr++ = static_cast<char>(c);
  if (c < 32 || c > 127 || c == '(' || c == ')' || c == '\\') Out.bPlainText = 0;
}

inline uint32_t Magnitude(int32_t y) {
  return y < 0 ? 0u - static_cast<uint32_t>(y) : static_cast<uint32_t>(y);
}

}  // namespace

// "%ld (" without going through printf: this runs once per line. Its
// length is known before it is written.
size_t BaselineLength(int32_t y) { return (y < 0) + decimal::Digits(Magnitude(y)) + 2; }

size_t FormatBaseline(int32_t y, char* buf, size_t len) {
  if (y < 0) buf[0] = '-';
  decimal::Write(Magnitude(y), len - 2 - (y < 0), buf + (y < 0));
  buf[len - 2] = ' ';
  buf[len - 1] = '(';
  return len;
}

char* NewTextBuf(size_t cap) {
  char* block = static_cast<char*>(malloc(kHead + cap));
  return block ? block + kHead : nullptr;
}

void FreeTextBuf() {
  if (Out.TextBuf) free(Out.TextBuf - kHead);
  Out.TextBuf = Out.TextPtr = Out.TextLimit = nullptr;
}

void GrowTextBuf() {
  size_t used = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  size_t cap = Out.TextCap * 2;
  char* block = static_cast<char*>(realloc(Out.TextBuf - kHead, kHead + cap));
  if (!block) {
    Say("%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  char* grown = block + kHead;
  Out.TextBuf = grown;
  Out.TextCap = cap;
  Out.TextPtr = grown + used;
  SetTextLimit();
}

void ResetLine() {
  Out.TextPtr = Out.TextBuf;
  Out.bPlainText = 1;
  SetTextLimit();
  Job.LinePos = TextStart();
  Job.bUncounted = 0;
  Glyphs.LineEnd = 0;
}

void BorWLineN(const char* text, size_t len) { Out.Pages->Line(Job.YLine, text, len); }

void ShowOnN(const char* text, size_t len, bool overstrike) { Out.Pages->ShowOn(text, len, overstrike); }

void BorWLine(const char* text) { BorWLineN(text, strlen(text)); }

namespace {

// The collected line, without its trailing blanks, to the page writer. A
// NUL byte is a character like any other: escaped, it prints as the font's
// code 0.
void PlaceLine() {
  size_t len = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  while (len > 0 && Out.TextBuf[len - 1] == ' ') --len;
  if (len) Out.Pages->TextLine(Job.YLine, Out.TextBuf, len, Out.bPlainText);
}

}  // namespace

void FlushLine(uint16_t bwrap) {
  if (!Job.bWasteRest) {
    Job.bFullPageFF = 0;
    if (PageFull()) {
      DoPage();
      if (Job.bSkipToEnd) return;
      Job.bFFJustSent = 1;
    }
    Job.LineNoOnPage++;
    *Out.TextPtr = '\0';
    const char* collected = Out.TextPtr;
    if (Cfg.bMailMode && !Job.bCounting) CheckMailHeader(bwrap);  // fonts only
    if (Cfg.bLineNumbers) InsertLineNumbers();
    // A line with characters of other fonts goes out in runs of one font.
    if (Job.bPrintPage && Glyphs.LineEnd)
      WriteMixedLine(static_cast<size_t>(Out.TextPtr - collected));
    else if (Job.bPrintPage)
      PlaceLine();
    if (bwrap && Cfg.bWrapMark && Job.bPrintPage) MarkWrappedLine();
    Job.YLine -= Lay.YDecrement;
  }
  ResetLine();
  Job.bWrapping = bwrap;
  if (!bwrap) Job.bWasteRest = 0;
}

void TermLine(bool counted) {
  if (Cfg.bWordWrap && Cfg.bWrapLine) {
    WrapAtWord(counted);
    if (Job.bPrintPage) Job.WrapCount++;
    return;
  }
  FlushLine(1);
  Job.bUncounted = 1;  // the character that cut the line starts the next one
  if (!Cfg.bWrapLine) {
    if (Job.bPrintPage) Job.TrunCount++;
    Job.bWasteRest = 1;
  } else if (Job.bPrintPage) {
    Job.WrapCount++;
  }
}

void CheckEndLine(int c) {
  // Under -ww blanks past the limit hang there: the line ends where the
  // next character comes.
  if (++Job.LinePos > Lay.MaxLineLength && !(Cfg.bWordWrap && Cfg.bWrapLine && (c == ' ' || c == 9)))
    TermLine();
}

namespace {

// The input is read in blocks; the engine looks at the bytes in place. Up
// to 64 bytes may be looked at past the end of what was read: the buffer
// has room for them.
constexpr size_t kInCap = 1 << 15;
unsigned char InBuf[kInCap + 64];
size_t InPos = 0, InLen = 0;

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

bool Refill() {
  InPos = 0;
  InLen = ReadInput(InBuf, kInCap);
  return InLen > 0;
}

int NextByte() {
  if (InPos == InLen && !Refill()) return EOF;
  return InBuf[InPos++];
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

// The bytes that end a line whose rest is discarded.
struct LineEnds {
  bool at[256];
};

constexpr LineEnds MakeLineEnds() {
  LineEnds t{};
  for (int c : {10, 12, 13}) t.at[c] = true;
  return t;
}

constexpr LineEnds LineEnd = MakeLineEnds();

// Makes at least n bytes visible from InPos unless the input ends first.
void Lookahead(size_t n) {
  if (InLen - InPos >= n) return;
  memmove(InBuf, InBuf + InPos, InLen - InPos);
  InLen -= InPos;
  InPos = 0;
  while (InLen < n) {
    size_t got = ReadInput(InBuf + InLen, kInCap - InLen);
    if (got == 0) break;
    InLen += got;
  }
}

// The bytes of the document's set that the two-byte UTF-8 sequences show
// (U+0080 to U+07FF: accented Latin letters, most of all), by the sequence's
// two bytes, the second one in the high half: any other pair of bytes has 0.
// TakeLetters takes these in its windows. 0 also sends a sequence the long
// way: one the set lacks, or one that another font shows.
uint8_t PairTarget[1 << 16];

inline unsigned PairOf(const unsigned char* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }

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

// The character that the UTF-8 sequence starting with c shows, as a byte
// of the document's set: "?" for one that neither the set nor another
// font shows, -1 for one stored with another font's code. A byte that
// starts no valid sequence is kept as it is.
int DecodeInput(int c) {
  InPos--;  // back to c, which is still in the buffer
  Lookahead(4);
  size_t used;
  int cp = Utf8Decode(InBuf + InPos, InLen - InPos, &used);
  InPos += used;
  if (cp < 0) return c;
  if (StoreGlyph(static_cast<uint32_t>(cp))) {
    // Stored with its own font, and the characters of such fonts after it.
    InPos += StoreGlyphs(InBuf + InPos, InLen - InPos);
    return -1;
  }
  int b = Utf8Target(static_cast<uint32_t>(cp));
  if (b >= 0) return b;
  Job.Unprintable++;
  return '?';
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

// A form feed right after a page filled exactly ends that page, which the
// next line ends anyway: it begins no page and takes no line. A second one
// begins the empty page that two form feeds make. Otherwise the page a
// form feed asks for waits for the text after it (BeginHeldPage).
void FormFeed() {
  if (!Job.bWasteRest && Out.TextPtr == Out.TextBuf && PageFull()) {
    if (!Job.bFullPageFF) {
      Job.bFullPageFF = 1;
      return;
    }
    DoPage();
    if (Job.bSkipToEnd) return;
  }
  FlushLine(0);
  if (!Job.bFFJustSent && !Job.bSkipToEnd) Job.bPageHeld = 1;
}

// After a form feed, a line feed (or a carriage return with its line feed)
// is held rather than placed: true when the byte at InPos was one.
bool HoldBlankLine() {
  if (InBuf[InPos] == 13) {
    Lookahead(2);
    if (InLen - InPos < 2 || InBuf[InPos + 1] != 10) return false;
    InPos++;
  } else if (InBuf[InPos] != 10) {
    return false;
  }
  InPos++;
  Job.HeldLines++;
  return true;
}

// Text after a form feed: its page begins, with the blank lines held
// before the text, placed as they would have been.
void BeginHeldPage() {
  Job.bPageHeld = 0;
  DoPage();
  for (; Job.HeldLines && !Job.bSkipToEnd; --Job.HeldLines) {
    FlushLine(0);
    Job.bFFJustSent = 0;
  }
  Job.HeldLines = 0;
}

// One byte that has a rule of its own, or that would cut the line.
void HandleByte(int c) {
  switch (c) {
    case 8:
      if (Job.bWasteRest) break;
      if (!Cfg.bManMode) {
        CheckEndLine(c);
      } else if (Job.LinePos > TextStart()) {
        Job.LinePos -= std::min(BackspaceColumns(), Job.LinePos - TextStart());
      } else if (Job.bUncounted) {
        Job.bUncounted = 0;  // back over the character that cut the line
      } else {
        break;  // nothing to strike over: the count stays at the line's start
      }
      StoreByte(c);
      break;
    case 9:
      if (Job.bWasteRest) break;
      if (!Cfg.bSpaceTabs) {
        CheckEndLine(c);
        StoreByte(c);
        break;
      }
      // Tab stops count from the first column of the text, where a cut
      // restarts the count: a cut ends the expansion, and the blank that
      // overflowed starts the continuation line.
      do {
        CheckEndLine(' ');
        StoreByte(' ');
      } while ((Job.LinePos - TextStart()) % Cfg.TabSpace != 0);
      break;
    case 10:
      FlushLine(0);
      break;
    case 12:
      FormFeed();
      break;
    case 13: {
      FlushLine(0);
      if (Job.bSkipToEnd) return;
      int next = NextByte();
      if (next != 10) {
        // A bare carriage return: the next line prints over this one.
        Job.YLine += Lay.YDecrement;
        Job.LineNoOnPage--;
        if (next != EOF) InPos--;
      }
      break;
    }
    default:
      if (Job.bWasteRest) break;
      if (c >= 0x80 && Job.bUtf8File && (c = DecodeInput(c)) < 0) break;
      CheckEndLine(c);
      StoreByte(c);
  }
}

}  // namespace

// Every byte is handled as if one at a time; runs of ordinary bytes that
// fit on the line are copied whole, since nothing can happen between them.
void ReadFile() {
  InPos = InLen = 0;
  Job.bPageHeld = 0;
  Job.HeldLines = 0;
  bool letters = false;
  if (Job.bUtf8File) {
    PreparePairTargets();
    Lookahead(3);  // a byte order mark at the start is no text
    if (InLen >= 3 && memcmp(InBuf, "\xEF\xBB\xBF", 3) == 0) InPos = 3;
  }
  for (;;) {
    if (InPos == InLen && !Refill()) break;
    if (Job.bPageHeld) {
      if (HoldBlankLine()) continue;
      BeginHeldPage();
      if (Job.bSkipToEnd) return;
    }
    const unsigned char* p = InBuf + InPos;
    const unsigned char* end = InBuf + InLen;
    const unsigned char* q = p;
    if (Job.bWasteRest) {
      while (q < end && !LineEnd.at[*q]) ++q;
      if (q != p) {
        InPos += static_cast<size_t>(q - p);
        Job.bFFJustSent = 0;
        continue;
      }
    } else {
      size_t n;
      if (!Job.bUtf8File) {
        n = TakeRun(p, end, false);
      } else {
        // UTF-8 text whose last run held letters of the set goes on in the
        // windows that take them; ASCII, in runs, until a run stops at one.
        uint32_t pos = Job.LinePos;
        n = letters ? 0 : TakeRun(p, end, true);
        if (letters || (p + n < end && p[n] >= 0xC2)) {
          n += TakeLetters(p + n, end);
          letters = Job.LinePos - pos != n;  // a letter takes two bytes
        }
      }
      InPos += n;
      q = p + n;
      if (q < end && *q == 10) {
        // The usual end of a run, a line feed, is taken at once.
        InPos++;
        FlushLine(0);
        if (Job.bSkipToEnd) return;
        Job.bFFJustSent = 0;
        continue;
      }
      if (n) {
        Job.bFFJustSent = 0;
        continue;
      }
    }
    HandleByte(InBuf[InPos++]);
    if (Job.bSkipToEnd) return;
    Job.bFFJustSent = 0;
  }
  if (Out.TextPtr != Out.TextBuf) FlushLine(0);
  // A form feed that ends the input, with or without blank lines after it,
  // begins no page.
  Job.bPageHeld = 0;
  Job.HeldLines = 0;
}
