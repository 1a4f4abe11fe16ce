// What is read of a face once and fits other faces to the printing
// font's: the matched face's x-height and stroke weight (an "n" measured
// by its area over its outline's length), and the blank's width.
#include <algorithm>
#include <cmath>

#include "font_search.h"

using namespace fontsearch;

namespace fontsearch {

// The glyph's outline in font units, or nullptr.
FT_GlyphSlot LoadOutline(const FontLibraries& lib, FT_Face ft, uint32_t cp) {
  FT_UInt gid = lib.FT_Get_Char_Index(ft, cp);
  if (gid == 0 || lib.FT_Load_Glyph(ft, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return nullptr;
  return ft->glyph;
}

}  // namespace fontsearch

namespace {

// The height of the face's "x" by its em, and the x's advance; 0 when it
// has none.
double XHeight(const FontLibraries& lib, FT_Face ft, double* advance) {
  FT_GlyphSlot x = ft ? LoadOutline(lib, ft, 'x') : nullptr;
  if (!x) return 0;
  FT_BBox ink;
  lib.FT_Outline_Get_CBox(&x->outline, &ink);
  *advance = static_cast<double>(x->metrics.horiAdvance) / ft->units_per_EM;
  return static_cast<double>(ink.yMax) / ft->units_per_EM;
}

// Twice the area of an outline and its length, its curves followed in
// eight straight pieces each.
struct Measure {
  double area = 0, length = 0;
  double x0 = 0, y0 = 0, cx = 0, cy = 0;  // the contour's start, the current point
};

void MeasureTo(Measure* m, double x, double y) {
  m->area += m->cx * y - x * m->cy;
  m->length += std::hypot(x - m->cx, y - m->cy);
  m->cx = x, m->cy = y;
}

int MeasureMove(const FT_Vector* to, void* user) {
  Measure* m = static_cast<Measure*>(user);
  MeasureTo(m, m->x0, m->y0);  // closes the contour before
  m->x0 = m->cx = Units(to->x), m->y0 = m->cy = Units(to->y);
  return 0;
}

int MeasureLine(const FT_Vector* to, void* user) {
  MeasureTo(static_cast<Measure*>(user), Units(to->x), Units(to->y));
  return 0;
}

int MeasureConic(const FT_Vector* c, const FT_Vector* to, void* user) {
  Measure* m = static_cast<Measure*>(user);
  const double x0 = m->cx, y0 = m->cy;
  for (int i = 1; i <= 8; ++i) {
    double t = i / 8.0, u = 1 - t;
    MeasureTo(m, u * u * x0 + 2 * t * u * Units(c->x) + t * t * Units(to->x),
              u * u * y0 + 2 * t * u * Units(c->y) + t * t * Units(to->y));
  }
  return 0;
}

int MeasureCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Measure* m = static_cast<Measure*>(user);
  const double x0 = m->cx, y0 = m->cy;
  for (int i = 1; i <= 8; ++i) {
    double t = i / 8.0, u = 1 - t;
    MeasureTo(m, u * u * u * x0 + 3 * u * u * t * Units(c1->x) + 3 * u * t * t * Units(c2->x) + t * t * t * Units(to->x),
              u * u * u * y0 + 3 * u * u * t * Units(c1->y) + 3 * u * t * t * Units(c2->y) + t * t * t * Units(to->y));
  }
  return 0;
}

// The weight of the face's strokes by its em: the width of its "n" as
// twice its area over its outline's length (a stroke's area is its length
// times its width, and its outline runs along both sides); 0 without one.
double StrokeWidth(const FontLibraries& lib, FT_Face ft) {
  FT_GlyphSlot n = ft ? LoadOutline(lib, ft, 'n') : nullptr;
  if (!n) return 0;
  Measure m;
  FT_Outline_Funcs funcs = {MeasureMove, MeasureLine, MeasureConic, MeasureCubic, 0, 0};
  if (lib.FT_Outline_Decompose(&n->outline, &funcs, &m) != 0) return 0;
  MeasureTo(&m, m.x0, m.y0);
  return m.length > 0 ? std::fabs(m.area) / m.length / ft->units_per_EM : 0;
}

// A face's stroke width, read once.
double FaceStroke(FontSearch* search, size_t f) {
  if (search->strokes[f] < 0) search->strokes[f] = StrokeWidth(*search->lib, OpenFace(search, f));
  return search->strokes[f];
}

// The matched face's x-height, read once: the printing font's own, since
// the face is its clone.
double MatchedXHeight(FontSearch* search) {
  if (search->xheight < 0) {
    search->xheight = 0;
    if (search->faces[0].matched)
      search->xheight = XHeight(*search->lib, OpenFace(search, 0), &search->xadvance);
  }
  return search->xheight;
}

}  // namespace

namespace fontsearch {

// The scale that gives another face's x-height the matched one's (by
// far, not beyond what keeps a glyph in its line).
double XHeightFit(FontSearch* search, size_t f) {
  const double printed = MatchedXHeight(search);
  if (search->faces[f].matched || printed <= 0) return 1;
  double& own = search->xheights[f];
  if (own < 0) {
    double xadvance;
    own = XHeight(*search->lib, OpenFace(search, f), &xadvance);
  }
  return own > 0 ? std::min(1.3, std::max(0.75, printed / own)) : 1;
}

// How much wider the face's strokes are drawn, by its em: another face's
// as heavy as the matched face's once scaled by `fit` (thinner by a third
// at most); without a matched face, one of a bold style that is not bold
// as FreeType's own synthetic bold, a 24th of the em.
double Strength(FontSearch* search, size_t f, double fit) {
  const SystemFace& sf = search->faces[f];
  const double printed = search->faces[0].matched ? FaceStroke(search, 0) : 0;
  const double own = sf.matched || printed <= 0 ? 0 : FaceStroke(search, f);
  if (own > 0) return std::min(own, std::max(-0.35 * own, printed / fit - own));
  return sf.embolden ? 1.0 / 24 : 0;
}

}  // namespace fontsearch

int32_t SpaceAdvance(FontSearch* search) {
  if (search->monospaced) return 600;
  FT_Face ft = OpenFace(search, 0);
  FT_GlyphSlot space = ft ? LoadOutline(*search->lib, ft, ' ') : nullptr;
  if (!space) return 250;
  return Round(static_cast<double>(space->metrics.horiAdvance) * 1000.0 / ft->units_per_EM);
}
