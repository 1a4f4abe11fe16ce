// Glyphs drawn from outlines, carried by the document as Type 3 fonts: one
// procedure per glyph, defined once and shared by the fonts that show it.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

#include "texts.h"
#include "unicode.h"

namespace {

// Integers are the bulk of a glyph procedure.
void AppendInt(std::string* out, int32_t v) {
  char buf[12];
  out->append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void AppendNumbers(std::string* out, std::initializer_list<int32_t> values) {
  for (int32_t v : values) {
    AppendInt(out, v);
    out->push_back(' ');
  }
}

struct Box {
  int32_t llx = INT32_MAX, lly = INT32_MAX, urx = INT32_MIN, ury = INT32_MIN;
  bool empty() const { return llx > urx; }
};

Box BoxOf(const GlyphOutline& g) {
  Box b;
  for (size_t i = 0; i + 1 < g.pts.size(); i += 2) {
    b.llx = std::min(b.llx, g.pts[i]);
    b.urx = std::max(b.urx, g.pts[i]);
    b.lly = std::min(b.lly, g.pts[i + 1]);
    b.ury = std::max(b.ury, g.pts[i + 1]);
  }
  return b;
}

}  // namespace

void UnicodeGlyphName(uint32_t cp, char* buf) {
  snprintf(buf, 8, cp < 0x10000 ? "uni%04X" : "u%05X", static_cast<unsigned>(cp & 0x1FFFFF));
}

std::string ClusterGlyphName(const std::u32string& text, uint32_t variant) {
  bool plane0 = true;
  for (char32_t c : text) plane0 = plane0 && c < 0x10000;
  std::string name = plane0 ? "uni" : "";
  char buf[12];
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned c = static_cast<unsigned>(text[i]) & 0x1FFFFF;
    snprintf(buf, sizeof buf, plane0 ? "%04X" : i ? "_u%04X" : "u%04X", c);
    name += buf;
  }
  if (variant) name += "." + std::to_string(variant);
  return name;
}

namespace {

// The characters as UTF-16 in hexadecimal, "<...>": the Unicode value of
// a glyph that stands for more than one.
std::string Utf16Hex(const std::u32string& text) {
  std::string out = "<";
  char buf[12];
  for (char32_t c : text) {
    uint32_t v = static_cast<uint32_t>(c);
    if (v >= 0x10000)
      snprintf(buf, sizeof buf, "%04X%04X", 0xD800 + ((v - 0x10000) >> 10), 0xDC00 + ((v - 0x10000) & 0x3FF));
    else
      snprintf(buf, sizeof buf, "%04X", v);
    out += buf;
  }
  return out + ">";
}

void AppendProc(const GlyphOutline& g, Box b, std::string* out) {
  // Written in place into room for the longest procedure the outline can
  // make: each number (a difference of two 32-bit ones) at most 11
  // characters and a blank, each operator 2.
  constexpr size_t kNumber = 12;
  size_t start = out->size();
  out->resize(start + 2 + 6 * kNumber + 1 + g.pts.size() * kNumber + 2 * g.ops.size() + 3);
  char* p = &(*out)[start];
  auto put = [&p](int64_t v) {
    p = std::to_chars(p, p + kNumber - 1, v).ptr;
    *p++ = ' ';
  };
  *p++ = '{';
  if (b.empty()) b = Box{0, 0, 0, 0};
  for (int32_t v : {g.advance < 0 ? 600 * g.columns : g.advance, 0, b.llx, b.lly, b.urx, b.ury}) put(v);
  *p++ = 's';
  // Every point relative to the one before: short numbers, and the
  // rounding of each point is its own, so no error adds up.
  int32_t x = 0, y = 0;
  size_t k = 0;
  for (char op : g.ops) {
    size_t n = op == 'c' ? 3 : 1;
    if (k + 2 * n > g.pts.size()) break;
    if (op == 'l' && g.pts[k] == x && g.pts[k + 1] == y) {
      k += 2;
      continue;
    }
    *p++ = ' ';
    for (size_t i = 0; i < n; ++i) {
      put(int64_t{g.pts[k + 2 * i]} - x);
      put(int64_t{g.pts[k + 2 * i + 1]} - y);
    }
    x = g.pts[k + 2 * n - 2];
    y = g.pts[k + 2 * n - 1];
    k += 2 * n;
    *p++ = op;
  }
  if (!g.ops.empty()) {
    *p++ = ' ';
    *p++ = g.evenodd ? 'e' : 'f';
  }
  *p++ = '}';
  out->resize(static_cast<size_t>(p - out->data()));
}

}  // namespace

void AppendGlyphProc(const GlyphOutline& g, std::string* out) { AppendProc(g, BoxOf(g), out); }

size_t Type3FontCount(size_t n) { return (n + kExtraCodes - 1) / kExtraCodes; }

void Type3Begin(size_t n, std::string* out, int32_t space) {
  // The procedures are read as packed arrays where the interpreter has
  // them: Ghostscript reads and builds a text's thousands of glyphs in
  // three quarters of the time. The packing mode before stays on the
  // operand stack, under the dictionary, which stays there until the first
  // font takes it.
  *out += "/setpacking where {pop currentpacking true setpacking} {false} ifelse\n";
  AppendInt(out, static_cast<int32_t>(n + 2));
  *out += " dict dup begin\n/.notdef {600 0 0 0 0 0 s} def\n/space {";
  AppendInt(out, space);
  *out += " 0 0 0 0 0 s} def\n";
}

