// The search of the system's fonts as its files share it: the faces found,
// their libraries' handles and what is read of them once, and the reading
// and fitting of a face's glyphs that the outlines and the placings share.
// Built only with FreeType and fontconfig.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "font_libraries.h"
#include "unicode.h"

struct FontSearch {
  const FontLibraries* lib = nullptr;  // the loaded libraries' functions
  FcConfig* config = nullptr;  // the search's own, so that closing it frees everything
  FcFontSet* sets[2] = {nullptr, nullptr};  // the style's match, and the monospaced fonts
  std::vector<SystemFace> faces;
  std::vector<FcCharSet*> charsets;  // owned by the sets
  FT_Library library = nullptr;
  std::vector<FT_Face> ft;  // opened when first read
  std::vector<double> xheights;  // of each face by its em, once read (-1 before)
  std::vector<double> strokes;   // the same for the weight of each face's "n"
  bool monospaced = true;
  // The matched face's x-height and the advance of its "x", by em, once
  // read (-1 before; 0: the system has no such face, or it has no "x").
  double xheight = -1, xadvance = 0;
};

namespace fontsearch {

// Font units to the cell: x' = x * sx + y * shear + dx, y' = y * sy.
struct Placing {
  double sx, dx, sy, shear;
  double cx = 0, cy = 0;  // the current point, in font units
  GlyphOutline* out;
  double dy = 0;  // moved up (a glyph of a shaped cluster): y' = y * sy + dy
};

// Rounded half away from zero, as lround does, without its call.
inline int32_t Round(double v) { return static_cast<int32_t>(v < 0 ? v - 0.5 : v + 0.5); }

// Font units are far within what a double holds exactly.
inline double Units(FT_Pos v) { return static_cast<double>(v); }

// The face, opened when first read; nullptr when it cannot be.
FT_Face OpenFace(FontSearch* search, size_t f);
// The glyph's outline in font units, or nullptr.
FT_GlyphSlot LoadOutline(const FontLibraries& lib, FT_Face ft, uint32_t cp);
// The scale that gives another face's x-height the matched one's.
double XHeightFit(FontSearch* search, size_t f);
// How much wider the face's strokes are drawn, by its em.
double Strength(FontSearch* search, size_t f, double fit);

// A glyph of the face loaded and placed as ReadGlyphOutline says: the
// outline (emboldened where the style asks), the placing of its points in
// the 1000-unit em of the printing font, and its width there (-1: its
// columns' cells). Null when the face has no outline for cp.
FT_GlyphSlot LoadPlaced(FontSearch* search, int face, uint32_t cp, int columns, Placing* p,
                        int32_t* advance_out, uint32_t* gid, double* stroke = nullptr);

// How a cluster's glyphs are fitted: the placing of their points (the
// scales, the slant; dx is where the cluster's pen starts in the cell),
// the strength they are drawn heavier by in font units, the em, and the
// cluster's width (-1: its columns' cells). False when a glyph has no
// outline.
struct ClusterFit {
  double sx, sy, shear, origin, em;
  FT_Pos strength;
  int32_t advance;
};

bool FitCluster(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                ClusterFit* fit_out);

}  // namespace fontsearch
