// Loads FriBidi and HarfBuzz by their versioned sonames (the unversioned
// names belong to the development packages) and binds the functions that
// the order and the shapes of complex text call.
#include "text_libraries.h"

#include <cstddef>
#include <string>

#include "platform.h"

namespace {

// Binds every function of a record of pointers from one library; false
// (and the library closed) when one is missing.
bool Bind(const char* soname, const LibraryBinding* bindings, size_t n) {
  void* handle;
  std::string error;
  return LoadLibraries(&soname, &handle, 1, bindings, n, &error);
}

// The member and the symbol share one name.
#define ZEBO_BIND(lib, fn) {0, #fn, reinterpret_cast<void**>(&lib.fn)}

BidiLibrary Bidi;
ShapingLibrary Shaping;

}  // namespace

const BidiLibrary* LoadBidiLibrary() {
  static bool tried = false, loaded = false;
  if (tried) return loaded ? &Bidi : nullptr;
  tried = true;
  const LibraryBinding bindings[] = {
      ZEBO_BIND(Bidi, fribidi_get_bidi_types), ZEBO_BIND(Bidi, fribidi_get_bracket_types),
      ZEBO_BIND(Bidi, fribidi_get_par_embedding_levels_ex), ZEBO_BIND(Bidi, fribidi_reorder_line),
      ZEBO_BIND(Bidi, fribidi_get_mirror_char),
  };
  static_assert(sizeof(BidiLibrary) == sizeof(bindings) / sizeof(bindings[0]) * sizeof(void*),
                "a function of BidiLibrary is not bound");
  loaded = Bind("libfribidi.so.0", bindings, sizeof bindings / sizeof bindings[0]);
  if (!loaded) Bidi = BidiLibrary();
  return loaded ? &Bidi : nullptr;
}

const ShapingLibrary* LoadShapingLibrary() {
  static bool tried = false, loaded = false;
  if (tried) return loaded ? &Shaping : nullptr;
  tried = true;
  const LibraryBinding bindings[] = {
      ZEBO_BIND(Shaping, hb_blob_create_from_file), ZEBO_BIND(Shaping, hb_blob_destroy),
      ZEBO_BIND(Shaping, hb_face_create), ZEBO_BIND(Shaping, hb_face_destroy),
      ZEBO_BIND(Shaping, hb_face_get_upem), ZEBO_BIND(Shaping, hb_font_create),
      ZEBO_BIND(Shaping, hb_font_destroy), ZEBO_BIND(Shaping, hb_font_get_nominal_glyph),
      ZEBO_BIND(Shaping, hb_buffer_create),
      ZEBO_BIND(Shaping, hb_buffer_destroy), ZEBO_BIND(Shaping, hb_buffer_clear_contents),
      ZEBO_BIND(Shaping, hb_buffer_add_utf32), ZEBO_BIND(Shaping, hb_buffer_guess_segment_properties),
      ZEBO_BIND(Shaping, hb_buffer_get_length), ZEBO_BIND(Shaping, hb_buffer_get_glyph_infos),
      ZEBO_BIND(Shaping, hb_buffer_get_glyph_positions), ZEBO_BIND(Shaping, hb_shape),
  };
  static_assert(sizeof(ShapingLibrary) == sizeof(bindings) / sizeof(bindings[0]) * sizeof(void*),
                "a function of ShapingLibrary is not bound");
  loaded = Bind("libharfbuzz.so.0", bindings, sizeof bindings / sizeof bindings[0]);
  if (!loaded) Shaping = ShapingLibrary();
  return loaded ? &Shaping : nullptr;
}

#undef ZEBO_BIND
