// The system's own fonts: fontconfig finds a face that covers a character,
// the printing font's own clone first, FreeType reads the glyph's outline,
// which is fitted to the printing font: its x-height, its weight, its cell
// or its advance. Both are called through the libraries loaded by the
// first search.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "font_libraries.h"
#include "unicode.h"

#define ZEBO_STR2(x) #x
#define ZEBO_STR(x) ZEBO_STR2(x)

const bool kHaveSystemFonts = true;

const char* SystemFontsVersion() {
  return "FreeType " ZEBO_STR(FREETYPE_MAJOR) "." ZEBO_STR(FREETYPE_MINOR) "." ZEBO_STR(
      FREETYPE_PATCH) ", fontconfig " ZEBO_STR(FC_MAJOR) "." ZEBO_STR(FC_MINOR) "." ZEBO_STR(FC_REVISION);
}

const char* SystemFontsUnavailable() {
  // The loader's message names the library's path, however long.
  static std::string why;
  if (LoadFontLibraries()) return nullptr;
  why = std::string("system fonts not loaded: ") + FontLibrariesError();
  return why.c_str();
}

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

namespace {

int FcWeight(FontWeight w) {
  switch (w) {
    case kLightWeight: return FC_WEIGHT_LIGHT;
    case kBookWeight: return FC_WEIGHT_BOOK;
    case kRegularWeight: return FC_WEIGHT_REGULAR;
    case kMediumWeight: return FC_WEIGHT_MEDIUM;
    case kDemiWeight: return FC_WEIGHT_DEMIBOLD;
    case kBoldWeight: break;
  }
  return FC_WEIGHT_BOLD;
}

int FcSlant(FontSlant s) { return s == kItalic ? FC_SLANT_ITALIC : s == kOblique ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN; }

FcFontSet* SortedFonts(const FontLibraries& lib, FcConfig* config, const char* family, int weight, int slant) {
  FcPattern* pat = lib.FcPatternCreate();
  lib.FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  lib.FcPatternAddInteger(pat, FC_WEIGHT, weight);
  lib.FcPatternAddInteger(pat, FC_SLANT, slant);
  lib.FcConfigSubstitute(config, pat, FcMatchPattern);
  lib.FcDefaultSubstitute(pat);
  FcResult result;
  FcFontSet* set = lib.FcFontSort(config, pat, FcFalse, nullptr, &result);
  lib.FcPatternDestroy(pat);
  return set;
}

// Adds the outline faces of the set that cover characters beyond
// `covered` (only the first such one of the style's own match), in the
// set's order.
void AddFaces(FontSearch* search, FcFontSet* set, const FontStyle& style, bool matched, FcCharSet** covered) {
  const FontLibraries& lib = *search->lib;
  const bool bold = style.weight >= kDemiWeight;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* f = set->fonts[i];
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcChar8* name = nullptr;
    FcCharSet* chars = nullptr;
    FcBool outline = FcFalse;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (lib.FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch ||
        lib.FcPatternGetCharSet(f, FC_CHARSET, 0, &chars) != FcResultMatch ||
        lib.FcPatternGetBool(f, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
      continue;
    if (lib.FcCharSetIsSubset(chars, *covered)) {
      if (matched) return;
      continue;
    }
    FcCharSet* more = lib.FcCharSetUnion(*covered, chars);
    lib.FcCharSetDestroy(*covered);
    *covered = more;
    lib.FcPatternGetInteger(f, FC_INDEX, 0, &index);
    lib.FcPatternGetInteger(f, FC_WEIGHT, 0, &weight);
    lib.FcPatternGetInteger(f, FC_SLANT, 0, &slant);
    lib.FcPatternGetString(f, FC_FAMILY, 0, &family);
    lib.FcPatternGetString(f, FC_STYLE, 0, &name);
    SystemFace face;
    face.file = reinterpret_cast<const char*>(file);
    face.index = index & 0xFFFF;  // the upper half names an instance of a variable font
    face.family = family ? reinterpret_cast<const char*>(family) : "";
    face.style = name ? reinterpret_cast<const char*>(name) : "";
    face.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
    face.slanted = style.slant != kUpright && slant == FC_SLANT_ROMAN;
    face.matched = matched;
    search->faces.push_back(face);
    search->charsets.push_back(chars);
    if (matched) return;
  }
}

}  // namespace

FontSearch* OpenFontSearch(const char* font) {
  const FontLibraries* libraries = LoadFontLibraries();
  if (!libraries) return nullptr;
  const FontLibraries& lib = *libraries;
  FcConfig* config = lib.FcInitLoadConfigAndFonts();
  if (!config) return nullptr;
  const FontStyle style = StyleOfFont(font);
  FontSearch* search = new FontSearch;
  search->lib = libraries;
  search->config = config;
  search->monospaced = style.monospaced;
  // The face that fontconfig matches to the style itself (only the first of
  // its sort), then those it prefers for the characters of other scripts.
  search->sets[0] = SortedFonts(lib, config, style.family, FcWeight(style.weight), FcSlant(style.slant));
  search->sets[1] = SortedFonts(lib, config, "monospace",
                                style.weight >= kDemiWeight ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR, FC_SLANT_ROMAN);

  // In that order, the outline faces that cover something the faces
  // before them do not.
  FcCharSet* covered = lib.FcCharSetCreate();
  AddFaces(search, search->sets[0], style, true, &covered);
  AddFaces(search, search->sets[1], style, false, &covered);
  lib.FcCharSetDestroy(covered);
  if (search->faces.empty() || lib.FT_Init_FreeType(&search->library) != 0) {
    CloseFontSearch(search);
    return nullptr;
  }
  search->ft.assign(search->faces.size(), nullptr);
  search->xheights.assign(search->faces.size(), -1);
  search->strokes.assign(search->faces.size(), -1);
  return search;
}

void CloseFontSearch(FontSearch* search) {
  if (!search) return;
  const FontLibraries& lib = *search->lib;
  for (FT_Face f : search->ft)
    if (f) lib.FT_Done_Face(f);
  if (search->library) lib.FT_Done_FreeType(search->library);
  for (FcFontSet* set : search->sets)
    if (set) lib.FcFontSetDestroy(set);
  lib.FcConfigDestroy(search->config);
  delete search;
}

int CoveringFace(FontSearch* search, uint32_t cp) {
  const FontLibraries& lib = *search->lib;
  for (size_t i = 0; i < search->faces.size(); ++i)
    if (lib.FcCharSetHasChar(search->charsets[i], cp)) return static_cast<int>(i);
  return -1;
}

const SystemFace& FaceOf(const FontSearch* search, int face) {
  return search->faces[static_cast<size_t>(face)];
}

namespace {

// Font units to the cell: x' = x * sx + y * shear + dx, y' = y * sy.
struct Placing {
  double sx, dx, sy, shear;
  double cx = 0, cy = 0;  // the current point, in font units
  GlyphOutline* out;
  double dy = 0;  // moved up (a glyph of a shaped cluster): y' = y * sy + dy
};

// Rounded half away from zero, as lround does, without its call.
int32_t Round(double v) { return static_cast<int32_t>(v < 0 ? v - 0.5 : v + 0.5); }

// Font units are far within what a double holds exactly.
double Units(FT_Pos v) { return static_cast<double>(v); }

void AddPoint(Placing* p, double x, double y) {
  p->out->pts.push_back(Round(x * p->sx + y * p->shear + p->dx));
  p->out->pts.push_back(Round(y * p->sy + p->dy));
}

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
  AddPoint(p, p->cx + 2.0 / 3 * (Units(q->x) - p->cx), p->cy + 2.0 / 3 * (Units(q->y) - p->cy));
  AddPoint(p, Units(to->x) + 2.0 / 3 * Units(q->x - to->x), Units(to->y) + 2.0 / 3 * Units(q->y - to->y));
  AddPoint(p, Units(to->x), Units(to->y));
  p->cx = Units(to->x), p->cy = Units(to->y);
  return 0;
}

}  // namespace

