// The fonts of the slots beyond the document's four in a PDF. A resident
// copy is its standard font named, with the copy's codes in a /Differences
// encoding. Drawn glyphs come from the faces the glyph plan found through
// fontconfig: each face used is a Type 0 font (Identity-H, the glyph ids
// as CIDs) over a subset of the face, with a ToUnicode
// map. Each glyph is placed as the PostScript document's Type 3 glyph is:
// its em scaled (the font size across and up, Tz for a glyph narrowed to
// its cell), moved into its cell by a TJ shift, and as wide as its cells
// (/W), so the columns stay where the PostScript puts them.
//
// Everything a glyph needs in the content stream is formatted once here;
// a line's run only copies those texts.
#include "pdf_cid_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "complex_text.h"
#include "pdf_cid_plan.h"
#include "unicode.h"
#include "zebo.h"

using namespace cidfonts;

namespace cidfonts {

Planned Plan;

}  // namespace cidfonts

namespace {

int RoleOfSlot(unsigned slot, bool* drawn, uint16_t* k) {
  const GlyphState& g = Glyphs;
  for (int role = 0; role < kRoles; ++role) {
    if (g.ResidentSlot[role] == slot) {
      *drawn = false;
      return role;
    }
    if (g.DrawnSlot[role] && slot >= g.DrawnSlot[role] && slot < g.DrawnSlot[role] + Type3FontCount(g.Drawn[g.RoleFamily[role]].glyphs.size())) {
      *drawn = true;
      *k = static_cast<uint16_t>(slot - g.DrawnSlot[role]);
      return role;
    }
  }
  return -1;
}

uint32_t RoleSize(int role) { return role == kBannerRole ? 200u : 2u * Cfg.FontSizeBy10; }

// The text state of a glyph of font `font` at size `size` scaled by its
// placing, found or added.
int StateOf(unsigned font, uint32_t size, const GlyphPlace& p, double space) {
  const double hz = 100.0 * p.sx / p.sy;
  // The strokes made heavier as the outline's emboldening does: a line as
  // wide as the growth, half of it outside on each side.
  const double stroke = p.stroke >= 0.5 ? p.stroke * size / 1000 : 0;
  std::string set = "/C" + std::to_string(font) + " " + Num(size * p.sy) + " Tf " + Num(hz) + " Tz " +
                    (stroke > 0 ? "2 Tr " + Num(stroke) + " w\n" : "0 Tr\n");
  // The outline's shear, x added per unit of its height, as the text
  // matrix's, rounded as the content writes it.
  const double shear = std::stod(Num(p.shear / p.sy));
  for (size_t i = 0; i < Plan.states.size(); ++i)
    if (Plan.states[i].set == set && Plan.states[i].shear == shear) return static_cast<int>(i);
  Plan.states.push_back({set, Num(-space / p.sx), std::fabs(hz - 100) >= 0.0005, stroke > 0, shear});
  return static_cast<int>(Plan.states.size() - 1);
}

// A family's glyphs, once: each placed as its Type 3 glyph is, and its
// face embedded, with the glyph's id in the face's subset (0: none).
bool EmbedFamily(uint8_t w, uint32_t first, std::string* why) {
  DrawnFamily& family = Glyphs.Drawn[w];
  std::vector<EmbeddedGlyph>& embedded = Plan.embedded[w];
  if (!embedded.empty() || family.glyphs.empty()) return true;
  embedded.resize(family.glyphs.size());
  // By face: each glyph id's width and character.
  std::map<int16_t, std::map<uint32_t, std::pair<double, uint32_t>>> faces;
  for (size_t i = 0; i < family.glyphs.size(); ++i) {
    const DrawnGlyph& d = family.glyphs[i];
    GlyphPlace& p = embedded[i].place;
    if (d.shape >= 0) {
      p.gid = 0;
      continue;
    }
    if (PlaceGlyph(family.search, d.face, d.cp, d.columns, &p) && p.gid)
      faces[d.face].insert({p.gid, {(p.advance - p.dx) / p.sx, d.cp}});
    else
      p.gid = 0;
  }
  // The glyphs of shaped clusters, after the characters' own so that a
  // glyph shared with a character keeps that character's width and
  // mapping; one of a cluster of several glyphs has its own advance and
  // no character (the cluster's text comes with the run).
  for (size_t i = 0; i < family.glyphs.size(); ++i) {
    const DrawnGlyph& d = family.glyphs[i];
    EmbeddedGlyph& e = embedded[i];
    if (d.shape < 0) continue;
    if (!PlaceShaped(family.search, d, &e.parts, &e.advance, &e.text)) {
      e.parts.clear();
      e.advance = 600.0 * d.columns;
      continue;
    }
    // A glyph that is the whole cluster maps to its first character and
    // is as wide as its cells, as a character's glyph is.
    const bool whole = e.parts.size() == 1;
    const uint32_t cp = (whole ? e.text[0] : 0) | kById;
    for (const ClusterPart& part : e.parts) {
      const double width = whole ? (e.advance - part.place.dx) / part.place.sx : part.width;
      faces[d.face].insert({part.place.gid, {width, cp}});
    }
  }
  // Placed, the glyphs need no more of the search: it is closed before
  // the subsetter reads the same files, so that a CJK face's pages are not
  // mapped twice.
  Plan.blank[w] = SpaceAdvance(family.search);
  std::map<int16_t, SystemFace> used;
  for (const auto& f : faces) used[f.first] = FaceOf(family.search, f.first);
  CloseFontSearch(family.search);
  family.search = nullptr;
  std::map<int16_t, unsigned> fonts;
  std::map<int16_t, std::map<uint32_t, uint32_t>> cids;
  for (const auto& f : faces) {
    if (!AddFace(used[f.first], f.second, first, Plan.faces, &cids[f.first], why)) return false;
    fonts[f.first] = Plan.faces++;
  }
  for (size_t i = 0; i < family.glyphs.size(); ++i) {
    EmbeddedGlyph& e = embedded[i];
    const int16_t face = family.glyphs[i].face;
    e.font = fonts[face];
    e.cid = e.place.gid ? cids[face][e.place.gid] : 0;
    for (const ClusterPart& part : e.parts) {
      e.part_cids.push_back(cids[face][part.place.gid]);
      e.part_widths.push_back(faces[face][part.place.gid].first);
    }
  }
  return true;
}

// A shaped cluster's drawing at a size: each glyph in its text state,
// moved to its place by a TJ shift from where the glyph before it left
// the pen (its /W width on), raised by Ts where shaping raised it, and a
// last shift to the cluster's end; its first glyph's state is set before
// it. The states of its first and last glyphs in *first and *last.
std::string ClusterDrawing(const EmbeddedGlyph& e, uint32_t size, double space, int* first, int* last) {
  std::string out;
  double pen = 0, rise = 0;
  int state = -1;
  *first = -1;
  bool open = false;
  const GlyphPlace* place = nullptr;
  for (size_t i = 0; i < e.parts.size(); ++i) {
    const ClusterPart& part = e.parts[i];
    const uint32_t cid = e.part_cids[i];
    if (!cid || cid > 0xFFFF) continue;
    const int st = StateOf(e.font, size, part.place, space);
    const double up = part.dy * size / 1000;
    if (open && (st != state || std::fabs(up - rise) >= 0.0005)) out += "]TJ\n", open = false;
    if (st != state && *first >= 0) out += Plan.states[static_cast<size_t>(st)].set;
    if (*first < 0) *first = st;
    if (std::fabs(up - rise) >= 0.0005) out += Num(up) + " Ts\n";
    state = st;
    rise = up;
    place = &part.place;
    if (!open) out += '[', open = true;
    const double move = part.place.dx - pen;
    if (std::fabs(move) >= 0.0005) out += Num(-move / part.place.sx) + " ";
    char hex[8];
    snprintf(hex, sizeof hex, "<%04X>", cid);
    out += hex;
    pen = part.place.dx + e.part_widths[i] * part.place.sx;
  }
  *last = state;
  if (!place) return out;
  if (std::fabs(rise) >= 0.0005) out += "]TJ\n0 Ts\n[";
  const double move = e.advance - pen;
  if (std::fabs(move) >= 0.0005) out += Num(-move / place->sx);
  return out + "]TJ\n";
}

// UTF-16BE in hex of the characters.
std::string Utf16Text(const std::u32string& text) {
  std::string s;
  for (char32_t c : text) s += Utf16Hex(c);
  return s;
}

// The content texts of a family's glyphs at a size (the banner's is 10
// points, the text's its own), made once for each.
const std::vector<ShownGlyph>* ShownAtSize(uint8_t w, uint32_t size) {
  std::vector<ShownGlyph>& shown = Plan.shown[{w, size}];
  const DrawnFamily& family = Glyphs.Drawn[w];
  if (!shown.empty() || family.glyphs.empty()) return &shown;
  shown.resize(family.glyphs.size());
  const double space = Plan.blank[w];
  for (size_t i = 0; i < family.glyphs.size(); ++i) {
    const EmbeddedGlyph& e = Plan.embedded[w][i];
    const DrawnGlyph& d = family.glyphs[i];
    std::u32string text = d.shape >= 0 ? e.text : std::u32string(1, d.cp);
    shown[i].rtl = !text.empty() && RightToLeftChar(text[0]);
    if (shown[i].rtl) std::reverse(text.begin(), text.end());
    shown[i].text = Utf16Text(text);
    if (d.shape >= 0) {
      std::string& drawn = shown[i].drawn;
      drawn = ClusterDrawing(e, size, space, &shown[i].state, &shown[i].last);
      shown[i].advance = e.advance;
      if (shown[i].state < 0) shown[i].shift = Num(-e.advance), drawn.clear();
      if (drawn.size() > 5 && drawn[0] == '[' && drawn.find(']') == drawn.size() - 4)
        shown[i].elements = drawn.substr(1, drawn.size() - 5);
      continue;
    }
    if (!e.cid || e.cid > 0xFFFF) {
      // Covered but unreadable: a blank of its width keeps the columns.
      shown[i].shift = Num(-600.0 * family.glyphs[i].columns);
      shown[i].advance = 600.0 * family.glyphs[i].columns;
      continue;
    }
    shown[i].advance = e.place.advance;
    shown[i].state = StateOf(e.font, size, e.place, space);
    char hex[8];
    snprintf(hex, sizeof hex, "%04X", e.cid);
    memcpy(shown[i].hex, hex, 4);
    if (std::fabs(e.place.dx) >= 0.0005) shown[i].shift = Num(-e.place.dx / e.place.sx);
  }
  return &shown;
}

}  // namespace

