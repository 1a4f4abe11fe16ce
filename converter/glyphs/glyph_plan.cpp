// Where each character beyond the document's 8-bit set prints, decided
// once the scan has found them all, and the pieces of the document that
// define those fonts: a second re-encoded copy of each resident font for
// the glyphs it has beyond its vector, and Type 3 fonts drawn from the
// system's fonts for the rest. Nothing is written when the text needs none
// of them, so such a document stays as it was.
#include <algorithm>
#include <cstring>

#include "complex_text.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

GlyphState Glyphs;

namespace {

// The most drawn glyphs of one family: every font number must fit a
// packed place.
constexpr size_t kMaxDrawn = (kGlyphFonts - 2) * kExtraCodes;

// Above this many drawn glyphs the document asks for a larger font cache.
// Ghostscript's default one holds some 700 glyphs of a 10-point Chinese
// text at 600 dpi and some 300 at 1200 dpi: 50 pages of 400 distinct
// glyphs took 4.6 times as long at 1200 dpi without the request, of 200
// as long with it as without.
constexpr size_t kCacheRequestAbove = 200;

bool IsGreek(uint32_t cp) { return (cp >= 0x0370 && cp <= 0x03FF) || (cp >= 0x1F00 && cp <= 0x1FFF); }

// The characters counted that the document's set lacks (or shows with a
// look-alike), most frequent first. The PC set's Greek letters (Symbol's)
// go too when the text has Greek that the set lacks: a word is not made
// of the letters of two typefaces.
bool InSet(uint32_t cp) { return Utf8Target(cp) >= 0 && !Utf8LookAlike(cp); }

std::vector<uint32_t> Outside(const CharCounts& counts) {
  std::vector<uint32_t> cps = CharsByCount(counts);
  bool greek = false;
  for (uint32_t cp : cps) greek = greek || (IsGreek(cp) && !InSet(cp));
  cps.erase(std::remove_if(cps.begin(), cps.end(),
                           [&](uint32_t cp) { return InSet(cp) && !(greek && IsGreek(cp)); }),
            cps.end());
  return cps;
}

struct Place {
  uint32_t font = 0, code = 0;
};

// The resident font's copy of the role, when the role's font has one.
const char* ResidentBase(int role) { return ResidentBaseFont(Cfg.Font[role == kBodyRole ? 1 : 0]); }

// The fonts of the texts of their own, whatever the document's fonts.
constexpr const char* kOwnFonts[kOwnTexts] = {"Times-Bold", "Times-Roman", "Times-Roman"};

// The family of glyphs drawn for the font, added when it is the first of
// its look: the PC font's glyphs are Courier's.
uint8_t FamilyOf(const char* font) {
  GlyphState& g = Glyphs;
  if (strcmp(font, "IBMPCFont") == 0) font = "Courier";
  size_t k = 0;
  while (k < g.Families && strcmp(g.Drawn[k].font, font) != 0) ++k;
  if (k == g.Families) {
    g.Drawn[k].font = font;
    g.Drawn[k].prefix = std::string("ZEBOU") + font;
    ++g.Families;
  }
  return static_cast<uint8_t>(k);
}

// Where a character prints in a text of the resident font `base` (nullptr:
// one without a copy) and the drawn family w.
Place PlaceOf(uint32_t cp, const char* base, uint8_t w, const CharCounts* index) {
  Place p;
  if (base && ResidentGlyphName(cp)) {
    int code = ExtraCode(Glyphs.Resident, cp);
    if (code > 0) return {1, static_cast<uint32_t>(code)};
  }
  uint32_t n = CharCount(index[w], cp);  // the glyph's number + 1
  if (n) p = {2 + (n - 1) / static_cast<uint32_t>(kExtraCodes), ExtraCodes[(n - 1) % kExtraCodes]};
  return p;
}

// Adds the characters that no resident copy of `base` shows to the glyphs
// of family w, each once, when a system font covers it.
void AddDrawn(const std::vector<uint32_t>& cps, const char* base, uint8_t w, CharCounts* index) {
  DrawnFamily& family = Glyphs.Drawn[w];
  for (uint32_t cp : cps) {
    if (base && ExtraCode(Glyphs.Resident, cp) > 0) continue;
    if (CharCount(index[w], cp) || family.glyphs.size() == kMaxDrawn) continue;
    if (!family.tried) {
      family.tried = true;
      family.search = OpenFontSearch(family.font);
    }
    if (!family.search) return;
    int face = CoveringFace(family.search, cp);
    if (face < 0) continue;
    family.glyphs.push_back({cp, static_cast<int16_t>(face), static_cast<uint8_t>(CharColumns(cp))});
    SetCharValue(index[w], cp, static_cast<uint32_t>(family.glyphs.size()));
  }
}

uint16_t FontsOf(int role) {
  return static_cast<uint16_t>(Type3FontCount(Glyphs.Drawn[Glyphs.RoleFamily[role]].glyphs.size()));
}

// The faces a family's glyphs come from, matched face first, for the
// comment that opens its fonts: the family fontconfig gave for the
// printing font, and those of other scripts.
std::string FacesComment(const DrawnFamily& family) {
  std::vector<int16_t> faces;
  for (const DrawnGlyph& d : family.glyphs)
    if (std::find(faces.begin(), faces.end(), d.face) == faces.end()) faces.push_back(d.face);
  std::sort(faces.begin(), faces.end());
  std::string text = std::string("% Glyphs for ") + family.font + " from ";
  for (size_t i = 0; i < faces.size(); ++i) {
    const SystemFace& f = FaceOf(family.search, faces[i]);
    if (i) text += ", ";
    text += f.family + " " + f.style;
    if (f.matched) text += " (fontconfig's match)";
  }
  // One line of printable ASCII, whatever the names hold.
  for (char& c : text)
    if (c < 32 || c > 126) c = '?';
  return text + "\n";
}

void Emit(OutputWriter& o, std::string* out) {
  o.Write(out->data(), out->size());
  out->clear();
}

}  // namespace

