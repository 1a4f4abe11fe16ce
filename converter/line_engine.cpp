// The line engine: bytes of one input file become positioned text lines.
#include <algorithm>
#include <array>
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
inline uint32_t TextStart() { return Cfg.bLineNumbers ? Cfg.LineNumberWidth + 2u : 0u; }

// Where the escaped text from `from` holds kMaxString characters, or its end:
// an escape is a backslash and either one character or three octal digits.
size_t PieceEnd(const char* text, size_t from, size_t len) {
  size_t i = from;
  for (size_t n = 0; n < kMaxString && i < len; ++n)
    i += text[i] != '\\' ? 1 : (text[i + 1] >= '0' && text[i + 1] <= '7') ? 4 : 2;
  return i;
}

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

// A line longer than a string can hold goes on in further strings, each
// shown from where the one before it ended: S, or WS in man page mode.
void BorWLineN(const char* text, size_t len) {
  char head[16];
  StringOutN(head, FormatBaseline(Job.YLine, head, BaselineLength(Job.YLine)));
  size_t end = len > kMaxString ? PieceEnd(text, 0, len) : len;
  StringOutN(text, end);
  StringOutN(Cfg.LineStr, 3);
  if (end < len) ShowOnN(text + end, len - end, Cfg.bManMode);
}

void ShowOnN(const char* text, size_t len, bool overstrike) {
  for (size_t end = 0; end < len;) {
    size_t from = end;
    end = PieceEnd(text, from, len);
    StringOutN("(", 1);
    StringOutN(text + from, end - from);
    if (overstrike)
      StringOutN(")WS\n", 4);
    else
      StringOutN(")S\n", 3);
  }
}

void BorWLine(const char* text) { BorWLineN(text, strlen(text)); }

namespace {

// BorWLine of the collected line: escaped in place, with its baseline put
// in front of it and LineStr after it, the command is written in one piece.
void PlaceLine() {
  size_t len = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  // A NUL byte is a character like any other: escaped, it prints as the
  // font's code 0. A plain line only loses its trailing blanks.
  if (!Out.bPlainText)
    len = EscapeText(Out.TextBuf, len);
  else
    while (len > 0 && Out.TextBuf[len - 1] == ' ') --len;
  if (!len) return;
  if (len > kMaxString) {
    BorWLineN(Out.TextBuf, len);
    return;
  }
  size_t hl = BaselineLength(Job.YLine);
  char* line = Out.TextBuf - hl;
  FormatBaseline(Job.YLine, line, hl);
  memcpy(Out.TextBuf + len, Cfg.LineStr, 3);
  StringOutN(line, hl + len + 3);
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
    if (Cfg.bMailMode) CheckMailHeader(bwrap);
    if (Cfg.bLineNumbers) InsertLineNumbers();
    // A line with characters of other fonts goes out in runs of one font.
    if (Job.bPrintPage && Glyphs.LineEnd)
      WriteMixedLine(static_cast<size_t>(Out.TextPtr - collected));
    else if (Job.bPrintPage)
      PlaceLine();
    Job.YLine -= Geo.YDecrement;
  }
  ResetLine();
  Job.bWrapping = bwrap;
  if (!bwrap) Job.bWasteRest = 0;
}

void TermLine() {
  FlushLine(1);
  Job.bUncounted = 1;  // the character that cut the line starts the next one
  if (!Cfg.bWrapLine) {
    if (Job.bPrintPage) Job.TrunCount++;
    Job.bWasteRest = 1;
  } else if (Job.bPrintPage) {
    Job.WrapCount++;
  }
}

void CheckEndLine() {
  if (++Job.LinePos > Cfg.MaxLineLength) TermLine();
}