void Type3AddGlyph(const GlyphOutline& g, Type3Fonts* fonts, std::string* out) {
  char name[8];
  out->push_back('/');
  if (g.text.empty()) {
    UnicodeGlyphName(g.cp, name);
    *out += name;
  } else {
    fonts->named.push_back({fonts->cps.size(), ClusterGlyphName(g.text, g.variant), Utf16Hex(g.text)});
    *out += fonts->named.back().name;
  }
  Box b = BoxOf(g);
  AppendProc(g, b, out);
  *out += "def\n";
  fonts->cps.push_back(g.cp);
  if (b.empty()) return;
  fonts->llx = std::min(fonts->llx, b.llx);
  fonts->lly = std::min(fonts->lly, b.lly);
  fonts->urx = std::max(fonts->urx, b.urx);
  fonts->ury = std::max(fonts->ury, b.ury);
}

void Type3End(const Type3Fonts& fonts, const char* prefix, std::string* out) {
  *out += "end\nexch /setpacking where {pop setpacking} {pop} ifelse\n";
  if (fonts.cps.empty()) {
    *out += "pop\n";
    return;
  }
  char name[8];
  *out += "16 dict begin\n/CharProcs exch def\n";
  *out += Type3FontHead;  // the glyph procedures' short names and the rest
  *out += "/FontName /";
  *out += prefix;
  *out += "0 def\n/FontBBox [";
  AppendNumbers(out, {fonts.llx, fonts.lly, fonts.urx, fonts.ury});
  out->back() = ']';
  *out += " def\n/FontInfo 1 dict def\nFontInfo /GlyphNames2Unicode ";
  AppendInt(out, static_cast<int32_t>(fonts.cps.size()));
  *out += " dict dup begin\n";
  size_t shaped = 0;  // the next of the named glyphs
  for (size_t i = 0; i < fonts.cps.size(); ++i) {
    out->push_back('/');
    if (shaped < fonts.named.size() && fonts.named[shaped].index == i) {
      *out += fonts.named[shaped].name + " " + fonts.named[shaped].unicode + " def\n";
      ++shaped;
      continue;
    }
    UnicodeGlyphName(fonts.cps[i], name);
    *out += name;
    out->push_back(' ');
    AppendInt(out, static_cast<int32_t>(fonts.cps[i]));
    *out += " def\n";
  }
  *out += "end put\n";
  // The first font carries the procedures; the others copy it with an
  // encoding of their own.
  char names[kExtraCodes][8];
  size_t shaped_from = 0;  // the first named glyph of the font
  for (size_t font = 0; font < Type3FontCount(fonts.cps.size()); ++font) {
    if (font) {
      *out += "%%EndResource\n%%BeginResource: font ";
      *out += prefix;
      AppendInt(out, static_cast<int32_t>(font));
      *out += "\n/";
      *out += prefix;
      *out += "0 findfont dup length dict begin\n{1 index /FID ne {def} {pop pop} ifelse} forall\n";
      *out += "/FontName /";
      *out += prefix;
      AppendInt(out, static_cast<int32_t>(font));
      *out += " def\n";
    }
    const char* vector[256] = {};
    vector[32] = "space";
    size_t first = font * kExtraCodes, n = std::min(kExtraCodes, fonts.cps.size() - first);
    while (shaped_from < fonts.named.size() && fonts.named[shaped_from].index < first) ++shaped_from;
    for (size_t i = 0, next = shaped_from; i < n; ++i) {
      if (next < fonts.named.size() && fonts.named[next].index == first + i) {
        vector[ExtraCodes[i]] = fonts.named[next++].name.c_str();
        continue;
      }
      UnicodeGlyphName(fonts.cps[first + i], names[i]);
      vector[ExtraCodes[i]] = names[i];
    }
    *out += "/Encoding ";
    AppendEncodingArray(vector, out);
    *out += " def\ncurrentdict end\n/";
    *out += prefix;
    AppendInt(out, static_cast<int32_t>(font));
    *out += " exch definefont pop\n";
  }
}

void Type3CacheRequest(size_t n, std::string* out) {
  // A two-column glyph of a 10-point text at 600 dpi takes over a kilobyte
  // of cache; 4 KB leaves room for larger sizes and resolutions.
  size_t bytes = std::min<size_t>(n, 16384) * 4096;
  *out += "/setcacheparams where {pop currentcacheparams 3 -1 roll ";
  AppendInt(out, static_cast<int32_t>(bytes));
  *out += " max 3 1 roll setcacheparams} if\n";
}

std::string Type3FontsText(const std::vector<GlyphOutline>& glyphs, const char* prefix) {
  std::string out;
  if (glyphs.empty()) return out;
  Type3Fonts fonts;
  out = std::string("%%BeginResource: font ") + prefix + "0\n";
  Type3Begin(glyphs.size(), &out);
  for (const GlyphOutline& g : glyphs) Type3AddGlyph(g, &fonts, &out);
  Type3End(fonts, prefix, &out);
  out += "%%EndResource\n";
  return out;
}
