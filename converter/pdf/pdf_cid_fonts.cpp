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
#include "font_subset.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// A number as the content and the dictionaries write it: at most three
// decimals, no trailing zeros.
std::string Num(double v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.3f", std::fabs(v) < 0.0005 ? 0.0 : v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Ref(uint32_t n) { return std::to_string(n) + " 0 R"; }

// A character as a ToUnicode map's destination: UTF-16BE in hex.
std::string Utf16Hex(uint32_t cp) {
  char buf[16];
  if (cp < 0x10000) {
    snprintf(buf, sizeof buf, "%04X", cp);
  } else {
    uint32_t v = cp - 0x10000;
    snprintf(buf, sizeof buf, "%04X%04X", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
  }
  return buf;
}

// A ToUnicode CMap of codes `bytes` long (1 or 2) for (code, character)
// pairs in code order.
std::string ToUnicodeMap(int bytes, const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  std::string m =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
  m += bytes == 1 ? "<00> <FF>\n" : "<0000> <FFFF>\n";
  m += "endcodespacerange\n";
  char code[8];
  for (size_t i = 0; i < pairs.size(); i += 100) {
    size_t n = std::min<size_t>(100, pairs.size() - i);
    m += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      snprintf(code, sizeof code, bytes == 1 ? "%02X" : "%04X", pairs[k].first);
      m += "<" + std::string(code) + "> <" + Utf16Hex(pairs[k].second) + ">\n";
    }
    m += "endbfchar\n";
  }
  return m + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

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

Planned Plan;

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

// A resident copy: the role's standard font with the copy's codes.
void AddResident(unsigned slot, int role, uint32_t first) {
  const GlyphState& g = Glyphs;
  const uint32_t n = first + static_cast<uint32_t>(Plan.objects.size());
  std::string diff;
  for (size_t i = 0; i < g.Resident.names.size(); ++i)
    diff += " " + std::to_string(ExtraCodes[i]) + " /" + g.Resident.names[i];
  PdfObject font;
  font.dict = "<< /Type /Font /Subtype /Type1 /BaseFont /" +
              std::string(Cfg.Font[role == kBodyRole ? 1 : 0]) +
              " /Encoding << /Type /Encoding /Differences [" + diff + " ] >> /ToUnicode " +
              Ref(n + 1) + " >>";
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (size_t i = 0; i < g.Resident.cps.size(); ++i) {
    uint32_t code = g.Resident.codes[i];
    if (std::none_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == code; }))
      pairs.push_back({code, g.Resident.cps[i]});
  }
  std::sort(pairs.begin(), pairs.end());
  PdfObject map;
  map.stream = true;
  map.data = ToUnicodeMap(1, pairs);
  Plan.objects.push_back(font);
  Plan.objects.push_back(map);
  Plan.resources += " /F" + std::to_string(slot) + " " + Ref(n);
}

// A PostScript name for the face: its family and style without blanks,
// behind the subset's tag, six capitals made from the glyphs it holds.
std::string SubsetName(const SystemFace& face, const std::vector<uint32_t>& gids) {
  uint32_t h = 2166136261u;
  for (uint32_t gid : gids) h = (h ^ gid) * 16777619u;
  std::string name;
  for (int i = 0; i < 6; ++i, h /= 26) name += static_cast<char>('A' + h % 26);
  name += '+';
  for (char c : face.family + "-" + face.style)
    if (c > 32 && c < 127 && !strchr("()<>[]{}/%#", c)) name += c;
  return name;
}

// A glyph's character with this bit: the glyph is not the character's own
// (a joining form, a ligature), so the subset asks for it by its id.
constexpr uint32_t kById = 0x80000000u;

