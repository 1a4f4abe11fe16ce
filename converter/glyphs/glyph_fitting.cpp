// A glyph fitted to the printing font: scaled to its x-height (or its em
// for a wide character), as heavy as its strokes, slanted where the style
// is, and placed in its cells or given its own advance; a shaped
// cluster's glyphs fitted as one. The placings as a font that embeds the
// face shows them.
#include <algorithm>

#include "font_search.h"

using namespace fontsearch;

namespace fontsearch {

// A glyph of the face loaded and placed as ReadGlyphOutline says: the
// outline (emboldened where the style asks), the placing of its points in
// the 1000-unit em of the printing font, and its width there (-1: its
// columns' cells). Null when the face has no outline for cp.
FT_GlyphSlot LoadPlaced(FontSearch* search, int face, uint32_t cp, int columns, Placing* p,
                        int32_t* advance_out, uint32_t* gid, double* stroke) {
  if (face < 0 || static_cast<size_t>(face) >= search->faces.size()) return nullptr;
  const size_t f = static_cast<size_t>(face);
  const FontLibraries& lib = *search->lib;
  const SystemFace& sf = search->faces[f];
  FT_Face ft = OpenFace(search, f);
  if (!ft) return nullptr;
  const double em = ft->units_per_EM;
  const double fit = columns == 2 ? 1 : XHeightFit(search, f);
  const double strength = Strength(search, f, fit) * em;
  FT_GlyphSlot glyph = LoadOutline(lib, ft, cp);
  if (!glyph) return nullptr;
  if (stroke) *stroke = strength * 1000.0 / em * fit;
  *gid = lib.FT_Get_Char_Index(ft, cp);
  FT_Outline& outline = glyph->outline;
  double advance = static_cast<double>(glyph->metrics.horiAdvance);
  if (strength != 0) {
    FT_Pos s = static_cast<FT_Pos>(Round(strength));
    lib.FT_Outline_EmboldenXY(&outline, s, s);
    advance += Units(s);
  }
  FT_BBox ink;
  lib.FT_Outline_Get_CBox(&outline, &ink);

  double scale = 1000.0 / em * fit, cell = 600.0 * columns;
  // A slant of 12 degrees, the oblique fonts' own.
  p->sx = p->sy = scale;
  p->shear = sf.slanted ? 0.21 * scale : 0;
  p->dx = 0;
  *advance_out = -1;  // the cells
  if (!search->monospaced) {
    // The glyph's own advance and side bearings; a mark of no column sits
    // over the middle of the letter before it, taken as wide as an "x".
    *advance_out = columns == 0 ? 0 : Round(advance * scale);
    if (columns == 0) p->dx = -search->xadvance * 500 - Units(ink.xMin + ink.xMax) / 2.0 * scale;
  } else if (columns == 0) {
    // A combining mark sits over the character before it: centred on the
    // middle of that character's cell.
    p->dx = -300 - Units(ink.xMin + ink.xMax) / 2.0 * scale;
  } else {
    double width = (advance > 0 ? advance : static_cast<double>(ink.xMax - ink.xMin)) * scale;
    if (width > cell) p->sx = scale * cell / width, width = cell;
    p->dx = (cell - width) / 2;
    if (advance <= 0) p->dx -= Units(ink.xMin) * p->sx;
    // Ink beyond the advance (a final sigma's tail, an accent that hangs
    // over the cell before) would touch the neighbours' cells: it is
    // moved in, and narrowed when it is wider than the cell.
    double lo = Units(ink.xMin) * p->sx + p->dx, hi = Units(ink.xMax) * p->sx + p->dx;
    if (hi - lo > cell) {
      p->sx *= cell / (hi - lo);
      p->dx = -Units(ink.xMin) * p->sx;
    } else if (lo < 0) {
      p->dx -= lo;
    } else if (hi > cell) {
      p->dx -= hi - cell;
    }
  }
  return glyph;
}

bool FitCluster(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                ClusterFit* fit_out) {
  if (face < 0 || static_cast<size_t>(face) >= search->faces.size() || n == 0) return false;
  const size_t f = static_cast<size_t>(face);
  const FontLibraries& lib = *search->lib;
  const SystemFace& sf = search->faces[f];
  FT_Face ft = OpenFace(search, f);
  if (!ft) return false;
  const double em = ft->units_per_EM;
  const double fit = XHeightFit(search, f);
  const FT_Pos strength = static_cast<FT_Pos>(Round(Strength(search, f, fit) * em));
  const double scale = 1000.0 / em * fit, cell = 600.0 * columns;
  // The pen runs over the advances (each heavier by the strength, as a
  // character's is); the ink's extent centres a cluster of marks alone.
  double advance = 0, lo = 1e300, hi = -1e300;
  for (size_t i = 0; i < n; ++i) {
    FT_UInt gid = glyphs[i].gid;
    if (lib.FT_Load_Glyph(ft, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return false;
    FT_BBox ink;
    lib.FT_Outline_Get_CBox(&ft->glyph->outline, &ink);
    if (ink.xMin < ink.xMax) {
      lo = std::min(lo, advance + glyphs[i].x + Units(ink.xMin));
      hi = std::max(hi, advance + glyphs[i].x + Units(ink.xMax));
    }
    advance += glyphs[i].advance + (glyphs[i].advance ? Units(strength) : 0);
  }
  ClusterFit c{scale, scale, sf.slanted ? 0.21 * scale : 0, 0, em, strength, -1};
  if (advance <= 0 || columns == 0) {
    // Marks alone sit over the character before, as a mark does.
    double middle = lo <= hi ? (lo + hi) / 2 * scale : 0;
    c.origin = search->monospaced ? -300 - middle : -search->xadvance * 500 - middle;
    if (!search->monospaced || columns == 0) c.advance = 0;
  } else if (search->monospaced) {
    c.sx = cell / advance;
    c.shear *= c.sx / scale;
  } else {
    c.advance = Round(advance * scale);
  }
  *fit_out = c;
  return true;
}

}  // namespace fontsearch

bool PlaceGlyph(FontSearch* search, int face, uint32_t cp, int columns, GlyphPlace* out) {
  Placing p{1, 0, 1, 0, 0, 0, nullptr};
  int32_t advance;
  if (!LoadPlaced(search, face, cp, columns, &p, &advance, &out->gid, &out->stroke)) return false;
  const double em = search->ft[static_cast<size_t>(face)]->units_per_EM;
  out->sx = p.sx * em / 1000;
  out->sy = p.sy * em / 1000;
  out->shear = p.shear * em / 1000;
  out->dx = p.dx;
  out->advance = advance < 0 ? 600.0 * columns : advance;
  return true;
}

bool PlaceCluster(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                  std::vector<ClusterPart>* out, double* advance) {
  ClusterFit c;
  if (!FitCluster(search, face, glyphs, n, columns, &c)) return false;
  const double k = c.em / 1000, stroke = Units(c.strength) * c.sy;
  out->clear();
  double pen = 0;
  for (size_t i = 0; i < n; ++i) {
    ClusterPart g;
    g.place.gid = glyphs[i].gid;
    g.place.sx = c.sx * k;
    g.place.sy = c.sy * k;
    g.place.shear = c.shear * k;
    g.place.dx = c.origin + (pen + glyphs[i].x) * c.sx;
    g.place.stroke = stroke;
    g.dy = glyphs[i].y * c.sy;
    g.width = glyphs[i].advance * 1000.0 / c.em;
    out->push_back(g);
    pen += glyphs[i].advance + (glyphs[i].advance ? Units(c.strength) : 0);
  }
  *advance = c.advance < 0 ? 600.0 * columns : c.advance;
  return true;
}
