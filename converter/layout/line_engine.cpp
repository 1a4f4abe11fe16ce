// The line engine: bytes of one input file become positioned text lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "complex_text.h"
#include "decimal.h"
#include "highlight.h"
#include "line_input.h"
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

}  // namespace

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
    const bool styled = Hl.bOn && StylePiece(static_cast<size_t>(Out.TextPtr - collected));
    // A line with characters of other fonts goes out in runs of one font.
    // Right-to-left and shaped text is laid out in its own order first.
    if (Job.bPrintPage && Glyphs.LineEnd) {
      size_t field = static_cast<size_t>(Out.TextPtr - collected);
      if (!ComplexText || !WriteComplexLine(field)) WriteMixedLine(field, styled);
    } else if (Job.bPrintPage && styled) {
      PlaceStyled(Job.YLine);
    } else if (Job.bPrintPage) {
      PlaceLine();
    }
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
using lineinput::InBuf;
using lineinput::InLen;
using lineinput::InPos;
using lineinput::Lookahead;
using lineinput::NextByte;
using lineinput::PreparePairTargets;
using lineinput::Refill;
using lineinput::TakeLetters;
using lineinput::TakeRun;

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
  lineinput::InBase = 0;
  Job.bPageHeld = 0;
  Job.HeldLines = 0;
  bool letters = false;
  if (Job.bUtf8File) {
    PreparePairTargets();
    Lookahead(3);  // a byte order mark at the start is no text
    if (InLen >= 3 && memcmp(InBuf, "\xEF\xBB\xBF", 3) == 0) InPos = 3;
  }
  if (Cfg.bHighlight) BeginHighlight();
  for (;;) {
    if (InPos == InLen && !Refill()) break;
    if (Hl.bOn && lineinput::InBase + InPos >= Hl.NextLine) HighlightInput();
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
      // The usual end of a run, a line feed or a carriage return and line
      // feed, is taken at once.
      size_t ending = 0;
      if (q < end && *q == 10)
        ending = 1;
      else if (end - q >= 2 && q[0] == 13 && q[1] == 10)
        ending = 2;
      if (ending) {
        InPos += ending;
        FlushLine(0);
        if (Job.bSkipToEnd) return;
        Job.bFFJustSent = 0;
        continue;
      }
      if (n) {
        Job.bFFJustSent = 0;
        if (q == end) continue;
        // The run stopped at a byte that no run takes (a carriage return, a
        // tab, a letter to decode, the line's limit): it is handled at once,
        // as the next round would after finding no run there.
        letters = false;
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