bool PlanPdfExtraFonts(uint32_t first, std::string* why) {
  Plan = Planned();
  const GlyphState& g = Glyphs;
  for (size_t i = 0; i < kExtraCodes; ++i) Plan.code_index[ExtraCodes[i]] = static_cast<uint8_t>(i);
  Plan.slots.resize(g.Slots);
  Plan.embedded.resize(kFamilies);
  for (unsigned slot = 4; slot < g.Slots; ++slot) {
    bool drawn = false;
    uint16_t k = 0;
    int role = RoleOfSlot(slot, &drawn, &k);
    if (role < 0) continue;
    SlotFont& s = Plan.slots[slot];
    s.size = RoleSize(role);
    if (!drawn) {
      s.kind = SlotFont::kResident;
      s.head = "/F" + std::to_string(slot) + " " + std::to_string(s.size) + " Tf (";
      AddResident(slot, role, first);
      continue;
    }
    s.kind = SlotFont::kDrawn;
    s.family = g.RoleFamily[role];
    s.k = k;
    if (!EmbedFamily(s.family, first, why)) return false;
    s.shown = ShownAtSize(s.family, s.size);
    for (const ShownGlyph& glyph : *s.shown) s.complex = s.complex || glyph.rtl || !glyph.drawn.empty();
  }
  return true;
}

const std::vector<PdfObject>& PdfExtraObjects() { return Plan.objects; }
void ReleasePdfExtraObjects() { std::vector<PdfObject>().swap(Plan.objects); }
const std::string& PdfExtraResources() { return Plan.resources; }
bool PdfExtraNeedsOpenType() { return Plan.opentype; }