// One face of a family embedded: the Type 0 font, its CIDFont, descriptor,
// font file and ToUnicode map, for its glyph ids and their widths (/W) and
// characters. *renumbered: the subset's id of each glyph id.
bool AddFace(const SystemFace& face, const std::map<uint32_t, std::pair<double, uint32_t>>& glyphs,
             uint32_t first, unsigned index, std::map<uint32_t, uint32_t>* renumbered,
             std::string* why) {
  std::vector<uint32_t> gids, cps;
  for (const auto& g : glyphs) {
    gids.push_back(g.first);
    cps.push_back(g.second.second & kById ? 0 : g.second.second);
  }
  FontSubset subset;
  if (!SubsetFace(face.file, face.index, cps, gids, &subset, why)) return false;
  for (size_t i = 0; i < gids.size(); ++i) (*renumbered)[gids[i]] = subset.gids[i];
  const uint32_t n = first + static_cast<uint32_t>(Plan.objects.size());
  const std::string name = SubsetName(face, cps);
  const double unit = 1000.0 / subset.em;
  // By the subset's ids, in their order.
  std::map<uint32_t, std::pair<double, uint32_t>> cids;
  for (const auto& g : glyphs)
    if (uint32_t cid = (*renumbered)[g.first]) cids.insert({cid, g.second});
  std::string widths;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (const auto& g : cids) {
    widths += " " + std::to_string(g.first) + " [" + Num(g.second.first) + "]";
    if (uint32_t cp = g.second.second & ~kById) pairs.push_back({g.first, cp});
  }
  std::string bbox;
  for (int i = 0; i < 4; ++i) bbox += (i ? " " : "") + Num(std::round(subset.bbox[i] * unit));
  PdfObject type0, cid, descriptor, file, map;
  type0.dict = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
               " /Encoding /Identity-H /DescendantFonts [" + Ref(n + 1) + "] /ToUnicode " +
               Ref(n + 4) + " >>";
  cid.dict = "<< /Type /Font /Subtype /" + std::string(subset.cff ? "CIDFontType0" : "CIDFontType2") +
             " /BaseFont /" + name +
             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
             " /FontDescriptor " + Ref(n + 2) + " /DW 1000 /W [" + widths + " ]" +
             (subset.cff ? "" : " /CIDToGIDMap /Identity") + " >>";
  descriptor.dict = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" + bbox +
                    "] /ItalicAngle 0 /Ascent " + Num(std::round(subset.bbox[3] * unit)) +
                    " /Descent " + Num(std::round(subset.bbox[1] * unit)) + " /CapHeight " +
                    Num(std::round(subset.bbox[3] * unit)) + " /StemV 80 " +
                    (subset.cff ? "/FontFile3 " : "/FontFile2 ") + Ref(n + 3) + " >>";
  file.stream = true;
  file.dict = subset.cff ? "/Subtype /OpenType" : "/Length1 " + std::to_string(subset.bytes.size());
  file.data = std::move(subset.bytes);
  map.stream = true;
  map.data = ToUnicodeMap(2, pairs);
  for (PdfObject* o : {&type0, &cid, &descriptor, &file, &map}) Plan.objects.push_back(std::move(*o));
  Plan.resources += " /C" + std::to_string(index) + " " + Ref(n);
  Plan.opentype = Plan.opentype || subset.cff;
  return true;
}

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

