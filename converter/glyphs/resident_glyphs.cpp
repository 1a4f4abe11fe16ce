// Glyphs the printer's resident fonts carry beyond the document's encoding
// vector, printed through a second re-encoded copy of the same font.
#include <algorithm>
#include <cstring>

#include "unicode.h"

namespace {

constexpr bool Forced(int c) { return c == '\'' || c == '-' || c == '`'; }

// The groups fill the array exactly: 89 plain codes, 3 with a backslash, 128 high ones, 30 control
// codes and the 3 forced ones make 253. The table is built at compile time, where a write past the
// end is an error.
constexpr std::array<uint8_t, kExtraCodes> MakeExtraCodes() {
  std::array<uint8_t, kExtraCodes> codes{};
  size_t n = 0;
  for (int c = 33; c < 128; ++c)
    if (c != '(' && c != ')' && c != '\\' && !Forced(c)) codes[n++] = static_cast<uint8_t>(c);
  for (int c : {'(', ')', '\\'}) codes[n++] = static_cast<uint8_t>(c);
  for (int c = 128; c < 256; ++c) codes[n++] = static_cast<uint8_t>(c);
  for (int c = 1; c < 32; ++c)
    if (c != 8) codes[n++] = static_cast<uint8_t>(c);
  for (int c : {'\'', '-', '`'}) codes[n++] = static_cast<uint8_t>(c);
  return codes;
}

constexpr std::array<uint8_t, kExtraCodes> ExtraCodeTable = MakeExtraCodes();
static_assert(ExtraCodeTable[kExtraCodes - 4] == 31, "every code but 0, 8 and 32, once");

// Appends an item to setup text whose lines stay short for any reader.
void AppendItem(std::string* out, size_t* line_start, const char* item) {
  char last = out->empty() ? '\n' : out->back();
  if (last != '\n' && last != '[') {
    // The 1 is the space before the item: after 70 characters an item of 7 still fits, one of 8
    // starts a new line. A longer item is never split.
    if (out->size() - *line_start + 1 + strlen(item) > 78) {
      out->push_back('\n');
      *line_start = out->size();
    } else {
      out->push_back(' ');
    }
  }
  out->append(item);
}

}  // namespace

// Initialized from a constant, so it is ready before the start-up constructors that read it, such
// as CodeIndex in shaping.cpp.
const std::array<uint8_t, kExtraCodes> ExtraCodes = ExtraCodeTable;

const char* ResidentGlyphName(uint32_t cp) {
  const GlyphName* end = LatinGlyphs + LatinGlyphsCount;
  const GlyphName* g =
      std::lower_bound(LatinGlyphs, end, cp, [](const GlyphName& a, uint32_t c) { return a.cp < c; });
  // The search stops at the first row not below cp, so U+2012 lands on U+2013 and gives nullptr.
  return g != end && g->cp == cp ? g->name : nullptr;
}

const char* ResidentBaseFont(const char* font) {
  if (strcmp(font, "IBMPCFont") == 0) return "Courier";  // the PC font borrows Courier's glyphs
  if (strcmp(font, "Symbol") == 0 || strcmp(font, "ZapfDingbats") == 0) return nullptr;
  return font;
}

// U+00E9, U+00AD, U+2010 give the names eacute and hyphen but the codes 33, 34, 34, and the result
// is 3: names runs parallel to ExtraCodes, codes to cps.
size_t BuildExtraEncoding(const uint32_t* cps, size_t n, ExtraEncoding* enc) {
  enc->names.clear();
  enc->cps.clear();
  enc->codes.clear();
  for (size_t i = 0; i < n; ++i) {
    const char* name = ResidentGlyphName(cps[i]);
    if (!name || ExtraCode(*enc, cps[i]) >= 0) continue;
    size_t k = 0;
    while (k < enc->names.size() && strcmp(enc->names[k], name) != 0) ++k;
    if (k == enc->names.size()) {
      // Goes on rather than stops, since a later character may share a glyph that already has its
      // code.
      if (k == kResidentExtraCodes) continue;
      enc->names.push_back(name);
    }
    enc->cps.push_back(cps[i]);
    enc->codes.push_back(ExtraCodes[k]);
  }
  return enc->cps.size();
}

int ExtraCode(const ExtraEncoding& enc, uint32_t cp) {
  for (size_t i = 0; i < enc.cps.size(); ++i)
    if (enc.cps[i] == cp) return enc.codes[i];
  return -1;
}

void AppendEncodingArray(const char* const names[256], std::string* out) {
  size_t line = out->rfind('\n');
  line = line == std::string::npos ? 0 : line + 1;
  char item[132];  // a name of at most 127 characters, the PostScript limit
  out->push_back('[');
  for (int c = 0; c < 256;) {
    int run = 0;
    while (c + run < 256 && !names[c + run]) ++run;
    // Three names take 26 characters and the loop 17; for two both take 17, so short runs are
    // written out.
    if (run >= 3) {
      snprintf(item, sizeof item, "%d{/.notdef}repeat", run);
      c += run;
    } else {
      snprintf(item, sizeof item, "/%.127s", names[c] ? names[c] : ".notdef");
      ++c;
    }
    AppendItem(out, &line, item);
  }
  out->push_back(']');
}

std::string ExtraFontText(const ExtraEncoding& enc, const char* reencfunc, const char* newname,
                          const char* basename) {
  std::string out;
  size_t line = 0;
  if (strcmp(reencfunc, "NewEncode") == 0) {
    // A whole vector: the glyphs at their codes and the space at 32.
    const char* names[256] = {};
    // A whole vector replaces the base font's own, and ExtraCodes leaves 32 out, so the space must
    // be put back here.
    names[32] = "space";
    for (size_t i = 0; i < enc.names.size(); ++i) names[ExtraCodes[i]] = enc.names[i];
    AppendEncodingArray(names, &out);
  } else {
    // Code and name pairs over the base font's own encoding.
    out = "[";
    char item[48];
    for (size_t i = 0; i < enc.names.size(); ++i) {
      snprintf(item, sizeof item, "%d /%s", ExtraCodes[i], enc.names[i]);
      AppendItem(&out, &line, item);
    }
    out += "]";
  }
  // PostScript takes operands first: "[33 /eacute] /New /Base ReEncodeSmall".
  AppendItem(&out, &line, ("/" + std::string(newname)).c_str());
  AppendItem(&out, &line, ("/" + std::string(basename)).c_str());
  AppendItem(&out, &line, reencfunc);
  out += "\n";
  return out;
}
