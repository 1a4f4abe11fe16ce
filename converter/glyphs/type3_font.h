// Glyphs drawn as Type 3 fonts: a glyph's outline, its name and its
// procedure, and the fonts that hold the glyphs in the order they are added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Glyphs drawn as Type 3 fonts --------------------------------------------

// A glyph's outline in the units of a 1000-unit em, placed in its cell of
// 600 units per column: ops holds 'm' (move), 'l' (line) and 'c' (cubic
// curve: two control points and the end), pts the points of the ops.
struct GlyphOutline {
  uint32_t cp = 0;
  int columns = 1;
  int32_t advance = -1;  // the glyph's width; -1: its columns' cells
  bool evenodd = false;  // filled by the even-odd rule (else non-zero winding)
  std::string ops;
  std::vector<int32_t> pts;  // x, y, x, y ...
  // A shaped cluster: the characters it stands for (empty: cp alone), and
  // which of the shapes of those characters it is (named apart from 1 up).
  std::u32string text;
  uint32_t variant = 0;
};

// The name of the glyph for cp: "uniXXXX" in the Basic Multilingual Plane,
// "uXXXXX" beyond. buf holds at least 8 bytes.
void UnicodeGlyphName(uint32_t cp, char* buf);
// The name of a shaped cluster's glyph: "uni" and the characters' codes
// ("uni06440627"), or "u" codes joined by "_" when one is beyond the Basic
// Multilingual Plane; ".n" after it for the variant n.
std::string ClusterGlyphName(const std::u32string& text, uint32_t variant);

// The glyph's procedure, "{" ... "}", appended to out: its metrics for the
// glyph cache, then the path in relative moves (integers) and one fill.
void AppendGlyphProc(const GlyphOutline& glyph, std::string* out);

// How many Type 3 fonts hold n glyphs, and where glyph i goes: font i /
// kExtraCodes at code ExtraCodes[i % kExtraCodes].
size_t Type3FontCount(size_t n);

// The Type 3 fonts prefix0, prefix1 ... that hold the glyphs in the order
// they are added, written glyph by glyph so that only one is held at a
// time. Each glyph is defined once, in a procedure dictionary the fonts
// share; each font maps its glyph names to Unicode (FontInfo's
// GlyphNames2Unicode) so that text taken from the page gives the characters
// back. Code 32 of every font is a blank (as wide as Type3Begin was told).
struct Type3Fonts {
  std::vector<uint32_t> cps;                  // the glyphs added, in order
  // The glyphs among them that are shaped clusters: their number, name
  // and the characters they stand for (as UTF-16 in hexadecimal, "<...>").
  struct Named {
    size_t index;
    std::string name, unicode;
  };
  std::vector<Named> named;
  int32_t llx = 0, lly = 0, urx = 600, ury = 0;  // the box of them all
};
// Opens the procedure dictionary for at most n glyphs; the blank at code
// 32 is `space` units wide.
void Type3Begin(size_t n, std::string* out, int32_t space = 600);
void Type3AddGlyph(const GlyphOutline& glyph, Type3Fonts* fonts, std::string* out);
// Closes the procedures and defines the fonts; writes nothing when no
// glyph was added. The first font's resource, begun before Type3Begin, is
// ended before each further font begins one of its own (DSC comments).
void Type3End(const Type3Fonts& fonts, const char* prefix, std::string* out);
// Asks an interpreter that can (setcacheparams, where it is there) for a
// font cache that holds n drawn glyphs at printer resolutions: a smaller
// one builds the frequent glyphs of a long text again and again.
void Type3CacheRequest(size_t n, std::string* out);
// All three at once, as the resources prefix0, prefix1 ...
std::string Type3FontsText(const std::vector<GlyphOutline>& glyphs, const char* prefix);
