// The encodings of the PDF's text fonts are those of the PostScript
// document: the names come from the re-encoding vectors the prolog carries
// (so the two cannot drift apart), ISO 8859-1 with the three codes
// NewEncode changes, the European table as ReEncodeSmall applies it.
#include "pdf_fonts.h"

#include <cstdio>
#include <cstring>

#include "texts.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// The glyph names of ISOLatin1Encoding as reencode_iso.ps gives them.
void VectorNames(std::string names[256]) {
  const char* at = strstr(ReEncISO, "/ISOLatin1Encoding [");
  if (at) at += strlen("/ISOLatin1Encoding [");
  for (int code = 0; at && code < 256; ++code) {
    while (*at == ' ' || *at == '\n') ++at;
    if (*at != '/') break;
    const char* end = at + 1;
    while (*end && *end != ' ' && *end != '\n' && *end != ']') ++end;
    names[code].assign(at + 1, static_cast<size_t>(end - at - 1));
    at = end;
  }
  for (int code = 0; code < 256; ++code)
    if (names[code].empty()) names[code] = ".notdef";
  // What NewEncode puts in place of the vector's quotes and minus.
  names[39] = "quotesingle";
  names[96] = "grave";
  names[45] = "hyphen";
}

// The code and name pairs of the European table in reencode_euro.ps, in
// the order given; returns how many.
size_t EuropeanPairs(int codes[], std::string names[], size_t room) {
  const char* at = strstr(ReEncEuro, "/European [");
  if (!at) return 0;
  at += strlen("/European [");
  size_t n = 0;
  while (n < room) {
    char* after = nullptr;
    long code = strtol(at, &after, 10);
    if (after == at) break;
    while (*after == ' ' || *after == '\n') ++after;
    if (*after != '/') break;
    const char* end = ++after;
    while (*end && *end != ' ' && *end != '\n' && *end != ']') ++end;
    codes[n] = static_cast<int>(code);
    names[n++].assign(after, static_cast<size_t>(end - after));
    at = end;
  }
  return n;
}

// The upper half of the fonts' standard encoding, which the European
// table changes in part (161 on; zero-name gaps).
const char* const kStandardHigh[] = {
    "exclamdown", "cent", "sterling", "fraction", "yen", "florin", "section", "currency",
    "quotesingle", "quotedblleft", "guillemotleft", "guilsinglleft", "guilsinglright", "fi", "fl",
    nullptr, "endash", "dagger", "daggerdbl", "periodcentered", nullptr, "paragraph", "bullet",
    "quotesinglbase", "quotedblbase", "quotedblright", "guillemotright", "ellipsis", "perthousand",
    nullptr, "questiondown", nullptr, "grave", "acute", "circumflex", "tilde", "macron", "breve",
    "dotaccent", "dieresis", nullptr, "ring", "cedilla", nullptr, "hungarumlaut", "ogonek", "caron",
    "emdash", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "AE", nullptr, "ordfeminine",
    nullptr, nullptr, nullptr, nullptr, "Lslash", "Oslash", "OE", "ordmasculine", nullptr, nullptr,
    nullptr, nullptr, nullptr, "ae", nullptr, nullptr, nullptr, "dotlessi", nullptr, nullptr,
    "lslash", "oslash", "oe", "germandbls"};
constexpr size_t kStandardHighCount = sizeof kStandardHigh / sizeof kStandardHigh[0];
static_assert(kStandardHighCount == 251 - 161 + 1, "codes 161 to 251");

// The character a glyph name shows (0: not known).
uint16_t NameUnicode(const std::string& name) {
  if (name == "quotesingle") return 0x27;
  if (name == "grave") return 0x60;
  if (name == "hyphen") return 0x2D;
  for (size_t i = 0; i < LatinGlyphsCount; ++i)
    if (name == LatinGlyphs[i].name) return static_cast<uint16_t>(LatinGlyphs[i].cp);
  return 0;
}

