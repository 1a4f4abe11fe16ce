// A collected line that holds right-to-left or shaped characters, written
// as a reader of those scripts reads it: shaped into clusters (shaping.cpp),
// then laid out by the Unicode Bidirectional Algorithm (FriBidi) with the
// base direction of its first strong character, mirrored brackets, and a
// line of right-to-left base direction set flush right against the text's
// right edge (after the line number field, which stays at the left).
// Lines go through this only in a text that has such characters; a line
// without one is handed back after a look at its places.
#include <algorithm>
#include <cstdint>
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
  std::vector<int> faces;
  std::vector<uint32_t> unit_of;  // the unit of each character
  std::vector<Unit> units;
  std::vector<ShapedPiece> pieces;
  std::vector<FriBidiCharType> types, resolved;
  std::vector<FriBidiBracketType> brackets;
  std::vector<FriBidiLevel> levels;
  std::vector<FriBidiStrIndex> map;
  std::vector<uint8_t> shown;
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
  w.units.reserve(n);
  w.unit_of.resize(n);
  auto single = [&](size_t k) {
    uint32_t v = k < nplaces ? places[k] : 0;
    w.unit_of[k] = static_cast<uint32_t>(w.units.size());
    w.units.push_back({text[k], v, v ? static_cast<uint32_t>(GlyphColumns(v)) : 1u});
  };
  size_t i = 0;
  while (i < n) {
    const int face = w.faces[i];
    if (face < 0 || !ShapedChar(w.cps[i])) {
      single(i++);
      continue;
    }
    // The run: characters of shaped scripts in one face, and the marks of
    // no column after them.
    size_t j = i + 1;
    while (j < n && w.faces[j] == face && (ShapedChar(w.cps[j]) || CharColumns(w.cps[j]) == 0)) ++j;
    w.pieces.clear();
    if (!ShapeRun(face, w.cps.data() + i, j - i, &w.pieces)) {
      while (i < j) single(i++);
      continue;
    }
    for (const ShapedPiece& p : w.pieces) {
      if (!p.place) {
        for (size_t k = 0; k < p.chars; ++k) single(i++);
        continue;
      }
      for (size_t k = 0; k < p.chars; ++k) w.unit_of[i + k] = static_cast<uint32_t>(w.units.size());
      w.units.push_back({text[i], p.place, p.columns});
      i += p.chars;
    }
  }
}

