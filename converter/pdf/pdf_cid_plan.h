// The plan of the fonts of the slots beyond the document's four, as its
// files share it: the records of each slot, text state and glyph, the one
// plan of the run, and the objects' writers and the numbers' format that
// the planning and the drawing of runs both use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pdf_cid_fonts.h"
#include "unicode.h"

namespace cidfonts {

// A number as the content and the dictionaries write it: at most three
// decimals, no trailing zeros.
std::string Num(double v);

// The text state that shows a run of glyphs: the face's font at a size,
// and the horizontal scaling; its content text, and a blank's shift in it.
struct TextState {
  std::string set;
  std::string space;
  bool scaled;   // Tz other than 100
  bool stroked;  // drawn heavier: filled and stroked (2 Tr)
  double shear;  // x added per y in the text matrix: slanted as the PostScript slants it
};

// A drawn glyph as the content shows it: the state it needs (-1: none, a
// glyph without an outline that only moves on), the TJ shift before it
// (none: empty) and its id in four hex digits, which go into one string
// with those of the glyphs next to it.
struct ShownGlyph {
  int state = -1;
  std::string shift;
  char hex[4] = {};
  // A shaped cluster: its glyphs' drawing, each glyph in its state and
  // place, from the cell's start to the cluster's end, in `state` (its
  // first glyph's) at first and leaving `last`, with no TJ open.
  std::string drawn;
  int last = -1;
  // The same as elements of the TJ array it can join (its glyphs in one
  // state, none raised or lowered); empty when it cannot.
  std::string elements;
  // The characters it stands for as UTF-16BE in hex, in the order they
  // stand on the page (a right-to-left cluster's turned round), and
  // whether they are written right to left.
  std::string text;
  bool rtl = false;
  double advance = 0;  // in thousandths of the size
};

// What a slot beyond the fourth shows: a resident copy, or drawn font k of
// a family; its size in 1/20 point.
struct SlotFont {
  enum Kind : uint8_t { kNone, kResident, kDrawn } kind = kNone;
  uint8_t family = 0;
  uint16_t k = 0;
  uint32_t size = 0;
  std::string head;  // a resident copy's "/Fn size Tf ("
  const std::vector<ShownGlyph>* shown = nullptr;  // a drawn font's glyphs
  bool complex = false;  // among them a shaped cluster or a right-to-left glyph
};

// A drawn glyph as its face's font has it: placed, the font (/Cn) and its
// id there.
struct EmbeddedGlyph {
  GlyphPlace place;
  unsigned font = 0;
  uint32_t cid = 0;
  // A shaped cluster: its glyphs placed, their ids in the subset and their
  // widths there (/W), its width and its characters.
  std::vector<ClusterPart> parts;
  std::vector<uint32_t> part_cids;
  std::vector<double> part_widths;
  double advance = 0;
  std::u32string text;
};

struct Planned {
  std::vector<PdfObject> objects;
  std::string resources;
  bool opentype = false;
  std::vector<SlotFont> slots;
  std::vector<TextState> states;
  unsigned faces = 0;  // the faces embedded: /C0, /C1 ...
  // By family, its glyphs in its order (the code order of its fonts) as
  // embedded, and as the content shows them at a size.
  std::vector<std::vector<EmbeddedGlyph>> embedded;
  std::map<std::pair<uint8_t, uint32_t>, std::vector<ShownGlyph>> shown;
  double blank[kFamilies] = {};  // by family, the blank's width in its search (SpaceAdvance)
  uint8_t code_index[256] = {};  // ExtraCodes inverted: a code's place among them
  std::string span;  // room for a run's text
};

extern Planned Plan;

// A character as a ToUnicode map's destination: UTF-16BE in hex.
std::string Utf16Hex(uint32_t cp);
// A resident copy: the role's standard font with the copy's codes.
void AddResident(unsigned slot, int role, uint32_t first);
// A glyph's character with this bit: the glyph is not the character's own
// (a joining form, a ligature), so the subset asks for it by its id.
constexpr uint32_t kById = 0x80000000u;
// One face of a family embedded: the Type 0 font, its CIDFont, descriptor,
// font file and ToUnicode map, for its glyph ids and their widths (/W) and
// characters. *renumbered: the subset's id of each glyph id.
bool AddFace(const SystemFace& face, const std::map<uint32_t, std::pair<double, uint32_t>>& glyphs,
             uint32_t first, unsigned index, std::map<uint32_t, uint32_t>* renumbered,
             std::string* why);

}  // namespace cidfonts