// The Unicode value of the accents at 0x90-0x9F (0: none there).
const uint16_t kAccents[16] = {0x0131, 0x0060, 0x00B4, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9,
                               0x00A8, 0,      0x02DA, 0x00B8, 0,      0x02DD, 0x02DB, 0x02C7};

}  // namespace

// Codes without a glyph show the font's .notdef, which in the printer's
// fonts is as wide as the space and draws nothing: PDF readers give such
// codes no width, so they are the space here.
void PdfEncodingNames(bool european, bool full, std::string names[256]) {
  if (european) {
    for (int code = 0; code < 256; ++code) names[code] = code < 32 || code >= 127 ? "space" : "";
    if (full) {
      // The standard encoding's ASCII: the vector's, with its hyphen.
      VectorNames(names);
      for (int code = 0; code < 256; ++code)
        if (code < 32 || code >= 127) names[code] = "space";
      names[39] = "quoteright";
      names[96] = "quoteleft";
    }
    for (size_t i = 0; i < kStandardHighCount; ++i)
      if (kStandardHigh[i]) names[161 + i] = kStandardHigh[i];
    int codes[128];
    std::string pairs[128];
    size_t n = EuropeanPairs(codes, pairs, 128);
    for (size_t i = 0; i < n; ++i)
      if (codes[i] >= 0 && codes[i] < 256) names[codes[i]] = pairs[i];
  } else {
    VectorNames(names);
    for (int code = 0; code < 256; ++code)
      if (names[code] == ".notdef") names[code] = "space";
  }
}

std::string PdfDifferences(const std::string names[256]) {
  // Runs of codes from the first of each: only the codes named.
  std::string out = "<< /Type /Encoding /Differences [";
  int line = 0;
  for (int code = 0; code < 256; ++code) {
    if (names[code].empty()) continue;
    if (code == 0 || names[code - 1].empty()) {
      out += "\n" + std::to_string(code);
      line = 0;
    }
    out += ++line % 8 ? " /" : "\n/";
    out += names[code];
  }
  out += "\n] >>";
  return out;
}

std::string PdfEncoding(bool european) {
  std::string names[256];
  PdfEncodingNames(european, false, names);
  return PdfDifferences(names);
}

void IsoUnicode(uint16_t map[256]) {
  for (int c = 0; c < 256; ++c)
    map[c] = static_cast<uint16_t>((c >= 0x20 && c <= 0x7E) || c >= 0xA0 ? c : 0);
  for (int i = 0; i < 16; ++i) map[0x90 + i] = kAccents[i];
}

void EuropeanUnicode(uint16_t map[256]) {
  for (int c = 0; c < 256; ++c) map[c] = static_cast<uint16_t>(c >= 0x20 && c <= 0x7E ? c : 0);
  for (size_t i = 0; i < kStandardHighCount; ++i)
    if (kStandardHigh[i]) map[161 + i] = NameUnicode(kStandardHigh[i]);
  int codes[128];
  std::string names[128];
  size_t n = EuropeanPairs(codes, names, 128);
  for (size_t i = 0; i < n; ++i)
    if (codes[i] >= 0 && codes[i] < 256) map[codes[i]] = NameUnicode(names[i]);
}

void PcFontUnicode(uint16_t map[256]) {
  for (int c = 0; c < 256; ++c) map[c] = Cp437Unicode[c];
  // With the Danish fix the cent and yen glyphs show o-slash and O-slash.
  if (Cfg.bDanishFix) {
    map[155] = 0x00F8;
    map[157] = 0x00D8;
  }
}

std::string PdfToUnicode(const uint16_t map[256]) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // One code a line, at most 100 a block as CMaps allow.
  int codes[256], n = 0;
  for (int c = 0; c < 256; ++c)
    if (map[c]) codes[n++] = c;
  char line[32];
  for (int i = 0; i < n; i += 100) {
    int block = n - i < 100 ? n - i : 100;
    snprintf(line, sizeof line, "%d beginbfchar\n", block);
    out += line;
    for (int k = i; k < i + block; ++k) {
      snprintf(line, sizeof line, "<%02X> <%04X>\n", codes[k], map[codes[k]]);
      out += line;
    }
    out += "endbfchar\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}
