// The encoding of the PDF's text fonts is that of the PostScript document:
// the names come from the re-encoding vector the prolog carries (so the two
// cannot drift apart), with the three codes NewEncode changes.
#include "pdf_fonts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "texts.h"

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

// The Unicode value of the accents at 0x90-0x9F (0: none there).
const uint16_t kAccents[16] = {0x0131, 0x0060, 0x00B4, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9,
                               0x00A8, 0,      0x02DA, 0x00B8, 0,      0x02DD, 0x02DB, 0x02C7};

}  // namespace

std::string PdfEncoding() {
  std::string names[256];
  VectorNames(names);
  std::string out = "<< /Type /Encoding /Differences [0";
  for (int code = 0; code < 256; ++code) {
    out += code % 8 ? " /" : "\n/";
    out += names[code];
  }
  out += "\n] >>";
  return out;
}

std::string PdfToUnicode() {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
      "2 beginbfrange\n<20> <7E> <0020>\n<A0> <FF> <00A0>\nendbfrange\n";
  char line[32];
  int n = 0;
  for (uint16_t u : kAccents) n += u != 0;
  snprintf(line, sizeof line, "%d beginbfchar\n", n);
  out += line;
  for (int i = 0; i < 16; ++i) {
    if (!kAccents[i]) continue;
    snprintf(line, sizeof line, "<%02X> <%04X>\n", 0x90 + i, kAccents[i]);
    out += line;
  }
  out += "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}
