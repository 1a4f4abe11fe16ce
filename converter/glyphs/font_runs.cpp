// Lines that hold characters of other fonts: each such character is
// stored with its place (font and code) and counted by its columns, and
// the line goes to the page writer as runs of one font each, shown one
// after the other. Every cell is as wide as the body font's, so the runs
// keep the columns.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "highlight.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// The slot and the code of the character at a place, in a text of a role
// (body text, a mail header, the banner). A character without a glyph in
// the head font prints in the body font's.
struct Shown {
  uint16_t slot;
  uint8_t code;
};

inline Shown ShownAt(uint32_t v, int role, uint16_t base) {
  if (!v) return {base, 0};
  if (role != kBodyRole && !GlyphFont(v, true)) role = kBodyRole;
  bool head = role != kBodyRole;
  return {Glyphs.SlotOf[role][GlyphFont(v, head)], GlyphCode(v, head)};
}

}  // namespace

void* GrowBuffer(void* p, size_t n) {
  void* q = realloc(p, n);
  if (!q) {
    Say("%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  return q;
}

void WriteRuns(const unsigned char* text, size_t n, const uint32_t* places, size_t nplaces,
               size_t field, int role, uint16_t base, const uint8_t* styles) {
  GlyphState& g = Glyphs;
  auto place = [&](size_t i) -> uint32_t {
    return i >= field && i - field < nplaces ? places[i - field] : 0;
  };
  // Highlighted, the font's own bytes go in runs of one style, in its
  // font; the other fonts' runs keep their glyphs and take the colour.
  const uint8_t mask = !styles ? 0 : Cfg.bHighlightColour ? 0xFF : kStyleFonts;
  auto style = [&](size_t i) -> uint8_t { return mask ? styles[i] & mask : 0; };
  auto tint = [&](size_t i) -> unsigned { return style(i) >> kStyleColourShift; };
  auto colour = [&](size_t i) -> uint32_t { return tint(i) ? HighlightColour(tint(i)) : 0; };
  while (n > 0 && text[n - 1] == ' ' && !place(n - 1)) --n;  // trailing blanks go
  // The codes of the other fonts' runs, at most two a byte (a backspace
  // after a wide character steps back twice).
  if (2 * n > g.CodeCap) {
    g.CodeCap = 2 * n + 64;
    g.Codes = static_cast<char*>(GrowBuffer(g.Codes, g.CodeCap));
  }
  char* codes = g.Codes;
  size_t pos = 0;
  g.Runs.clear();
  size_t i = 0;
  while (i < n) {
    const Shown first = ShownAt(place(i), role, base);
    size_t j = i;
    if (first.slot == base) {
      // The font's own bytes, escaped by the writer as every line is.
      const uint8_t s = style(i);
      while (j < n && ShownAt(place(j), role, base).slot == base && style(j) == s) ++j;
      const uint16_t slot = s & kStyleFonts ? StyleSlot(s & kStyleFonts) : base;
      g.Runs.push_back({slot, true, reinterpret_cast<const char*>(text + i), j - i, colour(i)});
      i = j;
      continue;
    }
    const size_t at = pos;
    const unsigned shade = tint(i);
    // In man page mode a backspace after one of the run's characters is
    // shown in its font, a step back for each of the character's columns,
    // so that a character struck over itself prints bold as the font's
    // own do.
    const bool drawn = first.slot != g.ResidentSlot[kBodyRole] && first.slot != g.ResidentSlot[role];
    for (int cols = 1; j < n; ++j) {
      uint32_t v = place(j);
      if (!v && text[j] == 8 && Cfg.bManMode) {
        for (; cols > 0; --cols) codes[pos++] = 8;
        cols = 1;
        continue;
      }
      if (!v && text[j] == ' ' && drawn) {
        // Blanks between two characters of a drawn font's run stay in it:
        // its code 32 is its blank, as wide as the printing font's.
        size_t k = j + 1;
        while (k < n && text[k] == ' ' && !place(k)) ++k;
        if (k == n || ShownAt(place(k), role, base).slot != first.slot) break;
        memset(codes + pos, ' ', k - j);
        pos += k - j;
        j = k - 1;
        cols = 1;
        continue;
      }
      Shown s = ShownAt(v, role, base);
      if (s.slot != first.slot || tint(j) != shade) break;
      codes[pos++] = static_cast<char>(s.code);
      cols = GlyphColumns(v) == 2 ? 2 : 1;
    }
    g.Runs.push_back({first.slot, false, codes + at, pos - at, colour(i)});
    i = j;
  }
  if (!g.Runs.empty()) Out.Pages->RunLine(Job.YLine, g.Runs.data(), g.Runs.size(), base);
}

void WriteMixedLine(size_t field, bool styled) {
  bool head = Cfg.bMailMode && Job.bMailBold;
  WriteRuns(reinterpret_cast<const unsigned char*>(Out.TextBuf),
            static_cast<size_t>(Out.TextPtr - Out.TextBuf), Glyphs.Line, Glyphs.LineEnd, field,
            head ? kHeadRole : kBodyRole, head ? 1 : 0, styled ? Hl.Piece.data() : nullptr);
}

bool DecodeMixed(const std::string& raw, std::string* bytes, std::vector<uint32_t>* places,
                 const CharCounts* map, bool head) {
  bytes->clear();
  places->clear();
  bool mixed = false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
  for (size_t i = 0, n = raw.size(), used; i < n; i += used) {
    int cp = Utf8Decode(p + i, n - i, &used);
    uint32_t v = cp < 0 ? 0 : PlaceIn(map, static_cast<uint32_t>(cp));
    if (cp >= 0 && !GlyphFont(v, head)) v = 0;
    int b = cp < 0 ? p[i] : v ? kPlaceholder : Utf8Target(static_cast<uint32_t>(cp));
    bytes->push_back(static_cast<char>(b < 0 ? '?' : b));
    places->push_back(v);
    mixed = mixed || v;
  }
  return mixed;
}

std::string RawWithId(std::string text) {
  size_t at = text.find("##id");
  if (at != std::string::npos) text.replace(at, 4, Lay.IDString);
  return text;
}

std::string RawName() { return Cfg.bFNSpecified ? RawWithId(Cfg.AltFileNameRaw) : Job.FNameRaw; }

std::vector<TextRun> OwnTextRuns(int text, const std::string& raw) {
  std::string bytes;
  std::vector<uint32_t> places;
  std::vector<TextRun> runs;
  const CharCounts* map = Glyphs.OwnPlaces[text];
  if (!map || !DecodeMixed(raw, &bytes, &places, map, false)) return runs;
  for (size_t i = 0, n = bytes.size(), j; i < n; i = j) {
    uint32_t font = GlyphFont(places[i], false);
    for (j = i + 1; j < n && GlyphFont(places[j], false) == font;) ++j;
    TextRun run{font, std::string()};
    if (font) {
      for (size_t k = i; k < j; ++k) run.bytes += static_cast<char>(GlyphCode(places[k], false));
    } else {
      run.bytes = bytes.substr(i, j - i);
    }
    runs.push_back(std::move(run));
  }
  return runs;
}
