// HarfBuzz's subsetter, loaded by its versioned sonames (the unversioned
// names belong to the development package) with the functions it is
// called through bound by name; the headers give their types.
#include "font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include "platform.h"

namespace {

struct Subsetter {
  decltype(&::hb_blob_create_from_file_or_fail) hb_blob_create_from_file_or_fail;
  decltype(&::hb_blob_destroy) hb_blob_destroy;
  decltype(&::hb_blob_get_data) hb_blob_get_data;
  decltype(&::hb_face_create) hb_face_create;
  decltype(&::hb_face_destroy) hb_face_destroy;
  decltype(&::hb_face_reference_blob) hb_face_reference_blob;
  decltype(&::hb_face_reference_table) hb_face_reference_table;
  decltype(&::hb_face_get_upem) hb_face_get_upem;
  decltype(&::hb_set_add) hb_set_add;
  decltype(&::hb_map_get) hb_map_get;
  decltype(&::hb_subset_input_create_or_fail) hb_subset_input_create_or_fail;
  decltype(&::hb_subset_input_destroy) hb_subset_input_destroy;
  decltype(&::hb_subset_input_unicode_set) hb_subset_input_unicode_set;
  decltype(&::hb_subset_input_set) hb_subset_input_set;
  decltype(&::hb_subset_input_set_flags) hb_subset_input_set_flags;
  decltype(&::hb_subset_plan_create_or_fail) hb_subset_plan_create_or_fail;
  decltype(&::hb_subset_plan_old_to_new_glyph_mapping) hb_subset_plan_old_to_new_glyph_mapping;
  decltype(&::hb_subset_plan_execute_or_fail) hb_subset_plan_execute_or_fail;
  decltype(&::hb_subset_plan_destroy) hb_subset_plan_destroy;
  decltype(&::hb_font_create) hb_font_create;
  decltype(&::hb_font_destroy) hb_font_destroy;
  decltype(&::hb_font_get_glyph_from_name) hb_font_get_glyph_from_name;
  decltype(&::hb_font_get_glyph_h_advance) hb_font_get_glyph_h_advance;
  decltype(&::hb_subset_or_fail) hb_subset_or_fail;
};

Subsetter Hb;
const Subsetter* Loaded = nullptr;
bool Tried = false;
std::string Error;

enum { kHarfbuzz, kSubset };
const char* const kSonames[] = {"libharfbuzz.so.0", "libharfbuzz-subset.so.0"};

#define ZEBO_BIND(library, fn) {library, #fn, reinterpret_cast<void**>(&Hb.fn)}

bool Load() {
  const LibraryBinding bindings[] = {
      ZEBO_BIND(kHarfbuzz, hb_blob_create_from_file_or_fail), ZEBO_BIND(kHarfbuzz, hb_blob_destroy),
      ZEBO_BIND(kHarfbuzz, hb_blob_get_data),                ZEBO_BIND(kHarfbuzz, hb_face_create),
      ZEBO_BIND(kHarfbuzz, hb_face_destroy),                 ZEBO_BIND(kHarfbuzz, hb_face_reference_blob),
      ZEBO_BIND(kHarfbuzz, hb_face_reference_table),         ZEBO_BIND(kHarfbuzz, hb_face_get_upem),
      ZEBO_BIND(kHarfbuzz, hb_set_add),                      ZEBO_BIND(kHarfbuzz, hb_map_get),
      ZEBO_BIND(kSubset, hb_subset_input_create_or_fail),    ZEBO_BIND(kSubset, hb_subset_input_destroy),
      ZEBO_BIND(kSubset, hb_subset_input_unicode_set),       ZEBO_BIND(kSubset, hb_subset_input_set),
      ZEBO_BIND(kSubset, hb_subset_input_set_flags),
      ZEBO_BIND(kSubset, hb_subset_plan_create_or_fail),
      ZEBO_BIND(kSubset, hb_subset_plan_old_to_new_glyph_mapping),
      ZEBO_BIND(kSubset, hb_subset_plan_execute_or_fail),    ZEBO_BIND(kSubset, hb_subset_plan_destroy),
      ZEBO_BIND(kHarfbuzz, hb_font_create),                  ZEBO_BIND(kHarfbuzz, hb_font_destroy),
      ZEBO_BIND(kHarfbuzz, hb_font_get_glyph_from_name),
      ZEBO_BIND(kHarfbuzz, hb_font_get_glyph_h_advance),
      ZEBO_BIND(kSubset, hb_subset_or_fail),
  };
  static_assert(sizeof(Subsetter) == sizeof(bindings) / sizeof(bindings[0]) * sizeof(void*),
                "a function of Subsetter is not bound");
  void* handles[2];
  return LoadLibraries(kSonames, handles, 2, bindings, sizeof bindings / sizeof bindings[0], &Error);
}

#undef ZEBO_BIND

const Subsetter* LoadSubsetter() {
  if (Tried) return Loaded;
  Tried = true;
  if (Load()) return Loaded = &Hb;
  Hb = Subsetter();
  return nullptr;
}

int32_t Int16At(const char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(p[0]) << 8 |
                                                    static_cast<unsigned char>(p[1])));
}