uint8_t FirstCountedLead() {
  for (uint32_t lead = 0xC2; lead <= 0xDF; ++lead)
    for (uint32_t cp = (lead & 0x1F) << 6, last = cp + 63; cp <= last; ++cp)
      if (!InSet(cp) || IsGreek(cp)) return static_cast<uint8_t>(lead);
  return 0xE0;
}

namespace {

// The font slots after the document's four: the roles' resident copies
// and drawn fonts that are used, in role order.
void AssignSlots(const bool used[kRoles][2]) {
  GlyphState& g = Glyphs;
  uint16_t next = 4;
  for (int role = 0; role < kRoles; ++role) {
    if (used[role][0]) g.ResidentSlot[role] = next++;
    if (used[role][1]) {
      g.DrawnSlot[role] = next;
      next = static_cast<uint16_t>(next + FontsOf(role));
    }
  }
  g.Slots = next;
  for (int role = 0; role < kRoles; ++role) {
    g.SlotOf[role][1] = g.ResidentSlot[role];
    for (uint32_t k = 0; k < kGlyphFonts - 2; ++k)
      g.SlotOf[role][2 + k] = static_cast<uint16_t>(g.DrawnSlot[role] + k);
  }
  for (int role : {kBodyRole, kHeadRole})
    if (const char* base = ResidentBase(role))
      snprintf(g.ResidentName[role == kHeadRole], sizeof g.ResidentName[0], "ZEBOX%s", base);
}

// The scan's counts, which the plan no longer needs.
void ReleaseCounts() {
  GlyphState& g = Glyphs;
  delete g.Body;
  delete g.Head;
  g.Body = g.Head = nullptr;
  for (CharCounts*& counts : g.Own) {
    delete counts;
    counts = nullptr;
  }
}

}  // namespace

