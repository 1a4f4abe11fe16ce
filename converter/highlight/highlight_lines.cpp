// The highlighter's side of the line engine: an input line's styles, and
// the pieces the engine places in the styles of their characters, in
// order, a piece at a time.
#include <cstring>

#include "highlight.h"
#include "input.h"
#include "layout.h"
#include "zebo.h"

HighlightState Hl;

namespace {

// The escaped runs of a piece; its room stays from line to line.
std::vector<char> Escaped;

inline bool Blank(char c) { return c == ' ' || c == '\t'; }

// The line as UTF-16 units, whether each is a blank (or the second of a
// pair), and their styles: kept from line to line.
std::vector<uint16_t> Units;
std::vector<uint8_t> UnitBlank, UnitStyle;

}  // namespace

// A blank is what the engine stores as one: a blank or a tab, or under
// UTF-8 a character it shows as a blank. A byte that begins no valid
// sequence stays one character, as the engine keeps it.
void HighlightText(const unsigned char* text, size_t n, bool utf8) {
  if (Units.size() < n) {
    Units.resize(n);
    UnitBlank.resize(n);
    UnitStyle.resize(n);
  }
  size_t k = 0;
  for (size_t i = 0, used; i < n; i += used) {
    used = 1;
    uint32_t cp = text[i];
    bool blank = cp == ' ' || cp == '\t';
    if (cp >= 0x80 && utf8) {
      const int d = Utf8Decode(text + i, n - i, &used);
      if (d < 0) used = 1;
      cp = d < 0 ? 0xFFFDu : static_cast<uint32_t>(d);
      blank = d >= 0 && Utf8Target(cp) == ' ';
    }
    if (cp > 0xFFFF) {  // a pair of units, at most one a byte
      Units[k] = static_cast<uint16_t>(0xD7C0 + (cp >> 10));
      UnitBlank[k++] = blank;
      Units[k] = static_cast<uint16_t>(0xDC00 | (cp & 0x3FF));
      UnitBlank[k++] = 1;
    } else {
      Units[k] = static_cast<uint16_t>(cp);
      UnitBlank[k++] = blank;
    }
  }
  HighlightUnits(Units.data(), k, UnitStyle.data());
  Hl.Line.clear();
  for (size_t i = 0; i < k; ++i)
    if (!UnitBlank[i]) Hl.Line.push_back(UnitStyle[i]);
}

bool StylePiece(size_t field) {
  const size_t len = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  if (Hl.Piece.size() < len) Hl.Piece.resize(len);
  uint8_t* style = Hl.Piece.data();
  if (field) memset(style, 0, field);  // no buffer yet for an empty line
  // A blank takes the style before it, so that runs go on over blanks;
  // those that begin the text, the style after them.
  uint8_t s = 0, any = 0;
  size_t lead = len;
  for (size_t i = field; i < len; ++i) {
    if (!Blank(Out.TextBuf[i])) {
      s = Hl.Used < Hl.Line.size() ? Hl.Line[Hl.Used] : 0;
      ++Hl.Used;
      any |= s;
      if (lead == len) lead = i;
    }
    style[i] = s;
  }
  if (lead < len) memset(style + field, style[lead], lead - field);
  return any != 0;
}

void PlaceStyled(int32_t y) {
  const char* text = Out.TextBuf;
  size_t len = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  while (len > 0 && text[len - 1] == ' ') --len;
  if (!len) return;
  if (Escaped.size() < 4 * len + 16) Escaped.resize(4 * len + 16);
  const uint8_t* style = Hl.Piece.data();
  const uint8_t mask = Cfg.bHighlightColour ? 0xFF : kStyleFonts;
  PageWriter& w = *Out.Pages;
  uint8_t font = 0, colour = 0;
  for (size_t i = 0, j; i < len; i = j) {
    const uint8_t s = style[i] & mask;
    for (j = i + 1; j < len && (style[j] & mask) == s;) ++j;
    if ((s & kStyleFonts) != font) {
      font = s & kStyleFonts;
      w.Font(StyleSlot(font));
    }
    if (s >> kStyleColourShift != colour) {
      colour = static_cast<uint8_t>(s >> kStyleColourShift);
      w.Colour(HighlightColour(colour));
    }
    const size_t n = EscapeInto(text + i, j - i, Escaped.data());
    if (i == 0)
      w.Line(y, Escaped.data(), n);
    else
      w.ShowOn(Escaped.data(), n, false);
  }
  if (font) w.Font(0);
  if (colour) w.Colour(0);
}
