// The system's own fonts: fontconfig finds a face that covers a character,
// the printing font's own clone first; FreeType opens the faces when they
// are first read (their glyphs are read and fitted to the printing font in
// face_measures.cpp, glyph_fitting.cpp and glyph_outlines.cpp). Both are
// called through the libraries loaded by the first search.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "font_search.h"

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

namespace fontsearch {

// The face, opened when first read; nullptr when it cannot be.
FT_Face OpenFace(FontSearch* search, size_t f) {
  FT_Face& ft = search->ft[f];
  if (!ft && search->lib->FT_New_Face(search->library, search->faces[f].file.c_str(),
                                      search->faces[f].index, &ft) != 0)
    ft = nullptr;
  if (ft && (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0)) return nullptr;
  return ft;
}

}  // namespace fontsearch
