// Loads fontconfig and FreeType by their versioned sonames (the unversioned
// names belong to the development packages) and binds the functions the
// system fonts call.
#include "font_libraries.h"

#include <string>

#include "platform.h"

namespace {

FontLibraries Libraries;
const FontLibraries* Loaded = nullptr;
bool Tried = false;
std::string Error;  // the loader's message, whole: it names a path

enum { kFreetype, kFontconfig };
const char* const kSonames[] = {"libfreetype.so.6", "libfontconfig.so.1"};

// The member and the symbol share one name.
#define ZEBO_BIND(library, fn) {library, #fn, reinterpret_cast<void**>(&Libraries.fn)}

bool Load() {
  const LibraryBinding bindings[] = {
      ZEBO_BIND(kFontconfig, FcInitLoadConfigAndFonts), ZEBO_BIND(kFontconfig, FcConfigDestroy),
      ZEBO_BIND(kFontconfig, FcConfigSubstitute),       ZEBO_BIND(kFontconfig, FcDefaultSubstitute),
      ZEBO_BIND(kFontconfig, FcFontSort),               ZEBO_BIND(kFontconfig, FcFontSetDestroy),
      ZEBO_BIND(kFontconfig, FcPatternCreate),          ZEBO_BIND(kFontconfig, FcPatternDestroy),
      ZEBO_BIND(kFontconfig, FcPatternAddString),       ZEBO_BIND(kFontconfig, FcPatternAddInteger),
      ZEBO_BIND(kFontconfig, FcPatternGetString),       ZEBO_BIND(kFontconfig, FcPatternGetInteger),
      ZEBO_BIND(kFontconfig, FcPatternGetBool),         ZEBO_BIND(kFontconfig, FcPatternGetCharSet),
      ZEBO_BIND(kFontconfig, FcCharSetCreate),          ZEBO_BIND(kFontconfig, FcCharSetDestroy),
      ZEBO_BIND(kFontconfig, FcCharSetUnion),           ZEBO_BIND(kFontconfig, FcCharSetIsSubset),
      ZEBO_BIND(kFontconfig, FcCharSetHasChar),         ZEBO_BIND(kFreetype, FT_Init_FreeType),
      ZEBO_BIND(kFreetype, FT_Done_FreeType),           ZEBO_BIND(kFreetype, FT_New_Face),
      ZEBO_BIND(kFreetype, FT_Done_Face),               ZEBO_BIND(kFreetype, FT_Get_Char_Index),
      ZEBO_BIND(kFreetype, FT_Load_Glyph),              ZEBO_BIND(kFreetype, FT_Outline_EmboldenXY),
      ZEBO_BIND(kFreetype, FT_Outline_Get_CBox),        ZEBO_BIND(kFreetype, FT_Outline_Decompose),
  };
  // Every member has its binding: the record holds nothing else.
  static_assert(sizeof(FontLibraries) == sizeof(bindings) / sizeof(bindings[0]) * sizeof(void*),
                "a function of FontLibraries is not bound");
  void* handles[2];
  return LoadLibraries(kSonames, handles, 2, bindings, sizeof bindings / sizeof bindings[0], &Error);
}

#undef ZEBO_BIND

}  // namespace

const FontLibraries* LoadFontLibraries() {
  if (Tried) return Loaded;
  Tried = true;
  if (Load()) {
    Loaded = &Libraries;
    return Loaded;
  }
  Libraries = FontLibraries();
  return nullptr;
}

const char* FontLibrariesError() { return Error.c_str(); }
