// GNU FriBidi (the order of right-to-left text) and HarfBuzz (the shapes
// of scripts whose letters join or reorder), loaded when a run first meets
// such text: other runs map neither library, nor what HarfBuzz brings
// (GLib, Graphite). The headers give the functions' types, so every call
// is checked as if the libraries were linked.
#pragma once

#include <fribidi.h>
#include <hb.h>

struct BidiLibrary {
  decltype(&::fribidi_get_bidi_types) fribidi_get_bidi_types;
  decltype(&::fribidi_get_bracket_types) fribidi_get_bracket_types;
  decltype(&::fribidi_get_par_embedding_levels_ex) fribidi_get_par_embedding_levels_ex;
  decltype(&::fribidi_reorder_line) fribidi_reorder_line;
  decltype(&::fribidi_get_mirror_char) fribidi_get_mirror_char;
};

struct ShapingLibrary {
  decltype(&::hb_blob_create_from_file) hb_blob_create_from_file;
  decltype(&::hb_blob_destroy) hb_blob_destroy;
  decltype(&::hb_face_create) hb_face_create;
  decltype(&::hb_face_destroy) hb_face_destroy;
  decltype(&::hb_face_get_upem) hb_face_get_upem;
  decltype(&::hb_font_create) hb_font_create;
  decltype(&::hb_font_destroy) hb_font_destroy;
  decltype(&::hb_font_get_nominal_glyph) hb_font_get_nominal_glyph;
  decltype(&::hb_buffer_create) hb_buffer_create;
  decltype(&::hb_buffer_destroy) hb_buffer_destroy;
  decltype(&::hb_buffer_clear_contents) hb_buffer_clear_contents;
  decltype(&::hb_buffer_add_utf32) hb_buffer_add_utf32;
  decltype(&::hb_buffer_guess_segment_properties) hb_buffer_guess_segment_properties;
  decltype(&::hb_buffer_get_length) hb_buffer_get_length;
  decltype(&::hb_buffer_get_glyph_infos) hb_buffer_get_glyph_infos;
  decltype(&::hb_buffer_get_glyph_positions) hb_buffer_get_glyph_positions;
  decltype(&::hb_shape) hb_shape;
};

// Each library loaded on the first call and its functions bound; the later
// calls give the same answer. nullptr when the library or one of its
// functions is missing (nothing stays loaded then).
const BidiLibrary* LoadBidiLibrary();
const ShapingLibrary* LoadShapingLibrary();