void PlanGlyphs(InputsReader read_again) {
  GlyphState& g = Glyphs;
  g.RoleFamily[kBodyRole] = FamilyOf(Cfg.Font[1]);
  g.RoleFamily[kHeadRole] = g.RoleFamily[kBannerRole] = FamilyOf(Cfg.Font[0]);
  for (int t = 0; t < kOwnTexts; ++t) g.OwnFamily[t] = FamilyOf(kOwnFonts[t]);
  std::vector<uint32_t> body = Outside(*g.Body), head = Outside(*g.Head);
  std::vector<uint32_t> own[kOwnTexts];
  for (int t = 0; t < kOwnTexts; ++t)
    if (g.Own[t]) own[t] = Outside(*g.Own[t]);
  bool banner = !head.empty();
  if (Cfg.bMailMode) {
    // Any line may be a header: the whole text in the head font too.
    std::vector<uint32_t> names;
    names.swap(head);
    head = body;
    for (uint32_t cp : names)
      if (!CharCount(*g.Body, cp)) head.push_back(cp);
  }

  // One encoding serves the copies of both roles' fonts.
  std::vector<uint32_t> resident;
  for (int role : {kBodyRole, kHeadRole})
    if (ResidentBase(role))
      for (uint32_t cp : role == kBodyRole ? body : head)
        if (ResidentGlyphName(cp)) resident.push_back(cp);
  for (const std::vector<uint32_t>& cps : own)
    for (uint32_t cp : cps)
      if (ResidentGlyphName(cp)) resident.push_back(cp);
  BuildExtraEncoding(resident.data(), resident.size(), &g.Resident);

  CharCounts index[kFamilies];  // drawn glyph number + 1, by family
  AddDrawn(body, ResidentBase(kBodyRole), g.RoleFamily[kBodyRole], index);
  AddDrawn(head, ResidentBase(kHeadRole), g.RoleFamily[kHeadRole], index);
  for (int t = 0; t < kOwnTexts; ++t) AddDrawn(own[t], kOwnFonts[t], g.OwnFamily[t], index);

  g.Places = new CharCounts;
  bool used[kRoles][2] = {};  // a role prints from the resident copy, from drawn fonts
  for (int role : {kBodyRole, kHeadRole}) {
    for (uint32_t cp : role == kBodyRole ? body : head) {
      Place p = PlaceOf(cp, ResidentBase(role), g.RoleFamily[role], index);
      if (!p.font) continue;
      uint32_t v = GlyphOf(cp);
      if (role == kBodyRole)
        v = PackGlyph(p.font, p.code, 0, 0, CharColumns(cp));
      else
        v = PackGlyph(GlyphFont(v, false), GlyphCode(v, false), p.font, p.code, CharColumns(cp));
      SetCharValue(*g.Places, cp, v);
      used[role][p.font > 1] = true;
    }
  }
  for (int t = 0; t < kOwnTexts; ++t) {
    for (uint32_t cp : own[t]) {
      Place p = PlaceOf(cp, kOwnFonts[t], g.OwnFamily[t], index);
      if (!p.font) continue;
      if (!g.OwnPlaces[t]) g.OwnPlaces[t] = new CharCounts;
      SetCharValue(*g.OwnPlaces[t], cp, PackGlyph(p.font, p.code, 0, 0, CharColumns(cp)));
      g.OwnResident[t] = g.OwnResident[t] || p.font == 1;
    }
  }
  PlanComplexText(body, read_again);  // adds the shaped clusters' glyphs
  used[kBannerRole][0] = banner && used[kHeadRole][0];
  used[kBannerRole][1] = banner && used[kHeadRole][1];
  if (!Cfg.bMailMode) used[kHeadRole][0] = used[kHeadRole][1] = false;

  AssignSlots(used);
  ReleaseCounts();
}

void WriteSuppliedFontNames(OutputWriter& o) {
  for (const DrawnFamily& family : Glyphs.Drawn)
    for (size_t k = 0; k < Type3FontCount(family.glyphs.size()); ++k)
      o.Printf("%%%%+ font %s%zu\n", family.prefix.c_str(), k);
}

