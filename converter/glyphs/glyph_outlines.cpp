// The outlines of glyphs read through FreeType into the cell of the
// printing font, as the fitting placed them: a character's glyph, and a
// shaped cluster's glyphs side by side as one outline.
#include "font_search.h"

using namespace fontsearch;

namespace {

// The slant takes its share from the unscaled y and leaves heights alone: with sx and sy 0.5,
// shear 0.105 and dx 10, the point (100, 200) lands at (81, 100).
void AddPoint(Placing* p, double x, double y) {
  p->out->pts.push_back(Round(x * p->sx + y * p->shear + p->dx));
  p->out->pts.push_back(Round(y * p->sy + p->dy));
}

// FreeType hands back the Placing as user, and a result other than 0 would stop the decomposition.
// The current point stays in unrounded font units because ConicTo computes from it.
int MoveTo(const FT_Vector* to, void* user) {
  Placing* p = static_cast<Placing*>(user);
  p->out->ops.push_back('m');
  AddPoint(p, Units(to->x), Units(to->y));
  p->cx = Units(to->x), p->cy = Units(to->y);
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  Placing* p = static_cast<Placing*>(user);
  p->out->ops.push_back('l');
  AddPoint(p, Units(to->x), Units(to->y));
  p->cx = Units(to->x), p->cy = Units(to->y);
  return 0;
}

// One 'c' stands for three points, so six numbers in pts, the end point last.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Placing* p = static_cast<Placing*>(user);
  p->out->ops.push_back('c');
  AddPoint(p, Units(c1->x), Units(c1->y));
  AddPoint(p, Units(c2->x), Units(c2->y));
  AddPoint(p, Units(to->x), Units(to->y));
  p->cx = Units(to->x), p->cy = Units(to->y);
  return 0;
}

// A quadratic curve is the cubic whose control points lie two thirds of
// the way from each end to the quadratic's one control point.
int ConicTo(const FT_Vector* q, const FT_Vector* to, void* user) {
  Placing* p = static_cast<Placing*>(user);
  p->out->ops.push_back('c');
  // FreeType does not pass the curve's start, hence cx and cy. From x 0 by way of 300 to 600, the
  // control points fall at 200 and 400.
  AddPoint(p, p->cx + 2.0 / 3 * (Units(q->x) - p->cx), p->cy + 2.0 / 3 * (Units(q->y) - p->cy));
  AddPoint(p, Units(to->x) + 2.0 / 3 * Units(q->x - to->x), Units(to->y) + 2.0 / 3 * Units(q->y - to->y));
  AddPoint(p, Units(to->x), Units(to->y));
  p->cx = Units(to->x), p->cy = Units(to->y);
  return 0;
}

}  // namespace

// LoadPlaced has already emboldened the outline, so it is only decomposed here. A failure midway
// leaves out partly filled.
bool ReadGlyphOutline(FontSearch* search, int face, uint32_t cp, int columns, GlyphOutline* out) {
  Placing p{1, 0, 1, 0, 0, 0, out};
  uint32_t gid;
  FT_GlyphSlot glyph = LoadPlaced(search, face, cp, columns, &p, &out->advance, &gid);
  if (!glyph) return false;
  FT_Outline& outline = glyph->outline;
  out->cp = cp;
  out->columns = columns;
  out->evenodd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
  // The callbacks only append, and a caller may reuse out for glyph after glyph.
  out->ops.clear();
  out->pts.clear();
  FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  return search->lib->FT_Outline_Decompose(&outline, &funcs, &p) == 0;
}

bool ReadClusterOutline(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                        GlyphOutline* out) {
  ClusterFit c;
  if (!FitCluster(search, face, glyphs, n, columns, &c)) return false;
  const FontLibraries& lib = *search->lib;
  // FitCluster succeeded, so the face number is in range and the face could be opened.
  FT_Face ft = OpenFace(search, static_cast<size_t>(face));
  const FT_Pos strength = c.strength;
  Placing p{c.sx, 0, c.sy, c.shear, 0, 0, out};
  const double origin = c.origin;  // where the cluster's pen starts, in the cell
  out->advance = c.advance;
  out->columns = columns;
  out->ops.clear();
  out->pts.clear();
  out->evenodd = false;
  FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  double pen = 0;
  for (size_t i = 0; i < n; ++i) {
    // A face has one glyph slot, so each glyph is loaded afresh, emboldened and decomposed before
    // the next replaces it.
    if (lib.FT_Load_Glyph(ft, glyphs[i].gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
      return false;
    FT_Outline& outline = ft->glyph->outline;
    if (strength != 0) lib.FT_Outline_EmboldenXY(&outline, strength, strength);
    // The cluster is filled as one outline: a single even-odd glyph sets the rule for them all.
    out->evenodd = out->evenodd || (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    p.dx = origin + (pen + glyphs[i].x) * p.sx;
    p.dy = glyphs[i].y * p.sy;
    if (lib.FT_Outline_Decompose(&outline, &funcs, &p) != 0) return false;
    // The pen must advance as in FitCluster, whose scale and origin rest on the same sum. With
    // strength 20, an advance of 500 moves it 520, and a mark of advance 0 not at all.
    pen += glyphs[i].advance + (glyphs[i].advance ? Units(strength) : 0);
  }
  return true;
}
