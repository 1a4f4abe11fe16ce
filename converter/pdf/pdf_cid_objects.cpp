// The objects of the fonts of the slots beyond the four: a resident copy's
// font with its /Differences and ToUnicode map, and a face of the system's
// fonts as a Type 0 font over a subset of its glyphs (its CIDFont with the
// glyphs' /W widths, descriptor, font file and ToUnicode map).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "font_subset.h"
#include "pdf_cid_plan.h"
#include "zebo.h"

namespace cidfonts {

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

namespace {

std::string Ref(uint32_t n) { return std::to_string(n) + " 0 R"; }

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

}  // namespace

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

}  // namespace cidfonts
