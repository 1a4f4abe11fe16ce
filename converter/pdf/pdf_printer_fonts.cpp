// A printer font embedded as a simple font: its clone's CFF outlines cut
// to the glyphs of the codes shown (FontFile3 /Type1C), every code named
// in a /Differences encoding as the PostScript re-encodes the font, and
// the clone's widths, which are the printer font's.
#include "pdf_printer_fonts.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "font_subset.h"
#include "pdf_fonts.h"
#include "printer_font_files.h"

namespace {

std::map<std::string, std::string>& Files() {
  static std::map<std::string, std::string> files;  // by font name
  return files;
}

std::string Ref(uint32_t n) { return std::to_string(n) + " 0 R"; }

// Six capitals from the codes used: the subset's tag.
std::string SubsetTag(const char* font, const bool used[256]) {
  uint32_t h = 2166136261u;
  for (const char* p = font; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  for (uint32_t c = 0; c < 256; ++c)
    if (used[c]) h = (h ^ c) * 16777619u;
  std::string tag;
  for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
  return tag + "+";
}

}  // namespace

bool PdfEmbedsFont(const char* font) { return PrinterFontClone(font) != nullptr; }

const char* PdfEmbeddedFontMissing(const char* font) {
  static std::string why;
  if (const char* no = FontSubsetsUnavailable()) return no;
  if (Files().count(font)) return nullptr;
  std::string file;
  if (!FindPrinterFontFile(font, &file, &why)) return why.c_str();
  Files()[font] = file;
  return nullptr;
}

bool WritePdfEmbeddedFont(PdfFile& file, uint32_t n, const char* font, bool european,
                          uint32_t to_unicode, const bool used[256], std::string* why) {
  if (const char* missing = PdfEmbeddedFontMissing(font)) {
    *why = missing;
    return false;
  }
  std::string names[256];
  PdfEncodingNames(european, true, names);
  NamedSubset subset;
  if (!SubsetNamedGlyphs(Files()[font], names, used, &subset, why)) return false;
  const std::string name = SubsetTag(font, used) + PrinterFontClone(font);
  const uint32_t encoding = file.NewObject(), descriptor = file.NewObject(), outlines = file.NewObject();
  std::string widths;
  for (int c = 0; c < 256; ++c)
    widths += (c % 16 ? " " : "\n") + std::to_string(used[c] ? std::lround(subset.widths[c]) : 0);
  file.Object(n, "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /FirstChar 0 /LastChar 255 /Widths [" +
                     widths + "\n] /Encoding " + Ref(encoding) + " /FontDescriptor " + Ref(descriptor) +
                     " /ToUnicode " + Ref(to_unicode) + " >>");
  file.Object(encoding, PdfDifferences(names));
  // Nonsymbolic (32), italic (64) where the face slants.
  char dict[320];
  snprintf(dict, sizeof dict,
           "<< /Type /FontDescriptor /FontName /%s /Flags %d /FontBBox [%d %d %d %d] /ItalicAngle %d "
           "/Ascent %d /Descent %d /CapHeight %d /StemV 80 /FontFile3 %u 0 R >>",
           name.c_str(), subset.italic_angle ? 96 : 32, subset.bbox[0], subset.bbox[1], subset.bbox[2],
           subset.bbox[3], subset.italic_angle, subset.ascent, subset.descent, subset.cap_height, outlines);
  file.Object(descriptor, dict);
  file.Stream(outlines, subset.cff.data(), subset.cff.size(), "/Subtype /Type1C");
  return true;
}
