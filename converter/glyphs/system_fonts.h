// The system's own fonts: the faces that cover characters in the style of
// a printer's font, and their glyphs read and fitted to it, as outlines or
// as a font that embeds the face places them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "type3_font.h"

// The system's fonts -------------------------------------------------------

// Whether the program was built with fontconfig and FreeType; the versions
// it was built with, or a text saying that it was not.
extern const bool kHaveSystemFonts;
const char* SystemFontsVersion();
// Why no glyph can come from the system's fonts: the build has none, or
// their libraries do not load (which this tries). nullptr when they load.
const char* SystemFontsUnavailable();

struct SystemFace {
  std::string file;
  int index = 0;         // face in a collection file
  std::string family, style;
  bool embolden = false;  // bold asked for and the face is not: drawn heavier
  bool slanted = false;   // a slant asked for and the face is upright: drawn slanted
  bool matched = false;   // the face fontconfig gives for the printing font itself
};

// The look of a printer's font as fontconfig is asked for it: the family
// under a name whose metric aliases find its clones (fonts-urw-base35's
// Nimbus Mono PS for Courier, Nimbus Roman for Times ...), the weight and
// the slant, and whether its glyphs all take one cell.
enum FontWeight : uint8_t { kLightWeight, kBookWeight, kRegularWeight, kMediumWeight, kDemiWeight, kBoldWeight };
enum FontSlant : uint8_t { kUpright, kItalic, kOblique };
struct FontStyle {
  const char* family;
  FontWeight weight;
  FontSlant slant;
  bool monospaced;
};
// The style of a document font by its PostScript name; the PC font's is
// Courier's, whose glyphs it borrows.
FontStyle StyleOfFont(const char* font);

// The fonts of the system for glyphs in the style of a printer's font
// (StyleOfFont): first the face fontconfig matches to the style, then the
// faces in the order fontconfig prefers them for a monospaced text of the
// style's weight, each with the characters it covers and that the faces
// before it lack. nullptr when there is none.
struct FontSearch;
FontSearch* OpenFontSearch(const char* font);
void CloseFontSearch(FontSearch* search);
// The first face that covers cp, or -1.
int CoveringFace(FontSearch* search, uint32_t cp);
const SystemFace& FaceOf(const FontSearch* search, int face);
// The width of the blank among the drawn glyphs, in units of a 1000-unit
// em: a cell in a monospaced style, the matched face's space otherwise.
int32_t SpaceAdvance(FontSearch* search);
// Reads the glyph of cp from the face and fits it to the style. Scaled so
// that its x-height is the matched face's (which is the printing font's:
// the faces are its clones), or with its em square as the em for a wide
// (CJK) character; its strokes as heavy as the matched face's, slanted
// where the style is and the face is not. In a
// monospaced style fitted into a cell of `columns` columns: narrowed when
// wider than the cell and centred in it; a glyph of no column is centred
// over the cell before it. In a proportional one with its own advance.
// False when the face has no outline for cp.
bool ReadGlyphOutline(FontSearch* search, int face, uint32_t cp, int columns, GlyphOutline* out);
// The same glyph as a font that embeds the face shows it: its glyph id in
// the face, the scales of its em (sx across, sy up, shear: x added per y,
// each 1 for the face's em as the printing font's), the move across (dx),
// the width and how much wider its strokes are drawn (negative: thinner),
// all three in thousandths of the printing font's size.
struct GlyphPlace {
  uint32_t gid = 0;
  double sx = 1, sy = 1, shear = 0, dx = 0, advance = 0, stroke = 0;
};
bool PlaceGlyph(FontSearch* search, int face, uint32_t cp, int columns, GlyphPlace* out);
// A glyph of a shaped cluster: its glyph id in the face, its offset from
// the pen and its advance, in font units.
struct ClusterGlyph {
  uint32_t gid;
  int32_t x, y, advance;
};
// The glyphs of a cluster drawn as one, fitted as ReadGlyphOutline fits a
// character (scale, weight, slant), the pen of each after the advances of
// those before; in a monospaced style stretched or narrowed so that the
// cluster's advance fills its columns exactly (the joins of connected
// letters meet at the cells' edges). out's cp, text and variant are the
// caller's.
bool ReadClusterOutline(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                        GlyphOutline* out);
// The same cluster as a font that embeds the face shows it: each glyph
// placed as PlaceGlyph places a character (dx: where its origin stands
// from the cell's start), moved up by dy, and its own advance in
// thousandths of its em; *advance: the cluster's width, in thousandths of
// the printing font's size.
struct ClusterPart {
  GlyphPlace place;
  double dy = 0, width = 0;
};
bool PlaceCluster(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                  std::vector<ClusterPart>* out, double* advance);