// The mirrored form of a character at a right-to-left level, as a unit:
// a byte of the set, or another font's character; false when it has none.
bool Mirror(const BidiLibrary& bidi, uint32_t cp, Unit* u) {
  // Of ASCII only the brackets have mirrored forms: the blanks and letters
  // between them need no call.
  if (cp < 0x80 && !strchr("()<>[]{}", static_cast<int>(cp))) return false;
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

// The levels of a line that has right-to-left letters and no left-to-right
// one nor any explicit embedding: the most common line of such a text,
// whose every character but its numbers is at level 1. The rules that
// remain of the algorithm are those that make numbers (W1 to W6); the
// numbers stand at level 2. False for any other line.
bool SimpleRightToLeft(const FriBidiCharType* types, size_t n, FriBidiCharType* t, FriBidiLevel* levels) {
  // W1 (a mark is of the type before it; the line's start is right to
  // left), W2 (a European number after Arabic letters is an Arabic one)
  // and W3 (Arabic letters are right to left), and whether the line is one
  // for this way at all.
  bool strong = false, terminators = false;
  FriBidiCharType last_strong = FRIBIDI_TYPE_RTL, before = FRIBIDI_TYPE_RTL;
  for (size_t i = 0; i < n; ++i) {
    FriBidiCharType c = types[i];
    switch (c) {
      case FRIBIDI_TYPE_RTL:
      case FRIBIDI_TYPE_AL:
        strong = true;
        last_strong = c;
        break;
      case FRIBIDI_TYPE_NSM:
        c = before;
        break;
      case FRIBIDI_TYPE_EN:
        if (last_strong == FRIBIDI_TYPE_AL) c = FRIBIDI_TYPE_AN;
        break;
      case FRIBIDI_TYPE_ET:
        terminators = true;
        break;
      case FRIBIDI_TYPE_AN: case FRIBIDI_TYPE_ES: case FRIBIDI_TYPE_CS: case FRIBIDI_TYPE_WS:
      case FRIBIDI_TYPE_ON:
        break;
      default:
        return false;
    }
    before = c;
    t[i] = c == FRIBIDI_TYPE_AL ? FRIBIDI_TYPE_RTL : c;
  }
  if (!strong) return false;
  // W4: a separator between two numbers of its kind is of them.
  for (size_t i = 1; i + 1 < n; ++i) {
    FriBidiCharType c = t[i];
    if ((c != FRIBIDI_TYPE_ES && c != FRIBIDI_TYPE_CS) || t[i - 1] != t[i + 1]) continue;
    if (t[i - 1] == FRIBIDI_TYPE_EN || (c == FRIBIDI_TYPE_CS && t[i - 1] == FRIBIDI_TYPE_AN)) t[i] = t[i - 1];
  }
  // W5: terminators next to a European number are of it.
  for (size_t i = 0; terminators && i < n;) {
    if (t[i] != FRIBIDI_TYPE_ET) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && t[j] == FRIBIDI_TYPE_ET) ++j;
    if ((i > 0 && t[i - 1] == FRIBIDI_TYPE_EN) || (j < n && t[j] == FRIBIDI_TYPE_EN))
      for (size_t k = i; k < j; ++k) t[k] = FRIBIDI_TYPE_EN;
    i = j;
  }
  for (size_t i = 0; i < n; ++i)
    levels[i] = t[i] == FRIBIDI_TYPE_EN || t[i] == FRIBIDI_TYPE_AN ? 2 : 1;
  return true;
}

}  // namespace

int VisualOrder(const uint32_t* cps, size_t n, bool fast, std::vector<int>* map, std::vector<uint8_t>* levels) {
  const BidiLibrary* bidi = LoadBidiLibrary();
  LineWork& w = Work;
  if (!bidi || n == 0) return -1;
  const FriBidiStrIndex len = static_cast<FriBidiStrIndex>(n);
  w.types.resize(n);
  w.resolved.resize(n);
  w.levels.resize(n);
  w.map.resize(n);
  bidi->fribidi_get_bidi_types(cps, len, w.types.data());
  bool rtl = true;
  if (fast && SimpleRightToLeft(w.types.data(), n, w.resolved.data(), w.levels.data())) {
    // Right to left, each number (level 2) left to right within it, and
    // marks after the character they go on, as FriBidi puts them.
    FriBidiStrIndex* m = w.map.data();
    for (size_t i = n; i > 0;) {
      size_t j = i;
      if (w.levels[i - 1] == 2) {
        while (j > 0 && w.levels[j - 1] == 2) --j;
      } else {
        --j;
        while (j > 0 && w.types[j] == FRIBIDI_TYPE_NSM && w.levels[j - 1] == 1) --j;
      }
      for (size_t k = j; k < i; ++k) *m++ = static_cast<FriBidiStrIndex>(k);
      i = j;
    }
  } else {
    w.brackets.resize(n);
    bidi->fribidi_get_bracket_types(cps, len, w.types.data(), w.brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    for (size_t i = 0; i < n; ++i) w.map[i] = static_cast<FriBidiStrIndex>(i);  // reordered in place
    if (!bidi->fribidi_get_par_embedding_levels_ex(w.types.data(), w.brackets.data(), len, &base,
                                                    w.levels.data()) ||
        !bidi->fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, w.types.data(), len, 0, base, w.levels.data(),
                                    nullptr, w.map.data()))
      return -1;
    rtl = FRIBIDI_IS_RTL(base);
  }
  if (map) map->assign(w.map.begin(), w.map.end());
  if (levels) levels->assign(w.levels.begin(), w.levels.end());
  return rtl ? 1 : 0;
}

