// The layout stage: the line engine, banners, page breaking and page ranges.
#pragma once

#include "zebo.h"

// Line engine and decorations
void ReadFile();
void FlushLine(uint16_t bwrap);
// Counts the column of the character c about to be stored; cuts the line
// when it passes the limit.
void CheckEndLine(int c);
// Cuts the line; counted: the character that cut it is counted in LinePos
// (one column), else its caller counts it after the cut.
void TermLine(bool counted = true);
// TermLine under -ww: the line is cut at its last blank that fits.
void WrapAtWord(bool counted);
void MarkWrappedLine();  // "y WR": the -wwm mark at the line's baseline
void BorWLine(const char* text);
void BorWLineN(const char* text, size_t len);
// Escaped text shown on from the current point, after the line's text
// before it: S, or WS to go on with man page overstrike.
void ShowOnN(const char* text, size_t len, bool overstrike);
void InsertLineNumbers();
void CheckMailHeader(uint16_t bwrap);
// A character of another font stored with its columns (false: it has
// none, and prints as "?").
bool StoreGlyph(uint32_t cp);
// StoreGlyph for the characters that begin the UTF-8 text, as many as
// follow one another (whole sequences only); returns the bytes taken.
size_t StoreGlyphs(const unsigned char* p, size_t n);
// The columns a man page backspace steps back over: both of a wide
// character's just stored, one of any other.
uint32_t BackspaceColumns();
// Highlighting (highlight_input.cpp): at the start of a file's reading its
// language is chosen, or highlighting is off for it; the line at the
// engine's input position is highlighted before it is read.
void BeginHighlight();
void HighlightInput();
char* NewTextBuf(size_t cap);  // the line buffer, with room before it for the baseline
void FreeTextBuf();
void GrowTextBuf();
void ResetLine();

// Banners (banner.cpp): the date and time once a file, the banner's text
// fitted to the banner font, and its line at the top of each page.
void GetCurrentDate();
void MakeBanner();
const FontWidths* BannerFontWidths();  // found by the banner font's name
void InsertBanner();
// The texts that "##id" is copied into: raw UTF-8 (for the scan and for
// runs of other fonts), decoded to the document's set, or decoded and
// escaped for a PostScript string.
enum IdForm { kIdRaw, kIdShown, kIdEscaped };
void CopyID(std::string& text, IdForm form);

// Page ranges
uint16_t PageSelected(uint32_t page);  // the range and odd/even tests for one page
void InsertRange(uint32_t start, uint32_t end);  // merged with the ranges it overlaps or touches
void ClearRange();
