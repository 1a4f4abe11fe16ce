// Word wrap (-ww): a line that reaches the line limit is cut after its last
// word that fits, and the word it was in the middle of begins the next
// line; a word longer than the line is still cut at the limit. With -wwm
// each wrapped line is marked in the margin.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "decimal.h"
#include "unicode.h"
#include "zebo.h"

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The place of another font's character at i of the collected line, 0 for
// a byte of the document's set.
inline uint32_t PlaceAt(size_t i) { return i < Glyphs.LineEnd ? Glyphs.Line[i] : 0; }

// Where the collected line breaks: the position of its last blank that has
// a character before it on the line and is no part of a man page
// overstrike; 0 when there is none.
size_t FindBreak(const char* text, size_t len) {
  size_t k = len;
  while (k-- > 1) {
    if (!IsBlank(text[k]) || text[k - 1] == 8 || (k + 1 < len && text[k + 1] == 8)) continue;
    for (size_t j = k; j-- > 0;)
      if (!IsBlank(text[j])) return k;
    return 0;
  }
  return 0;
}

// The columns that the text counted as it was collected: a character of
// another font its own columns, and in man page mode a backspace takes back
// the columns of the character before it.
uint32_t Columns(const char* text, size_t from, size_t to) {
  uint32_t cols = 0, last = 1;
  for (size_t i = from; i < to; ++i) {
    if (text[i] == 8 && Cfg.bManMode) {
      cols -= std::min(last, cols);
      continue;
    }
    const uint32_t v = PlaceAt(i);
    last = v ? static_cast<uint32_t>(GlyphColumns(v)) : 1u;
    cols += last;
  }
  return cols;
}

// The part of the line after the break, with the places of its
// characters, kept while the part before it is placed. Their room stays
// from line to line.
std::string Tail;
std::vector<uint32_t> TailPlaces;

void KeepTail(size_t from, size_t len) {
  Tail.assign(Out.TextBuf + from, len - from);
  TailPlaces.clear();
  for (size_t i = from; i < std::max(from, Glyphs.LineEnd); ++i) TailPlaces.push_back(Glyphs.Line[i]);
  Out.TextPtr = Out.TextBuf + from - 1;  // the blank goes with the line it ends
  Glyphs.LineEnd = std::min(Glyphs.LineEnd, from - 1);
}

// The kept part begins the line now collected, as if read into it.
void RestoreTail() {
  while (static_cast<size_t>(Out.TextLimit - Out.TextPtr) < Tail.size()) GrowTextBuf();
  memcpy(Out.TextPtr, Tail.data(), Tail.size());
  Out.TextPtr += Tail.size();
  for (char c : Tail)
    if (c < 32 || c > 126 || c == '(' || c == ')' || c == '\\') Out.bPlainText = 0;
  GlyphState& g = Glyphs;
  if (!TailPlaces.empty()) {
    if (TailPlaces.size() > g.LineCap) {
      g.LineCap = std::max(2 * g.LineCap, TailPlaces.size() + 256);
      g.Line = static_cast<uint32_t*>(GrowBuffer(g.Line, g.LineCap * sizeof(uint32_t)));
    }
    std::copy(TailPlaces.begin(), TailPlaces.end(), g.Line);
    g.LineEnd = TailPlaces.size();
  }
}

}  // namespace

void WrapAtWord(bool counted) {
  const size_t len = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  const size_t k = FindBreak(Out.TextBuf, len);
  uint32_t cols = 0;
  if (k) {
    cols = Columns(Out.TextBuf, k + 1, len);
    KeepTail(k + 1, len);
  } else if (std::all_of(Out.TextBuf, Out.TextPtr, IsBlank)) {
    // Blanks alone up to the limit: they go, and no line is placed for them.
    ResetLine();
    Job.LinePos += counted;
    Job.bUncounted = 0;
    return;
  }
  FlushLine(1);
  if (Job.bSkipToEnd) return;
  if (k) RestoreTail();
  // The character that cut the line counts on the new one, so that no
  // line is longer than the limit.
  Job.LinePos += cols + counted;
  Job.bUncounted = 0;
}

void MarkWrappedLine() { Out.Pages->Decoration(Decor::kWrapMark, Job.YLine); }