void WriteDrawnFonts(OutputWriter& o) {
  std::string out;
  for (DrawnFamily& family : Glyphs.Drawn) {
    if (family.glyphs.empty()) continue;
    out += "%%BeginResource: font ";
    out += family.prefix;
    out += "0\n";
    out += FacesComment(family);
    Type3Fonts fonts;
    Type3Begin(family.glyphs.size(), &out, SpaceAdvance(family.search));
    GlyphOutline outline;
    for (const DrawnGlyph& d : family.glyphs) {
      if (d.shape >= 0 ? !ReadShapedOutline(family.search, d, &outline)
                       : !ReadGlyphOutline(family.search, d.face, d.cp, d.columns, &outline)) {
        // Covered but unreadable: a blank of its width keeps the codes after it.
        outline = GlyphOutline();
        outline.cp = d.cp;
        outline.columns = d.columns;
      }
      Type3AddGlyph(outline, &fonts, &out);
      if (out.size() > (1 << 16)) Emit(o, &out);
    }
    Type3End(fonts, family.prefix.c_str(), &out);
    out += "%%EndResource\n";
    Emit(o, &out);
  }
  for (DrawnFamily& family : Glyphs.Drawn) {
    CloseFontSearch(family.search);
    family.search = nullptr;
  }
}

void WriteExtraFonts(OutputWriter& o) {
  const GlyphState& g = Glyphs;
  // Each copy once, though two roles (or a text of its own font) share its font.
  std::string names[kOwnTexts];
  const char* written[2 + kOwnTexts];
  size_t n = 0;
  auto copy = [&](const char* name, const char* base) {
    for (size_t i = 0; i < n; ++i)
      if (strcmp(written[i], name) == 0) return;
    written[n++] = name;
    o.Write(ExtraFontText(g.Resident, Lay.ReEncFunc, name, base).c_str());
  };
  if (g.ResidentSlot[kBodyRole]) copy(g.ResidentName[0], ResidentBase(kBodyRole));
  if (g.ResidentSlot[kHeadRole] || g.ResidentSlot[kBannerRole])
    copy(g.ResidentName[1], ResidentBase(kHeadRole));
  for (int t = 0; t < kOwnTexts; ++t) {
    names[t] = OwnFontName(t, 1);
    if (g.OwnResident[t]) copy(names[t].c_str(), kOwnFonts[t]);
  }
  // Man page mode switches fonts with FW (see the runs' writer).
  if (Cfg.bManMode && g.Slots > 4) o.Write("/FW { F strikedict /prev -1 put } bind def\n");
  size_t drawn = 0;
  for (const DrawnFamily& family : g.Drawn) drawn += family.glyphs.size();
  if (drawn > kCacheRequestAbove) {
    std::string request;
    Type3CacheRequest(drawn, &request);
    o.Write(request.c_str());
  }
}

std::string OwnFontName(int text, uint32_t f) {
  if (f >= 2) return Glyphs.Drawn[Glyphs.OwnFamily[text]].prefix + std::to_string(f - 2);
  return std::string(f ? "ZEBOX" : "ZEBO") + kOwnFonts[text];
}

uint16_t WriteExtraSlots(OutputWriter& o) {
  const GlyphState& g = Glyphs;
  for (int role = 0; role < kRoles; ++role) {
    unsigned size = role == kBannerRole ? 200u : 2u * Cfg.FontSizeBy10;
    if (g.ResidentSlot[role])
      o.Printf("%u %u /%s\n", g.ResidentSlot[role], size, g.ResidentName[role != kBodyRole]);
    if (g.DrawnSlot[role])
      for (uint16_t k = 0; k < FontsOf(role); ++k)
        o.Printf("%u %u /%s%u\n", g.DrawnSlot[role] + k, size,
                 g.Drawn[g.RoleFamily[role]].prefix.c_str(), k);
  }
  return static_cast<uint16_t>(g.Slots - 4);
}

void ReleaseGlyphs() {
  GlyphState& g = Glyphs;
  delete g.Body;
  delete g.Head;
  delete g.Places;
  for (int t = 0; t < kOwnTexts; ++t) {
    delete g.Own[t];
    delete g.OwnPlaces[t];
  }
  for (DrawnFamily& family : g.Drawn) CloseFontSearch(family.search);
  ReleaseComplexText();
  free(g.Line);
  free(g.Codes);
  if (g.HeldStdin) fclose(g.HeldStdin);
  g = GlyphState();
}
