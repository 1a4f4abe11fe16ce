// fontconfig and FreeType, loaded when a run first asks for a system font:
// a run that needs none maps neither library, nor the libraries they bring
// (libpng, libz, libbrotli, libexpat ...). The headers give the functions'
// types, so every call is checked as if the libraries were linked.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

// The functions the system fonts call, each named as in its library.
// Pointers only: the loader checks that it binds every one.
struct FontLibraries {
  // libfontconfig.so.1
  decltype(&::FcInitLoadConfigAndFonts) FcInitLoadConfigAndFonts;
  decltype(&::FcConfigDestroy) FcConfigDestroy;
  decltype(&::FcConfigSubstitute) FcConfigSubstitute;
  decltype(&::FcDefaultSubstitute) FcDefaultSubstitute;
  decltype(&::FcFontSort) FcFontSort;
  decltype(&::FcFontSetDestroy) FcFontSetDestroy;
  decltype(&::FcPatternCreate) FcPatternCreate;
  decltype(&::FcPatternDestroy) FcPatternDestroy;
  decltype(&::FcPatternAddString) FcPatternAddString;
  decltype(&::FcPatternAddInteger) FcPatternAddInteger;
  decltype(&::FcPatternGetString) FcPatternGetString;
  decltype(&::FcPatternGetInteger) FcPatternGetInteger;
  decltype(&::FcPatternGetBool) FcPatternGetBool;
  decltype(&::FcPatternGetCharSet) FcPatternGetCharSet;
  decltype(&::FcCharSetCreate) FcCharSetCreate;
  decltype(&::FcCharSetDestroy) FcCharSetDestroy;
  decltype(&::FcCharSetUnion) FcCharSetUnion;
  decltype(&::FcCharSetIsSubset) FcCharSetIsSubset;
  decltype(&::FcCharSetHasChar) FcCharSetHasChar;
  // libfreetype.so.6
  decltype(&::FT_Init_FreeType) FT_Init_FreeType;
  decltype(&::FT_Done_FreeType) FT_Done_FreeType;
  decltype(&::FT_New_Face) FT_New_Face;
  decltype(&::FT_Done_Face) FT_Done_Face;
  decltype(&::FT_Get_Char_Index) FT_Get_Char_Index;
  decltype(&::FT_Load_Glyph) FT_Load_Glyph;
  decltype(&::FT_Outline_EmboldenXY) FT_Outline_EmboldenXY;
  decltype(&::FT_Outline_Get_CBox) FT_Outline_Get_CBox;
  decltype(&::FT_Outline_Decompose) FT_Outline_Decompose;
};

// Loads both libraries on the first call and binds their functions; the
// later calls give the same answer. nullptr when a library or one of the
// functions is missing: then neither library stays loaded, and
// FontLibrariesError says what failed.
const FontLibraries* LoadFontLibraries();
const char* FontLibrariesError();