// The text of a run of drawn glyphs as UTF-16BE in hex, when it needs one:
// a run with a shaped cluster or a right-to-left character. Its glyphs'
// characters come in the order they stand on the page, a right-to-left
// cluster's turned round, as a PDF reader expects them of a line that it
// puts into reading order itself (poppler, pdf.js), as for the glyphs'
// own characters.
bool SpanText(const FontRun& r, const SlotFont& s, std::string* out) {
  const std::vector<ShownGlyph>& shown = *s.shown;
  out->clear();
  bool needed = false;
  for (size_t i = 0; i < r.len; ++i) {
    const unsigned char code = static_cast<unsigned char>(r.bytes[i]);
    if (code == 8) continue;
    if (code == ' ') {
      out->append("0020");
      continue;
    }
    const size_t at = s.k * kExtraCodes + Plan.code_index[code];
    if (at >= shown.size()) continue;
    const ShownGlyph& g = shown[at];
    out->append(g.text);
    needed = needed || !g.drawn.empty() || g.rtl;
  }
  return needed;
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

// The text matrix at the pen, sheared by `shear`.
void PenMatrix(const PdfPen& pen, double shear, std::string* content) {
  content->append("1 0 " + Num(shear) + " 1 " + Num(pen.x) + " " + std::to_string(pen.y) + " Tm\n");
}

void ShowPdfRun(const FontRun& r, std::string* content, PdfPen* pen) {
  const SlotFont& s = r.slot < Plan.slots.size() ? Plan.slots[r.slot] : SlotFont();
  if (s.kind == SlotFont::kResident) {
    // The standard fonts' own glyphs: known widths in Courier's cells only.
    pen->known = pen->known && pen->mono;
    pen->x += 0.6 * s.size * static_cast<double>(r.len);
    content->append(s.head);
    for (size_t i = 0; i < r.len; ++i) {
      unsigned char c = static_cast<unsigned char>(r.bytes[i]);
      if (c == '(' || c == ')' || c == '\\') content->push_back('\\');
      if (c < 32 || c > 126) {
        char oct[5] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                       static_cast<char>('0' + (c & 7)), 0};
        content->append(oct, 4);
      } else {
        content->push_back(static_cast<char>(c));
      }
    }
    content->append(")Tj\n");
    return;
  }
  if (s.kind != SlotFont::kDrawn) return;
  const std::vector<ShownGlyph>& shown = *s.shown;
  const bool span = s.complex && SpanText(r, s, &Plan.span);
  if (span) {
    content->append("/Span << /ActualText <FEFF");
    content->append(Plan.span);
    content->append("> >> BDC\n");
  }
  int state = -1;
  size_t blanks = 0;  // before the run's first glyph, none in practice
  bool open = false, hex = false, number = false, scaled = false, stroked = false;
  double shear = 0;  // the text matrix's
  const double unit = s.size / 1000.0;
  const double blank = Plan.blank[s.family] * unit;
  // A shift in the TJ array: after a string, or a blank after a number.
  auto shift = [&](const std::string& n) {
    if (!open) content->push_back('['), open = true;
    if (hex) content->push_back('>');
    if (number) content->push_back(' ');
    content->append(n);
    hex = false;
    number = true;
  };
  for (size_t i = 0; i < r.len; ++i) {
    const unsigned char code = static_cast<unsigned char>(r.bytes[i]);
    if (code == ' ') {
      if (state < 0) {
        ++blanks;
      } else {
        shift(Plan.states[static_cast<size_t>(state)].space);
        pen->x += blank;
      }
      continue;
    }
    if (code == 8) continue;  // man page strikes are not drawn in PDF
    const size_t at = s.k * kExtraCodes + Plan.code_index[code];
    if (at >= shown.size()) continue;
    const ShownGlyph& glyph = shown[at];
    if (!glyph.drawn.empty() && glyph.elements.empty()) {
      // A shaped cluster draws itself and leaves its last glyph's state.
      if (hex) content->push_back('>');
      if (open) content->append("]TJ\n");
      open = hex = number = false;
      if (glyph.state != state) content->append(Plan.states[static_cast<size_t>(glyph.state)].set);
      state = glyph.state;
      if (blanks) {
        pen->x += blank * static_cast<double>(blanks);
        for (; blanks; --blanks) shift(Plan.states[static_cast<size_t>(state)].space);
        content->append("]TJ\n");
        open = number = false;
      }
      pen->x += glyph.advance * unit;
      content->append(glyph.drawn);
      scaled = stroked = true;
      state = glyph.last;
      continue;
    }
    if (glyph.state >= 0 && glyph.state != state) {
      if (hex) content->push_back('>');
      if (open) content->append("]TJ\n");
      const TextState& t = Plan.states[static_cast<size_t>(glyph.state)];
      if (pen->known && t.shear != shear) {
        shear = t.shear;
        PenMatrix(*pen, shear, content);
      }
      pen->x += blank * static_cast<double>(blanks);
      content->append(t.set);
      scaled = scaled || t.scaled;
      stroked = stroked || t.stroked;
      state = glyph.state;
      content->push_back('[');
      open = true;
      hex = number = false;
      for (; blanks; --blanks) shift(t.space);
    } else if (!open) {
      content->push_back('[');
      open = true;
    }
    pen->x += glyph.advance * unit;
    if (!glyph.shift.empty()) shift(glyph.shift);
    if (glyph.state < 0) continue;
    if (!glyph.elements.empty()) {
      // A cluster of one state in the array: its shifts and glyphs.
      if (hex) content->push_back('>');
      if (number) content->push_back(' ');
      content->append(glyph.elements);
      hex = false;
      number = glyph.elements.back() != '>';
      continue;
    }
    if (!hex) content->push_back('<');
    content->append(glyph.hex, 4);
    hex = true;
    number = false;
  }
  if (hex) content->push_back('>');
  if (open) content->append("]TJ\n");
  pen->x += blank * static_cast<double>(blanks);
  if (shear != 0) PenMatrix(*pen, 0, content);
  if (scaled) content->append("100 Tz\n");
  if (stroked) content->append("0 Tr\n");
  if (span) content->append("EMC\n");
}
