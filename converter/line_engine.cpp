// The line engine: bytes of one input file become positioned text lines.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "bytescan.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// The collected line stops this far short of a quarter of the buffer, which
// keeps room for the line number field and lets escaping work in place.
constexpr size_t kNumberRoom = 16;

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
}

}  // namespace

// "%ld (" without going through printf: this runs once per line.
size_t FormatBaseline(int32_t y, char* buf) {
  char digits[12];
  size_t n = 0;
  uint32_t v = y < 0 ? 0u - static_cast<uint32_t>(y) : static_cast<uint32_t>(y);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  size_t len = 0;
  if (y < 0) buf[len++] = '-';
  while (n) buf[len++] = digits[--n];
  buf[len++] = ' ';
  buf[len++] = '(';
  buf[len] = '\0';
  return len;
}

void GrowTextBuf() {
  size_t used = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  size_t cap = Out.TextCap * 2;
  char* grown = static_cast<char*>(realloc(Out.TextBuf, cap));
  if (!grown) {
    Say("%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  Out.TextBuf = grown;
  Out.TextCap = cap;
  Out.TextPtr = grown + used;
  SetTextLimit();
}

void ResetLine() {
  Out.TextPtr = Out.TextBuf;
  SetTextLimit();
  Job.LinePos = TextStart();
  Job.bUncounted = 0;
  Glyphs.LineEnd = 0;
}

// A line longer than a string can hold goes on in further strings, each
// shown from where the one before it ended: S, or WS in man page mode.
void BorWLineN(const char* text, size_t len) {
  char head[16];
  StringOutN(head, FormatBaseline(Job.YLine, head));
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
    if (Glyphs.LineEnd) {
      // Characters of other fonts: the line goes out in runs of one font.
      if (Job.bPrintPage) WriteMixedLine(static_cast<size_t>(Out.TextPtr - collected));
    } else {
      // A NUL byte is a character like any other: escaped, it prints as
      // the font's code 0.
      size_t len = EscapeText(Out.TextBuf, static_cast<size_t>(Out.TextPtr - Out.TextBuf));
      if (len && Job.bPrintPage) BorWLineN(Out.TextBuf, len);
    }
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

// The input is read in blocks; the engine looks at the bytes in place.
unsigned char InBuf[1 << 16];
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
  InLen = ReadInput(InBuf, sizeof InBuf);
  return InLen > 0;
}

int NextByte() {
  if (InPos == InLen && !Refill()) return EOF;
  return InBuf[InPos++];
}

// Bytes with a rule of their own; every other byte is counted and stored.
// With UTF-8 input every byte above ASCII begins a sequence to decode.
struct ByteClasses {
  bool special[256];
  bool line_end[256];
};

constexpr ByteClasses MakeClasses(bool utf8) {
  ByteClasses t{};
  for (int c : {8, 9, 10, 12, 13}) t.special[c] = true;
  for (int c : {10, 12, 13}) t.line_end[c] = true;
  if (utf8)
    for (int c = 0x80; c < 256; ++c) t.special[c] = true;
  return t;
}

constexpr ByteClasses PlainClasses = MakeClasses(false);
constexpr ByteClasses Utf8Classes = MakeClasses(true);

// Makes at least n bytes visible from InPos unless the input ends first.
void Lookahead(size_t n) {
  if (InLen - InPos >= n) return;
  memmove(InBuf, InBuf + InPos, InLen - InPos);
  InLen -= InPos;
  InPos = 0;
  while (InLen < n) {
    size_t got = ReadInput(InBuf + InLen, sizeof InBuf - InLen);
    if (got == 0) break;
    InLen += got;
  }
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
  const ByteClasses& Classes = Cfg.bUtf8Input ? Utf8Classes : PlainClasses;
  if (Cfg.bUtf8Input) {
    Lookahead(3);  // a byte order mark at the start is no text
    if (InLen >= 3 && memcmp(InBuf, "\xEF\xBB\xBF", 3) == 0) InPos = 3;
  }
  for (;;) {
    if (InPos == InLen && !Refill()) break;
    const unsigned char* p = InBuf + InPos;
    const unsigned char* end = InBuf + InLen;
    const unsigned char* q = p;
    if (Job.bWasteRest) {
      while (q < end && !Classes.line_end[*q]) ++q;
      if (q != p) {
        InPos += static_cast<size_t>(q - p);
        Job.bFFJustSent = 0;
        continue;
      }
    } else {
      // The run ends at a byte with a rule of its own or where the line is full.
      size_t room = Cfg.MaxLineLength > Job.LinePos ? size_t(Cfg.MaxLineLength - Job.LinePos) : 0;
      const unsigned char* stop = static_cast<size_t>(end - p) > room ? p + room : end;
      using namespace bytescan;
      // Every special byte is below 14 (or, for UTF-8, above 127).
      while (stop - q >= 8) {
        uint64_t w = Load8(q);
        if (AnyBelow(w, 14) || (Cfg.bUtf8Input && AnyHigh(w))) break;
        q += 8;
      }
      while (q < stop && !Classes.special[*q]) ++q;
      size_t n = static_cast<size_t>(q - p);
      if (n) {
        StoreRun(p, n);
        Job.LinePos = static_cast<uint32_t>(Job.LinePos + n);
        InPos += n;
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
