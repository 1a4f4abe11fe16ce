// Characters of other fonts in the collected line: each is stored as a
// placeholder byte with its place (font and code) beside it, and counted by
// its columns, so that the line breaks where its cells end.
#include <algorithm>
#include <cstring>

#include "unicode.h"
#include "zebo.h"

namespace {

// groff underlines a wide character with one underscore and one backspace
// before it ("_\b文"): the underscore is doubled, "__\b\b", so that the
// line under the character is as wide as its two columns. The columns
// stay where they were: two forward, two back.
void UnderlineBothColumns() {
  if (Out.TextPtr - Out.TextBuf < 2 || Out.TextPtr[-1] != 8 || Out.TextPtr[-2] != '_') return;
  if (Out.TextLimit - Out.TextPtr < 2) GrowTextBuf();
  Out.TextPtr[-1] = '_';
  *Out.TextPtr++ = 8;
  *Out.TextPtr++ = 8;
}

}  // namespace

bool StoreGlyph(uint32_t cp) {
  uint32_t v = GlyphOf(cp);
  if (!GlyphFont(v, false)) return false;
  switch (GlyphColumns(v)) {
    case 0:
      break;  // a combining mark prints over the character before it
    case 1:
      if (++Job.LinePos > Lay.MaxLineLength) TermLine();  // CheckEndLine
      break;
    default:
      // A wide character that would pass the end of the line begins the
      // next one, where it is counted: the columns stay in pairs.
      if (Out.TextPtr != Out.TextBuf && uint64_t{Job.LinePos} + 2 > Lay.MaxLineLength)
        TermLine(false);
      Job.LinePos += 2;
      Job.bUncounted = 0;
      if (Cfg.bManMode) UnderlineBothColumns();
  }
  if (Out.TextPtr >= Out.TextLimit) GrowTextBuf();
  size_t at = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  *Out.TextPtr++ = kPlaceholder;
  GlyphState& g = Glyphs;
  if (at >= g.LineCap) {
    g.LineCap = std::max(2 * g.LineCap, at + 256);
    g.Line = static_cast<uint32_t*>(GrowBuffer(g.Line, g.LineCap * sizeof(uint32_t)));
  }
  if (at > g.LineEnd) memset(g.Line + g.LineEnd, 0, (at - g.LineEnd) * sizeof(uint32_t));
  g.Line[at] = v;
  g.LineEnd = at + 1;
  return true;
}

uint32_t BackspaceColumns() {
  if (Out.TextPtr == Out.TextBuf || Out.TextPtr[-1] != kPlaceholder) return 1;
  size_t at = static_cast<size_t>(Out.TextPtr - Out.TextBuf) - 1;
  return at < Glyphs.LineEnd && GlyphColumns(Glyphs.Line[at]) == 2 ? 2 : 1;
}

size_t StoreGlyphs(const unsigned char* p, size_t n) {
  size_t i = 0;
  while (i < n && p[i] >= 0x80 && !Job.bWasteRest && !Job.bSkipToEnd) {
    size_t used;
    int cp = Utf8DecodeFast(p + i, n - i, &used);
    if (cp < 0 || !StoreGlyph(static_cast<uint32_t>(cp))) break;
    i += used;
  }
  return i;
}