namespace {

// The face, opened when first read; nullptr when it cannot be.
FT_Face OpenFace(FontSearch* search, size_t f) {
  FT_Face& ft = search->ft[f];
  if (!ft && search->lib->FT_New_Face(search->library, search->faces[f].file.c_str(),
                                      search->faces[f].index, &ft) != 0)
    ft = nullptr;
  if (ft && (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0)) return nullptr;
  return ft;
}

// The glyph's outline in font units, or nullptr.
FT_GlyphSlot LoadOutline(const FontLibraries& lib, FT_Face ft, uint32_t cp) {
  FT_UInt gid = lib.FT_Get_Char_Index(ft, cp);
  if (gid == 0 || lib.FT_Load_Glyph(ft, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return nullptr;
  return ft->glyph;
}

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

}  // namespace

int32_t SpaceAdvance(FontSearch* search) {
  if (search->monospaced) return 600;
  FT_Face ft = OpenFace(search, 0);
  FT_GlyphSlot space = ft ? LoadOutline(*search->lib, ft, ' ') : nullptr;
  if (!space) return 250;
  return Round(static_cast<double>(space->metrics.horiAdvance) * 1000.0 / ft->units_per_EM);
}

namespace {

// A glyph of the face loaded and placed as ReadGlyphOutline says: the
// outline (emboldened where the style asks), the placing of its points in
// the 1000-unit em of the printing font, and its width there (-1: its
// columns' cells). Null when the face has no outline for cp.
FT_GlyphSlot LoadPlaced(FontSearch* search, int face, uint32_t cp, int columns, Placing* p,
                        int32_t* advance_out, uint32_t* gid, double* stroke = nullptr) {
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

}  // namespace

bool ReadGlyphOutline(FontSearch* search, int face, uint32_t cp, int columns, GlyphOutline* out) {
  Placing p{1, 0, 1, 0, 0, 0, out};
  uint32_t gid;
  FT_GlyphSlot glyph = LoadPlaced(search, face, cp, columns, &p, &out->advance, &gid);
  if (!glyph) return false;
  FT_Outline& outline = glyph->outline;
  out->cp = cp;
  out->columns = columns;
  out->evenodd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
  out->ops.clear();
  out->pts.clear();
  FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  return search->lib->FT_Outline_Decompose(&outline, &funcs, &p) == 0;
}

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

namespace {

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

}  // namespace

bool ReadClusterOutline(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                        GlyphOutline* out) {
  ClusterFit c;
  if (!FitCluster(search, face, glyphs, n, columns, &c)) return false;
  const FontLibraries& lib = *search->lib;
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
    if (lib.FT_Load_Glyph(ft, glyphs[i].gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
      return false;
    FT_Outline& outline = ft->glyph->outline;
    if (strength != 0) lib.FT_Outline_EmboldenXY(&outline, strength, strength);
    out->evenodd = out->evenodd || (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    p.dx = origin + (pen + glyphs[i].x) * p.sx;
    p.dy = glyphs[i].y * p.sy;
    if (lib.FT_Outline_Decompose(&outline, &funcs, &p) != 0) return false;
    pen += glyphs[i].advance + (glyphs[i].advance ? Units(strength) : 0);
  }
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