// The face's bounding box from its head table (xMin, yMin, xMax, yMax at
// bytes 36 to 43), and whether it has CFF outlines.
void ReadTables(const Subsetter& hb, hb_face_t* face, FontSubset* out) {
  hb_blob_t* head = hb.hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
  unsigned len = 0;
  const char* p = hb.hb_blob_get_data(head, &len);
  if (p && len >= 44)
    for (int i = 0; i < 4; ++i) out->bbox[i] = Int16At(p + 36 + 2 * i);
  hb.hb_blob_destroy(head);
  hb_blob_t* cff = hb.hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' '));
  hb.hb_blob_get_data(cff, &len);
  out->cff = len > 0;
  hb.hb_blob_destroy(cff);
  out->em = hb.hb_face_get_upem(face);
}

// The face of a font file, with the subsetter that reads it: nullptr, and
// *why, when the subsetter is not loaded or the file cannot be read.
hb_face_t* OpenFace(const std::string& file, unsigned index, const Subsetter** hb, std::string* why) {
  *hb = LoadSubsetter();
  if (!*hb) {
    *why = "HarfBuzz's subsetter not loaded: " + Error;
    return nullptr;
  }
  hb_blob_t* blob = (*hb)->hb_blob_create_from_file_or_fail(file.c_str());
  if (!blob) {
    *why = "cannot read " + file;
    return nullptr;
  }
  hb_face_t* face = (*hb)->hb_face_create(blob, index);
  (*hb)->hb_blob_destroy(blob);
  return face;
}

}  // namespace

const bool kHaveFontSubsets = true;

const char* FontSubsetsVersion() { return "HarfBuzz " HB_VERSION_STRING " (font subsets in PDF)"; }

const char* FontSubsetsUnavailable() {
  static std::string why;
  if (LoadSubsetter()) return nullptr;
  why = "HarfBuzz's subsetter not loaded: " + Error;
  return why.c_str();
}

bool SubsetFace(const std::string& file, int index, const std::vector<uint32_t>& cps,
                const std::vector<uint32_t>& gids, FontSubset* out, std::string* why) {
  const Subsetter* hb = nullptr;
  hb_face_t* face = OpenFace(file, static_cast<unsigned>(index), &hb, why);
  if (!face) return false;
  hb_subset_input_t* input = hb->hb_subset_input_create_or_fail();
  hb_face_t* cut = nullptr;
  if (input) {
    // A glyph of no character of its own (a joining form, a ligature, a
    // mark placed by shaping) is asked for by its id.
    hb_set_t* set = hb->hb_subset_input_unicode_set(input);
    hb_set_t* ids = hb->hb_subset_input_set(input, HB_SUBSET_SETS_GLYPH_INDEX);
    for (size_t i = 0; i < cps.size(); ++i) {
      if (cps[i])
        hb->hb_set_add(set, cps[i]);
      else if (i < gids.size())
        hb->hb_set_add(ids, gids[i]);
    }
    hb->hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
    // A PDF finds the glyphs by their ids: the character map (whose
    // format 4 table overflows for thousands of scattered characters) and
    // the layout tables, which would add glyphs of their own, stay out.
    hb_set_t* drop = hb->hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : {HB_TAG('c', 'm', 'a', 'p'), HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
                         HB_TAG('G', 'D', 'E', 'F'), HB_TAG('k', 'e', 'r', 'n')})
      hb->hb_set_add(drop, tag);
    hb_subset_plan_t* plan = hb->hb_subset_plan_create_or_fail(face, input);
    hb->hb_subset_input_destroy(input);
    if (plan) {
      const hb_map_t* renumbered = hb->hb_subset_plan_old_to_new_glyph_mapping(plan);
      out->gids.clear();
      for (uint32_t gid : gids) {
        hb_codepoint_t to = hb->hb_map_get(renumbered, gid);
        out->gids.push_back(to == HB_MAP_VALUE_INVALID ? 0 : to);
      }
      cut = hb->hb_subset_plan_execute_or_fail(plan);
      hb->hb_subset_plan_destroy(plan);
    }
  }
  bool ok = cut != nullptr;
  if (ok) {
    ReadTables(*hb, face, out);
    // The subset's file, made of its tables, which go first: a CJK face's
    // subset is megabytes, and no more than two copies are kept at once.
    hb_blob_t* bytes = hb->hb_face_reference_blob(cut);
    hb->hb_face_destroy(cut);
    hb->hb_face_destroy(face);
    face = nullptr;
    unsigned len = 0;
    const char* data = hb->hb_blob_get_data(bytes, &len);
    out->bytes.assign(data ? data : "", data ? len : 0);
    hb->hb_blob_destroy(bytes);
    ok = !out->bytes.empty();
  }
  if (face) hb->hb_face_destroy(face);
  if (!ok) *why = "cannot cut a subset of " + file;
  return ok;
}

