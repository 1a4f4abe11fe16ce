// The widths of the standard fonts that PDF output centres or frames
// text in (the tag's, the watermark's and the gaudy banner's) or places a
// slanted glyph after (the text's).
#pragma once

#include <cstddef>
#include <cstdint>

struct PdfFontWidths {
  const char* font;
  int set;  // 0 the font's own encoding, 1 ISO 8859-1, 2 the European table
  uint16_t width[256];
};
constexpr int PdfWidthsCount = 18;
extern const PdfFontWidths PdfWidths[PdfWidthsCount];

// The width of bytes in a font and set, in thousandths of the size; a font
// without a row counts 600 a byte (the fixed-width fonts).
double PdfTextWidth(const char* font, int set, const char* text, size_t len);
// The font whose rows give the font's widths (Helvetica's for its
// obliques), or nullptr when it has none.
const char* PdfWidthsFont(const char* font);
