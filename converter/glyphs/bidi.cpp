// A collected line that holds right-to-left or shaped characters, written
// as a reader of those scripts reads it: shaped into clusters (shaping.cpp),
// then laid out by the Unicode Bidirectional Algorithm (FriBidi) with the
// base direction of its first strong character, mirrored brackets, and a
// line of right-to-left base direction set flush right against the text's
// right edge (after the line number field, which stays at the left).
// Lines go through this only in a text that has such characters; a line
// without one is handed back after a look at its places.
#include <algorithm>
#include <cstring>
#include <vector>

#include "complex_text.h"
#include "text_libraries.h"
#include "texts.h"
#include "zebo.h"

const char* ComplexTextUnavailable() {
  if (!LoadBidiLibrary()) return "no right-to-left text (FriBidi not loaded)";
  if (!LoadShapingLibrary()) return "no shaped text (HarfBuzz not loaded)";
  return nullptr;
}

namespace {

// What the line becomes: units (a character, or a shaped cluster of
// several) in logical order, then in visual order. Kept from line to line.
struct Unit {
  char byte;
  uint32_t place;
  uint32_t columns;
};

struct LineWork {
  std::vector<uint32_t> cps;
  std::vector<uint32_t> unit_of;  // the unit of each character
  std::vector<Unit> units;
  std::vector<ShapedPiece> pieces;
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiBracketType> brackets;
  std::vector<FriBidiLevel> levels;
  std::vector<FriBidiStrIndex> map;
  std::vector<bool> shown;
  std::string text;
  std::vector<uint32_t> places;
};

LineWork Work;

// The character a byte of the document's set shows.
uint32_t CharOfByte(unsigned char b) {
  if (b < 0x80) return b;
  return Cfg.bIBMPCFont ? Cp437Unicode[b] : b;
}

// The line's units in logical order: each shaped cluster one unit, each
// other character its own.
void MakeUnits(const char* text, const uint32_t* places, size_t n, size_t nplaces) {
  LineWork& w = Work;
  w.units.clear();
  w.unit_of.assign(n, 0);
  size_t i = 0;
  while (i < n) {
    uint32_t v = i < nplaces ? places[i] : 0;
    int face = v ? FaceOfPlace(v) : -1;
    if (face >= 0 && ShapedChar(w.cps[i])) {
      // The run: characters of shaped scripts in one face, and the marks
      // of no column after them.
      size_t j = i + 1;
      for (; j < n; ++j) {
        uint32_t vj = j < nplaces ? places[j] : 0;
        if (!vj || FaceOfPlace(vj) != face) break;
        if (!ShapedChar(w.cps[j]) && CharColumns(w.cps[j]) != 0) break;
      }
      w.pieces.clear();
      if (ShapeRun(face, w.cps.data() + i, j - i, &w.pieces)) {
        size_t at = i;
        for (const ShapedPiece& p : w.pieces) {
          if (p.place) {
            for (size_t k = 0; k < p.chars; ++k) w.unit_of[at + k] = static_cast<uint32_t>(w.units.size());
            w.units.push_back({text[at], p.place, p.columns});
          } else {
            for (size_t k = at; k < at + p.chars; ++k) {
              w.unit_of[k] = static_cast<uint32_t>(w.units.size());
              w.units.push_back({text[k], k < nplaces ? places[k] : 0u,
                                 static_cast<uint32_t>(CharColumns(w.cps[k]))});
            }
          }
          at += p.chars;
        }
        i = j;
        continue;
      }
      for (; i < j; ++i) {
        w.unit_of[i] = static_cast<uint32_t>(w.units.size());
        w.units.push_back({text[i], places[i], static_cast<uint32_t>(CharColumns(w.cps[i]))});
      }
      continue;
    }
    w.unit_of[i] = static_cast<uint32_t>(w.units.size());
    w.units.push_back({text[i], v, v ? static_cast<uint32_t>(GlyphColumns(v)) : 1u});
    ++i;
  }
}

// The mirrored form of a character at a right-to-left level, as a unit:
// a byte of the set, or another font's character; false when it has none.
bool Mirror(const BidiLibrary& bidi, uint32_t cp, Unit* u) {
  FriBidiChar m;
  if (!bidi.fribidi_get_mirror_char(cp, &m) || m == cp) return false;
  int b = Utf8Target(m);
  if (b >= 0 && !Utf8LookAlike(m)) {
    *u = {static_cast<char>(b), 0, 1};
    return true;
  }
  uint32_t v = GlyphOf(m);
  if (!GlyphFont(v, false)) return false;
  *u = {1, v, static_cast<uint32_t>(GlyphColumns(v))};
  return true;
}

}  // namespace