bool WriteComplexLine(size_t field) {
  const char* text = Out.TextBuf + field;
  size_t n = static_cast<size_t>(Out.TextPtr - Out.TextBuf) - field;
  const uint32_t* places = Glyphs.Line;
  size_t nplaces = std::min(Glyphs.LineEnd, n);
  // Man page strikes and tabs left as they are keep their own order.
  if (memchr(text, 8, n) || memchr(text, 9, n)) return false;
  while (n > 0 && text[n - 1] == ' ' && (n > nplaces || !places[n - 1])) --n;
  LineWork& w = Work;
  w.cps.resize(n);
  w.faces.resize(n);
  bool rtl = false, shaped = false;
  for (size_t i = 0; i < n; ++i) {
    uint32_t v = i < nplaces ? places[i] : 0;
    if (!v) {
      w.faces[i] = -1;
      w.cps[i] = CharOfByte(static_cast<unsigned char>(text[i]));
      continue;
    }
    uint32_t cp = w.cps[i] = CharOfPlace(v, &w.faces[i]);
    rtl = rtl || RightToLeftChar(cp);
    shaped = shaped || ShapedChar(cp);
  }
  if (!rtl && !shaped) return false;
  MakeUnits(text, places, n, nplaces);

  // The visual order of the characters; the units follow them, each once.
  const BidiLibrary* bidi = rtl ? LoadBidiLibrary() : nullptr;
  bool base_rtl = false;
  if (bidi) {
    int order = VisualOrder(w.cps.data(), n, true, nullptr, nullptr);
    base_rtl = order == 1;
    if (order < 0) bidi = nullptr;  // FriBidi failed: logical order
  }
  if (!bidi) {
    w.map.resize(n);
    w.levels.assign(n, 0);
    for (size_t i = 0; i < n; ++i) w.map[i] = static_cast<FriBidiStrIndex>(i);
    base_rtl = false;
  }

  // Flush right, after the line number field, up to the text's right edge,
  // where a wrapped line ends: in a monospaced font by blanks (cells of the
  // body font, as wide as every character), in a proportional one by the
  // writer, which measures the line and ends it at that edge.
  w.text.assign(Out.TextBuf, field);
  w.places.clear();
  bool by_width = false;
  if (base_rtl && !Cfg.bRtlFlushLeft) {
    // The line engine counts the number field as its width and two.
    int64_t columns = static_cast<int64_t>(field);
    for (const Unit& unit : w.units) columns += unit.columns;
    int64_t edge = Lay.MaxLineLength;
    if (Cfg.bLineNumbers) edge += static_cast<int64_t>(field) - (Job.LineNumberWidth + 2);
    const int64_t cell = std::max(1, 12 * Cfg.FontSizeBy10 / 10);
    edge = std::min(edge, static_cast<int64_t>(field) + Lay.Width / cell);
    if (RightLinesByWidth) {
      by_width = true;
      Out.Pages->EndNextLineAt(field, static_cast<int32_t>(std::min<int64_t>(edge * cell, Lay.Width)));
    } else if (edge > columns && StyleOfFont(Cfg.Font[1]).monospaced) {
      w.text.append(static_cast<size_t>(edge - columns), ' ');
      w.places.assign(static_cast<size_t>(edge - columns), 0);
    }
  }
  w.shown.assign(w.units.size(), 0);
  for (size_t k = 0; k < n; ++k) {
    size_t i = static_cast<size_t>(w.map[k]);
    uint32_t u = w.unit_of[i];
    if (w.shown[u]) continue;
    w.shown[u] = 1;
    Unit unit = w.units[u];
    if (bidi && (w.levels[i] & 1) && !unit.place) Mirror(*bidi, w.cps[i], &unit);
    w.text.push_back(unit.byte);
    w.places.push_back(unit.place);
  }
  bool head = Cfg.bMailMode && Job.bMailBold;
  WriteRuns(reinterpret_cast<const unsigned char*>(w.text.data()), w.text.size(), w.places.data(),
            w.places.size(), field, head ? kHeadRole : kBodyRole, head ? 1 : 0);
  if (by_width) Out.Pages->EndNextLineAt(0, -1);  // nothing written: no line takes it
  return true;
}