namespace {

// A big-endian number of the table at byte `at`, 0 beyond its end.
int32_t TableInt16(const Subsetter& hb, hb_face_t* face, hb_tag_t tag, unsigned at) {
  hb_blob_t* blob = hb.hb_face_reference_table(face, tag);
  unsigned len = 0;
  const char* p = hb.hb_blob_get_data(blob, &len);
  const int32_t v = p && len >= at + 2 ? Int16At(p + at) : 0;
  hb.hb_blob_destroy(blob);
  return v;
}

// The glyph of each used code's name (0, .notdef, for a name the face
// lacks), and its advance in thousandths of the em.
void NamedGlyphs(const Subsetter& hb, hb_face_t* face, const std::string names[256], const bool used[256],
                 NamedSubset* out, hb_codepoint_t gids[256]) {
  hb_font_t* font = hb.hb_font_create(face);
  const double unit = 1000.0 / hb.hb_face_get_upem(face);
  const double notdef = hb.hb_font_get_glyph_h_advance(font, 0) * unit;
  for (int c = 0; c < 256; ++c) {
    gids[c] = 0;
    out->widths[c] = notdef;
    if (!used[c]) continue;
    hb_codepoint_t gid = 0;
    if (hb.hb_font_get_glyph_from_name(font, names[c].data(), static_cast<int>(names[c].size()), &gid)) {
      gids[c] = gid;
      out->widths[c] = hb.hb_font_get_glyph_h_advance(font, gid) * unit;
    }
    out->has[c] = gids[c] != 0;
  }
  hb.hb_font_destroy(font);
}

}  // namespace

bool SubsetNamedGlyphs(const std::string& file, const std::string names[256], const bool used[256],
                       NamedSubset* out, std::string* why) {
  const Subsetter* hb = nullptr;
  hb_face_t* face = OpenFace(file, 0, &hb, why);
  if (!face) return false;
  hb_codepoint_t gids[256];
  NamedGlyphs(*hb, face, names, used, out, gids);
  FontSubset tables;
  ReadTables(*hb, face, &tables);
  const double unit = 1000.0 / tables.em;
  for (int i = 0; i < 4; ++i) out->bbox[i] = static_cast<int32_t>(tables.bbox[i] * unit);
  out->ascent = static_cast<int32_t>(TableInt16(*hb, face, HB_TAG('h', 'h', 'e', 'a'), 4) * unit);
  out->descent = static_cast<int32_t>(TableInt16(*hb, face, HB_TAG('h', 'h', 'e', 'a'), 6) * unit);
  out->cap_height = static_cast<int32_t>(TableInt16(*hb, face, HB_TAG('O', 'S', '/', '2'), 88) * unit);
  // The post table's italic angle: a 16.16 number at byte 4, the degrees
  // in its upper half.
  out->italic_angle = TableInt16(*hb, face, HB_TAG('p', 'o', 's', 't'), 4);
  bool ok = false;
  hb_subset_input_t* input = tables.cff ? hb->hb_subset_input_create_or_fail() : nullptr;
  if (input) {
    // A few dozen glyphs are smaller with their subroutines inlined.
    hb->hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_DESUBROUTINIZE);
    hb_set_t* keep = hb->hb_subset_input_set(input, HB_SUBSET_SETS_GLYPH_INDEX);
    hb->hb_set_add(keep, 0);
    for (int c = 0; c < 256; ++c)
      if (gids[c]) hb->hb_set_add(keep, gids[c]);
    // Only the CFF table is embedded; the layout tables would add glyphs.
    hb_set_t* drop = hb->hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                         HB_TAG('k', 'e', 'r', 'n')})
      hb->hb_set_add(drop, tag);
    hb_face_t* cut = hb->hb_subset_or_fail(face, input);
    hb->hb_subset_input_destroy(input);
    if (cut) {
      hb_blob_t* cff = hb->hb_face_reference_table(cut, HB_TAG('C', 'F', 'F', ' '));
      unsigned len = 0;
      const char* data = hb->hb_blob_get_data(cff, &len);
      out->cff.assign(data ? data : "", data ? len : 0);
      hb->hb_blob_destroy(cff);
      hb->hb_face_destroy(cut);
      ok = !out->cff.empty();
    }
  }
  hb->hb_face_destroy(face);
  if (!ok) *why = tables.cff ? "cannot cut a subset of " + file : file + " has no CFF outlines";
  return ok;
}