bool WriteComplexLine(size_t field) {
  const char* text = Out.TextBuf + field;
  size_t n = static_cast<size_t>(Out.TextPtr - Out.TextBuf) - field;
  const uint32_t* places = Glyphs.Line;
  size_t nplaces = std::min(Glyphs.LineEnd, n);
  bool rtl = false, shaped = false;
  for (size_t i = 0; i < nplaces; ++i) {
    if (!places[i]) continue;
    uint32_t cp = CharOfPlace(places[i]);
    rtl = rtl || RightToLeftChar(cp);
    shaped = shaped || ShapedChar(cp);
  }
  if (!rtl && !shaped) return false;
  // Man page strikes and tabs left as they are keep their own order.
  if (memchr(text, 8, n) || memchr(text, 9, n)) return false;
  while (n > 0 && text[n - 1] == ' ' && (n > nplaces || !places[n - 1])) --n;
  LineWork& w = Work;
  w.cps.resize(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t v = i < nplaces ? places[i] : 0;
    w.cps[i] = v ? CharOfPlace(v) : CharOfByte(static_cast<unsigned char>(text[i]));
  }
  MakeUnits(text, places, n, nplaces);

  // The visual order of the characters; the units follow them, each once.
  const BidiLibrary* bidi = rtl ? LoadBidiLibrary() : nullptr;
  const FriBidiStrIndex len = static_cast<FriBidiStrIndex>(n);
  FriBidiParType base = FRIBIDI_PAR_LTR;
  w.map.resize(n);
  for (size_t i = 0; i < n; ++i) w.map[i] = static_cast<FriBidiStrIndex>(i);
  w.levels.assign(n, 0);
  if (bidi && n) {
    w.types.resize(n);
    w.brackets.resize(n);
    bidi->fribidi_get_bidi_types(w.cps.data(), len, w.types.data());
    bidi->fribidi_get_bracket_types(w.cps.data(), len, w.types.data(), w.brackets.data());
    base = FRIBIDI_PAR_ON;
    if (!bidi->fribidi_get_par_embedding_levels_ex(w.types.data(), w.brackets.data(), len, &base,
                                                    w.levels.data()) ||
        !bidi->fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, w.types.data(), len, 0, base, w.levels.data(),
                                    nullptr, w.map.data())) {
      base = FRIBIDI_PAR_LTR;
      for (size_t i = 0; i < n; ++i) w.map[i] = static_cast<FriBidiStrIndex>(i), w.levels[i] = 0;
    }
  }

  w.text.assign(Out.TextBuf, field);
  w.places.clear();
  uint32_t columns = static_cast<uint32_t>(field);
  w.shown.assign(w.units.size(), false);
  for (size_t k = 0; k < n; ++k) {
    size_t i = static_cast<size_t>(w.map[k]);
    uint32_t u = w.unit_of[i];
    if (w.shown[u]) continue;
    w.shown[u] = true;
    Unit unit = w.units[u];
    if (bidi && (w.levels[i] & 1) && !unit.place) Mirror(*bidi, w.cps[i], &unit);
    w.text.push_back(unit.byte);
    w.places.push_back(unit.place);
    columns += unit.columns;
  }

  // Flush right: blanks after the line number field up to the text's
  // right edge, where a wrapped line ends (the blanks are cells of the
  // body font, as wide as every character in a monospaced one).
  if (FRIBIDI_IS_RTL(base) && !Cfg.bRtlFlushLeft && StyleOfFont(Cfg.Font[1]).monospaced) {
    uint32_t edge = Lay.MaxLineLength;
    if (Cfg.bLineNumbers) edge = edge + static_cast<uint32_t>(field) - (Job.LineNumberWidth + 2u);
    uint32_t fits = static_cast<uint32_t>(Lay.Width / std::max(1, 12 * Cfg.FontSizeBy10 / 10));
    edge = std::min(edge, static_cast<uint32_t>(field) + fits);
    if (edge > columns) {
      w.text.insert(field, edge - columns, ' ');
      w.places.insert(w.places.begin(), edge - columns, 0);
    }
  }
  bool head = Cfg.bMailMode && Job.bMailBold;
  WriteRuns(reinterpret_cast<const unsigned char*>(w.text.data()), w.text.size(), w.places.data(),
            w.places.size(), field, head ? kHeadRole : kBodyRole, head ? 1 : 0);
  return true;
}
