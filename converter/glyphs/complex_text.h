// Text that cannot be shown one character after another: right-to-left
// scripts, set in the order of the Unicode Bidirectional Algorithm
// (bidi.cpp, with GNU FriBidi), and scripts whose letters join, stack or
// reorder, shaped by HarfBuzz in the system font that covers them
// (shaping.cpp). Shaped clusters are drawn glyphs of the body text's
// family like any other, each taking the columns of its characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "unicode.h"

// Characters written right to left (Hebrew, Arabic, Syriac, Thaana, NKo
// and the other scripts of those blocks, the right-to-left marks and
// embeddings).
constexpr bool RightToLeftChar(uint32_t cp) {
  return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
         (cp >= 0xFE70 && cp <= 0xFEFF) || cp == 0x200F || cp == 0x202B || cp == 0x202E ||
         cp == 0x2067 || (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF);
}

// Characters of the scripts that are shaped: Hebrew (its points), Arabic,
// Syriac, Thaana, NKo, the Indic scripts, Thai, Lao, Tibetan, Myanmar,
// Khmer, and the joiners between their letters.
constexpr bool ShapedChar(uint32_t cp) {
  return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0x0900 && cp <= 0x0DFF) ||
         (cp >= 0x0E00 && cp <= 0x0FFF) || (cp >= 0x1000 && cp <= 0x109F) ||
         (cp >= 0x1780 && cp <= 0x17FF) || cp == 0x200C || cp == 0x200D ||
         (cp >= 0xA8E0 && cp <= 0xA8FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
         (cp >= 0xFE70 && cp <= 0xFEFF);
}

// What this build or this system lacks of it (for --version), or nullptr.
const char* ComplexTextUnavailable();

// Set by the plan when the body text has such characters and a library
// to treat them loads: only then does a line get looked at.
extern bool ComplexText;
// Set with it when that text has right-to-left characters, and right-to-
// left lines end at the text's right edge by their widths, not by blanks:
// the body font is proportional and -rl is not given. The PostScript
// setup then carries the procedure that measures such lines.
extern bool RightLinesByWidth;

// The plan's part, once the places of the body text's characters are
// known: decides whether the text is complex, and shapes the words of
// every input (read once more) so that the glyphs of their clusters join
// the body family's drawn glyphs before the fonts are counted.
void PlanComplexText(const std::vector<uint32_t>& body, InputsReader read_again);

// The character that a place of the body text stands for (0 for none),
// and the face of the body family its glyph comes from (-1: none, or the
// copy of a resident font).
uint32_t CharOfPlace(uint32_t v, int* face);

// One shaped cluster of a run: how many of its characters it takes, and
// its place (0: its glyphs are not among the document's, and its
// characters print one by one).
struct ShapedPiece {
  uint16_t chars;
  uint8_t columns;
  uint32_t place;
};
// Shapes a run of characters of one face (the body family's face index),
// in logical order: its clusters, in logical order, into `out`. False
// when no shaping library or font is there.
bool ShapeRun(int face, const uint32_t* cps, size_t n, std::vector<ShapedPiece>* out);

// The outline of a drawn glyph that is a shaped cluster (DrawnGlyph's
// shape >= 0), fitted to its columns; false when it cannot be read.
bool ReadShapedOutline(FontSearch* search, const DrawnGlyph& d, GlyphOutline* out);
// The same cluster as an embedded face shows it (PlaceCluster), and the
// characters it stands for in logical order; false when it cannot be
// placed.
bool PlaceShaped(FontSearch* search, const DrawnGlyph& d, std::vector<ClusterPart>* out, double* advance,
                 std::u32string* text);

// The visual order of a line of characters by the Unicode Bidirectional
// Algorithm, its base direction from its first strong character: map[k]
// is the character at visual position k, levels its embedding levels. A
// line of right-to-left letters and numbers alone takes a short way
// (`fast`) that gives the same. 1 when the base direction is right to
// left, 0 when it is left to right, -1 when there is no FriBidi.
int VisualOrder(const uint32_t* cps, size_t n, bool fast, std::vector<int>* map, std::vector<uint8_t>* levels);

// The line engine's hook: the collected line (after its line number field
// of `field` bytes) written in visual order and shaped, when it holds a
// character of those scripts; false, with nothing written, otherwise.
bool WriteComplexLine(size_t field);

// The shaping fonts and caches, and what is remembered of the run's
// places, at the run's end.
void ReleaseComplexText();