namespace {

// The input is read in blocks; the engine looks at the bytes in place. A
// block of sixteen may be looked at past the end of what was read: the
// buffer has room for it.
constexpr size_t kInCap = 1 << 15;
unsigned char InBuf[kInCap + 16];
size_t InPos = 0, InLen = 0;

// Up to n bytes of the input. A read error ends the input there, never to
// be read past (a later read could succeed and leave a gap); its cause is
// kept for the file's report.
size_t ReadInput(unsigned char* buf, size_t n) {
  if (Job.ReadErr) return 0;
  size_t got = fread(buf, 1, n, Job.InputFP);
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
  // are stored one by one, as the run would have stored them.
  Signed16 m = v < Splat(14);
  if (utf8) m |= s < Signed16{};
  return Bits(m);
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

// The bytes of the document's set that the two-byte UTF-8 sequences show,
// by code point (U+0080 to U+07FF): accented Latin letters, most of all.
// The line engine takes these inside its run loop. 0 sends a sequence the
// long way: one the set lacks, or one that another font shows.
uint8_t TwoByteTarget[0x800];

void PrepareTwoByteTargets() {
  for (uint32_t cp = 0x80; cp < 0x800; ++cp) {
    int b = Utf8Target(cp);
    TwoByteTarget[cp] = b > 0 && !GlyphFont(GlyphOf(cp), false) ? static_cast<uint8_t>(b) : 0;
  }
}

// The bytes that a PostScript string holds escaped.
constexpr std::array<uint8_t, 256> MakeNeedsEscape() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = c < 32 || c >= 127 || c == '(' || c == ')' || c == '\\';
  return t;
}
constexpr std::array<uint8_t, 256> NeedsEscape = MakeNeedsEscape();

// UTF-8 text from q on whose characters are ASCII or two-byte sequences of
// the set's own letters, stored a byte each, as HandleByte would store them,
// up to the room left on the line. ASCII is copied sixteen bytes at a time
// up to the next byte above 127 or with a rule of its own; the run stops at
// such a byte unless it starts a letter of the set. The bytes of input
// taken.
size_t TakeLetters(const unsigned char* q, const unsigned char* end) {
  if (Job.LinePos >= Cfg.MaxLineLength) return 0;
  size_t room = std::min<size_t>(static_cast<size_t>(end - q), Cfg.MaxLineLength - Job.LinePos);
  // Sixteen bytes are stored at a time, of which only those taken count.
  while (static_cast<size_t>(Out.TextLimit - Out.TextPtr) < room + 16) GrowTextBuf();
  unsigned char* o = reinterpret_cast<unsigned char*>(Out.TextPtr);
  const unsigned char* r = q;
  // Once the line holds a byte to escape, no other needs looking for.
  uint32_t escapes = !Out.bPlainText;
  while (room > 0) {
    // The ASCII before the next special byte; the buffer holds sixteen
    // bytes from any point up to its end.
    size_t n = static_cast<size_t>(__builtin_ctz(SpecialBits(r, true) | 1u << 16));
    n = std::min(std::min(n, room), static_cast<size_t>(end - r));
    bytescan::Store16(o, bytescan::Load16(r));
    if (!escapes) escapes = bytescan::EscapeBits(r) & ((1u << n) - 1);
    r += n;
    o += n;
    room -= n;
    if (n == 16) continue;
    // Then a letter of the set, or the end of the run.
    if (room == 0 || end - r < 2) break;
    unsigned c = r[0];
    if (c < 0xC2 || c > 0xDF || (r[1] & 0xC0) != 0x80 ||
        !(c = TwoByteTarget[(c & 0x1Fu) << 6 | (r[1] & 0x3Fu)]))
      break;
    escapes |= NeedsEscape[c];
    *o++ = static_cast<unsigned char>(c);
    r += 2;
    room--;
  }
  size_t stored = static_cast<size_t>(reinterpret_cast<char*>(o) - Out.TextPtr);
  Out.TextPtr = reinterpret_cast<char*>(o);
  if (escapes) Out.bPlainText = 0;
  Job.LinePos += static_cast<uint32_t>(stored);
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

void StoreRun(const unsigned char* p, size_t n) {
  while (static_cast<size_t>(Out.TextLimit - Out.TextPtr) < n) GrowTextBuf();
  memcpy(Out.TextPtr, p, n);
  Out.TextPtr += n;
}

// A form feed right after a page filled exactly ends that page, which the
// next line ends anyway: it begins no page and takes no line. A second one
// begins the empty page that two form feeds make.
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
  if (!Job.bFFJustSent && !Job.bSkipToEnd) DoPage();
}

// One byte that has a rule of its own, or that would cut the line.
void HandleByte(int c) {
  switch (c) {
    case 8:
      if (Job.bWasteRest) break;
      if (!Cfg.bManMode) {
        CheckEndLine();
      } else if (Job.LinePos > TextStart()) {
        Job.LinePos--;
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
        CheckEndLine();
        StoreByte(c);
        break;
      }
      // Tab stops count from the first column of the text, where a cut
      // restarts the count: a cut ends the expansion, and the blank that
      // overflowed starts the continuation line.
      do {
        CheckEndLine();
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
        Job.YLine += Geo.YDecrement;
        Job.LineNoOnPage--;
        if (next != EOF) InPos--;
      }
      break;
    }
    default:
      if (Job.bWasteRest) break;
      if (c >= 0x80 && Cfg.bUtf8Input && (c = DecodeInput(c)) < 0) break;
      CheckEndLine();
      StoreByte(c);
  }
}

}  // namespace

// Every byte is handled as if one at a time; runs of ordinary bytes that
// fit on the line are copied whole, since nothing can happen between them.
void ReadFile() {
  InPos = InLen = 0;
  if (Cfg.bUtf8Input) {
    PrepareTwoByteTargets();
    Lookahead(3);  // a byte order mark at the start is no text
    if (InLen >= 3 && memcmp(InBuf, "\xEF\xBB\xBF", 3) == 0) InPos = 3;
  }
  for (;;) {
    if (InPos == InLen && !Refill()) break;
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
      // The run ends at a byte with a rule of its own or where the line is full.
      size_t room = Cfg.MaxLineLength > Job.LinePos ? size_t(Cfg.MaxLineLength - Job.LinePos) : 0;
      const unsigned char* stop = static_cast<size_t>(end - p) > room ? p + room : end;
      // Whether the run holds a byte to escape is found on the way.
      const unsigned char* block = p;
      uint32_t escapes = 0, special, marked;
      for (;;) {
        special = SpecialBits(block, Cfg.bUtf8Input);
        marked = bytescan::EscapeBits(block);
        if (special || stop - block <= 16) break;
        escapes |= marked;
        block += 16;
      }
      // The run ends in this block, at its first special byte or at stop.
      q = special ? block + __builtin_ctz(special) : block + 16;
      if (q > stop) q = stop;
      escapes |= marked & ((1u << (q - block)) - 1);
      size_t n = static_cast<size_t>(q - p);
      if (n) {
        StoreRun(p, n);
        if (escapes) Out.bPlainText = 0;
        Job.LinePos = static_cast<uint32_t>(Job.LinePos + n);
        InPos += n;
      }
      if (Cfg.bUtf8Input && q < end && *q >= 0xC2) {
        size_t taken = TakeLetters(q, end);
        InPos += taken;
        n += taken;
        q += taken;
      }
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
}
