// The system's own fonts: fontconfig finds a face that covers a character,
// FreeType reads the glyph's outline, which is fitted into its cell. Both
// are called through the libraries loaded by the first search.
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
  FcFontSet* set = nullptr;
  std::vector<SystemFace> faces;
  std::vector<FcCharSet*> charsets;  // owned by set
  FT_Library library = nullptr;
  std::vector<FT_Face> ft;  // opened when first read
};

FontSearch* OpenFontSearch(bool bold) {
  const FontLibraries* libraries = LoadFontLibraries();
  if (!libraries) return nullptr;
  const FontLibraries& lib = *libraries;
  FcConfig* config = lib.FcInitLoadConfigAndFonts();
  if (!config) return nullptr;
  FcPattern* pat = lib.FcPatternCreate();
  lib.FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  lib.FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  lib.FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  lib.FcConfigSubstitute(config, pat, FcMatchPattern);
  lib.FcDefaultSubstitute(pat);
  FcResult result;
  FcFontSet* set = lib.FcFontSort(config, pat, FcFalse, nullptr, &result);
  lib.FcPatternDestroy(pat);
  if (!set) {
    lib.FcConfigDestroy(config);
    return nullptr;
  }

  // In fontconfig's order, the outline faces that cover something the
  // faces before them do not.
  FontSearch* search = new FontSearch;
  search->lib = libraries;
  search->config = config;
  search->set = set;
  FcCharSet* covered = lib.FcCharSetCreate();
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcCharSet* chars = nullptr;
    FcBool outline = FcFalse;
    int index = 0, weight = FC_WEIGHT_REGULAR;
    if (lib.FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        lib.FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        lib.FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
      continue;
    if (lib.FcCharSetIsSubset(chars, covered)) continue;
    FcCharSet* more = lib.FcCharSetUnion(covered, chars);
    lib.FcCharSetDestroy(covered);
    covered = more;
    lib.FcPatternGetInteger(font, FC_INDEX, 0, &index);
    lib.FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    lib.FcPatternGetString(font, FC_FAMILY, 0, &family);
    SystemFace face;
    face.file = reinterpret_cast<const char*>(file);
    face.index = index & 0xFFFF;  // the upper half names an instance of a variable font
    face.family = family ? reinterpret_cast<const char*>(family) : "";
    face.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
    search->faces.push_back(face);
    search->charsets.push_back(chars);
  }
  lib.FcCharSetDestroy(covered);
  if (search->faces.empty() || lib.FT_Init_FreeType(&search->library) != 0) {
    CloseFontSearch(search);
    return nullptr;
  }
  search->ft.assign(search->faces.size(), nullptr);
  return search;
}

void CloseFontSearch(FontSearch* search) {
  if (!search) return;
  const FontLibraries& lib = *search->lib;
  for (FT_Face f : search->ft)
    if (f) lib.FT_Done_Face(f);
  if (search->library) lib.FT_Done_FreeType(search->library);
  lib.FcFontSetDestroy(search->set);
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

// Font units to the cell: x' = x * sx + dx, y' = y * sy.
struct Placing {
  double sx, dx, sy;
  double cx = 0, cy = 0;  // the current point, in font units
  GlyphOutline* out;
};

// Rounded half away from zero, as lround does, without its call.
int32_t Round(double v) { return static_cast<int32_t>(v < 0 ? v - 0.5 : v + 0.5); }

// Font units are far within what a double holds exactly.
double Units(FT_Pos v) { return static_cast<double>(v); }

void AddPoint(Placing* p, double x, double y) {
  p->out->pts.push_back(Round(x * p->sx + p->dx));
  p->out->pts.push_back(Round(y * p->sy));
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

bool ReadGlyphOutline(FontSearch* search, int face, uint32_t cp, int columns, GlyphOutline* out) {
  if (face < 0 || static_cast<size_t>(face) >= search->faces.size()) return false;
  const size_t f = static_cast<size_t>(face);
  const FontLibraries& lib = *search->lib;
  FT_Face& ft = search->ft[f];
  const SystemFace& sf = search->faces[f];
  if (!ft && lib.FT_New_Face(search->library, sf.file.c_str(), sf.index, &ft) != 0) {
    ft = nullptr;
    return false;
  }
  if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) return false;
  FT_UInt gid = lib.FT_Get_Char_Index(ft, cp);
  if (gid == 0 || lib.FT_Load_Glyph(ft, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;
  FT_Outline& outline = ft->glyph->outline;
  double em = ft->units_per_EM;
  double advance = static_cast<double>(ft->glyph->metrics.horiAdvance);
  if (sf.embolden) {
    // As FreeType's own synthetic bold: strokes a 24th of the em wider.
    FT_Pos strength = ft->units_per_EM / 24;
    lib.FT_Outline_EmboldenXY(&outline, strength, strength);
    advance += Units(strength);
  }
  FT_BBox ink;
  lib.FT_Outline_Get_CBox(&outline, &ink);

  double scale = 1000.0 / em, cell = 600.0 * columns;
  Placing p{scale, 0, scale, 0, 0, out};
  if (columns == 0) {
    // A combining mark sits over the character before it: centred on the
    // middle of that character's cell.
    p.dx = -300 - Units(ink.xMin + ink.xMax) / 2.0 * scale;
  } else {
    double width = (advance > 0 ? advance : static_cast<double>(ink.xMax - ink.xMin)) * scale;
    if (width > cell) p.sx = scale * cell / width, width = cell;
    p.dx = (cell - width) / 2;
    if (advance <= 0) p.dx -= Units(ink.xMin) * p.sx;
    // Ink beyond the advance (a final sigma's tail, an accent that hangs
    // over the cell before) would touch the neighbours' cells: it is
    // moved in, and narrowed when it is wider than the cell.
    double lo = Units(ink.xMin) * p.sx + p.dx, hi = Units(ink.xMax) * p.sx + p.dx;
    if (hi - lo > cell) {
      p.sx *= cell / (hi - lo);
      p.dx = -Units(ink.xMin) * p.sx;
    } else if (lo < 0) {
      p.dx -= lo;
    } else if (hi > cell) {
      p.dx -= hi - cell;
    }
  }

  out->cp = cp;
  out->columns = columns;
  out->evenodd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
  out->ops.clear();
  out->pts.clear();
  FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  return lib.FT_Outline_Decompose(&outline, &funcs, &p) == 0;
}
