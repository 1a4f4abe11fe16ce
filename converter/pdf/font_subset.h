// Subsets of the system's font files for embedding in a PDF, made by
// HarfBuzz's subsetter, which is loaded when a run first needs it (a run
// that needs none maps neither libharfbuzz nor what it brings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether the program was built with the subsetter, and its version or a
// text saying that it was not.
extern const bool kHaveFontSubsets;
const char* FontSubsetsVersion();
// Why no font can be embedded: the build has no subsetter, or its library
// does not load (which this tries). nullptr when it loads.
const char* FontSubsetsUnavailable();

// A face of a font file cut down to the glyphs of the characters given
// (found by its character map, which the subset lacks, as it lacks the
// layout tables; a glyph whose character is 0 by its id), without hinting: the font file's bytes,
// whether its outlines are CFF (an OpenType font) or TrueType ones, the
// face's head table's bounding box and its em, and the new id of each
// glyph id asked for (0 for one the subset lacks). The glyphs are
// renumbered: HarfBuzz 6 fails to keep the ids of a few thousand glyphs
// spread over a CJK face, and is asked for characters, not glyph ids, for
// the same reason.
struct FontSubset {
  std::string bytes;
  bool cff = false;
  int32_t bbox[4] = {0, 0, 0, 0};
  uint32_t em = 1000;
  std::vector<uint32_t> gids;
};
// False with the reason in *why when the library cannot be loaded or the
// face cannot be read or cut.
bool SubsetFace(const std::string& file, int index, const std::vector<uint32_t>& cps,
                const std::vector<uint32_t>& gids, FontSubset* out, std::string* why);

// A face with glyph names (an OpenType font with CFF outlines) cut down
// to the glyphs that the used codes' names give, for a simple font: the
// subset's CFF table, and by the face's em as 1000, each code's width (the
// .notdef's for a name the face lacks, and then `has` is false), the
// bounding box, the ascent, descent and capitals' height, and the italic
// angle in degrees.
struct NamedSubset {
  std::string cff;
  double widths[256] = {};
  bool has[256] = {};
  int32_t bbox[4] = {0, 0, 0, 0};
  int32_t ascent = 0, descent = 0, cap_height = 0, italic_angle = 0;
};
bool SubsetNamedGlyphs(const std::string& file, const std::string names[256], const bool used[256],
                       NamedSubset* out, std::string* why);
