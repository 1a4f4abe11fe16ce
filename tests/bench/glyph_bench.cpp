// Times the routines that make a document's extra glyphs, on one UTF-8 text:
// counting its characters, sorting them into the 8-bit set, the resident
// fonts' extra glyphs and the system's fonts, reading the outlines and
// writing the Type 3 fonts. Writes two documents to compare in
// Ghostscript: the text's first pages with their glyphs, and as many
// pages of ASCII in Courier of the same lines and columns.
//
//   glyph_bench TEXT OUTDIR [PAGES]      (default 50 pages)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "texts.h"
#include "unicode.h"
#include "zebo.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr int kLines = 71, kColumns = 89;  // a default page

std::string DocumentStart() { return "%!PS-Adobe-3.0\n" + std::string(::Prolog) + std::string(ReEncISO) + "end\nStartZEBODoc\n"; }

void Escape(std::string* out, int code) {
  char buf[8];
  if (code == '(' || code == ')' || code == '\\') {
    out->push_back('\\');
    out->push_back(static_cast<char>(code));
  } else if (code >= 32 && code < 128) {
    out->push_back(static_cast<char>(code));
  } else {
    snprintf(buf, sizeof buf, "\\%03o", code);
    out->append(buf);
  }
}

void WriteFile(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: glyph_bench TEXT OUTDIR [PAGES]\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) {
    perror(argv[1]);
    return 1;
  }
  std::string outdir = argv[2];
  size_t kPages = argc == 4 ? strtoul(argv[3], nullptr, 10) : 50;

  // 1. The scan: characters counted block by block, as a second reading of
  // the input would.
  double t0 = Now();
  static CharCounts counts;
  static unsigned char buf[1 << 16];
  size_t have = 0, total = 0, got;
  while ((got = fread(buf + have, 1, sizeof buf - have, in)) > 0) {
    have += got;
    total += got;
    size_t used = CountUtf8(counts, buf, have, false);
    memmove(buf, buf + used, have - used);
    have -= used;
  }
  CountUtf8(counts, buf, have, true);
  double t1 = Now();
  std::vector<uint32_t> cps = CharsByCount(counts);
  double t2 = Now();

  // 2. Which font shows each: Latin-1 (a Courier document with -eni), the
  // resident font's extra glyphs, or a system font. The glyphs are read and
  // written one at a time, into the fonts' file, as the setup would.
  std::vector<uint32_t> resident, drawn;
  for (uint32_t cp : cps) {
    if (cp < 0x100)
      continue;
    else if (ResidentGlyphName(cp))
      resident.push_back(cp);
    else
      drawn.push_back(cp);
  }
  ExtraEncoding extra;
  BuildExtraEncoding(resident.data(), resident.size(), &extra);
  std::string extra_text = ExtraFontText(extra, "NewEncode", "ZEBOXCourier", "Courier");
  double t3 = Now();
  FontSearch* search = OpenFontSearch("Courier");
  double t4 = Now();
  FILE* font_file = fopen((outdir + "/fonts.ps").c_str(), "wb");
  std::string chunk;
  Type3Fonts fonts;
  Type3Begin(drawn.size(), &chunk);
  size_t missing = 0, written = 0;
  double read_time = 0;
  GlyphOutline g;
  for (uint32_t cp : drawn) {
    double r0 = Now();
    int face = search ? CoveringFace(search, cp) : -1;
    bool found = face >= 0 && ReadGlyphOutline(search, face, cp, CharColumns(cp), &g);
    read_time += Now() - r0;
    if (!found) {
      ++missing;
      continue;
    }
    Type3AddGlyph(g, &fonts, &chunk);
    if (chunk.size() > 60000) {
      written += fwrite(chunk.data(), 1, chunk.size(), font_file);
      chunk.clear();
    }
  }
  Type3End(fonts, "ZEBOU", &chunk);
  written += fwrite(chunk.data(), 1, chunk.size(), font_file);
  fclose(font_file);
  double t5 = Now();
  CloseFontSearch(search);

  printf("input                 %zu bytes, %zu distinct characters beyond ASCII\n", total, cps.size());
  printf("count characters      %8.1f ms (%.0f MB/s)\n", (t1 - t0) * 1e3, total / 1e6 / (t1 - t0));
  printf("order by count        %8.1f ms\n", (t2 - t1) * 1e3);
  printf("resident extra glyphs %8zu glyphs, %.1f ms\n", extra.names.size(), (t3 - t2) * 1e3);
  printf("open font search      %8.1f ms\n", (t4 - t3) * 1e3);
  printf("find and read glyphs  %8zu glyphs, %.1f ms, %zu not found\n", fonts.cps.size(), read_time * 1e3,
         missing);
  printf("write Type 3 fonts    %8zu fonts, %zu bytes, %.1f ms\n", Type3FontCount(fonts.cps.size()), written,
         (t5 - t4 - read_time) * 1e3);
  if (!fonts.cps.empty()) printf("bytes per glyph       %8.0f\n", double(written) / fonts.cps.size());
  printf("total                 %8.1f ms\n", (t5 - t0) * 1e3);
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  printf("peak memory so far    %8.1f MB\n", usage.ru_maxrss / 1024.0);
  fflush(stdout);

  // 3. The text's first pages with the glyphs they use, and as many pages
  // of ASCII in Courier, both in lines of at most kColumns columns.
  std::vector<std::vector<uint32_t>> lines(1);
  {
    rewind(in);
    int col = 0;
    std::string raw;
    int c;
    while (lines.size() <= size_t(kLines) * kPages && (c = getc(in)) != EOF) {
      raw.push_back(static_cast<char>(c));
      size_t used;
      int cp = Utf8Decode(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), &used);
      if (cp < 0 && raw.size() < 4 && (raw[0] & 0xC0) == 0xC0) continue;
      raw.clear();
      if (cp == '\n' || col + (cp < 0 ? 1 : CharColumns(cp)) > kColumns) {
        lines.emplace_back();
        col = 0;
        if (cp == '\n') continue;
      }
      if (cp < 0) cp = '?';
      lines.back().push_back(static_cast<uint32_t>(cp));
      col += CharColumns(cp);
    }
    fclose(in);
    lines.resize(std::min(lines.size(), size_t(kLines) * kPages));
  }
  // The pages' glyphs by code point, so that glyph i is found by its place.
  std::vector<uint32_t> order;
  for (const auto& l : lines)
    for (uint32_t cp : l)
      if (cp >= 0x100 && ExtraCode(extra, cp) < 0) order.push_back(cp);
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  search = OpenFontSearch("Courier");
  std::string doc = DocumentStart() + extra_text;
  Type3Fonts page_fonts;
  Type3Begin(order.size(), &doc);
  for (size_t i = 0; i < order.size(); ++i) {
    int face = CoveringFace(search, order[i]);
    if (face < 0 || !ReadGlyphOutline(search, face, order[i], CharColumns(order[i]), &g)) {
      fprintf(stderr, "no glyph for U+%04X\n", order[i]);
      return 1;
    }
    Type3AddGlyph(g, &page_fonts, &doc);
  }
  Type3End(page_fonts, "ZEBOU", &doc);
  Type3CacheRequest(page_fonts.cps.size(), &doc);
  CloseFontSearch(search);
  size_t font_bytes = doc.size();

  // The fonts scaled once, as the document's font slots are: 0 Courier,
  // 1 its extra copy, 2 on the drawn fonts.
  auto slots = [](size_t drawn_fonts) {
    std::string t = "ISOLatin1Encoding /ZEBOCourier /Courier NewEncode\n/fd [/ZEBOCourier findfont 200 scalefont\n";
    t += "/ZEBOXCourier where {pop /ZEBOXCourier findfont 200 scalefont} {null} ifelse\n";
    for (size_t k = 0; k < drawn_fonts; ++k) t += "/ZEBOU" + std::to_string(k) + " findfont 200 scalefont\n";
    return t + "] def\n/F {fd exch get setfont} def\n";
  };
  if (extra.names.empty()) doc += "/ZEBOXCourier null def\n";
  doc += slots(Type3FontCount(order.size()));
  std::string ascii = DocumentStart() + slots(0);
  std::string corpus = "The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs. ";
  size_t ci = 0, pages = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    int y = 15600 - int(li % kLines) * 210;
    if (li % kLines == 0) {
      doc += "0.05 0.05 scale\n";  // showpage has put the default scale back
      ascii += "0.05 0.05 scale\n";
    }
    // Runs of one font, each shown where the one before ends.
    int run_font = -1;
    char head[64];
    snprintf(head, sizeof head, "0 F 720 %d moveto (", y);
    doc += head;
    for (uint32_t cp : lines[li]) {
      int font = 0, code = cp < 0x100 ? int(cp) : '?';
      auto it = std::lower_bound(order.begin(), order.end(), cp);
      if (cp >= 0x100 && ExtraCode(extra, cp) >= 0) {
        font = 1;
        code = ExtraCode(extra, cp);
      } else if (it != order.end() && *it == cp) {
        size_t i = size_t(it - order.begin());
        font = 2 + int(i / kExtraCodes);
        code = ExtraCodes[i % kExtraCodes];
      }
      if (run_font < 0) run_font = font;
      if (font != run_font) {
        snprintf(head, sizeof head, ")show %d F (", font);
        doc += head;
        run_font = font;
      }
      Escape(&doc, code);
    }
    doc += ")show\n";
    std::string a;
    for (int k = 0; k < kColumns; ++k) Escape(&a, corpus[ci++ % corpus.size()]);
    snprintf(head, sizeof head, "0 F 720 %d moveto (", y);
    ascii += head + a + ")show\n";
    if (li % kLines == kLines - 1 || li + 1 == lines.size()) {
      doc += "showpage\n";
      ascii += "showpage\n";
      ++pages;
    }
  }
  doc += "end\n";
  ascii += "end\n";
  WriteFile(outdir + "/glyphs.ps", doc);
  WriteFile(outdir + "/courier.ps", ascii);
  printf("first %zu pages        %zu glyphs drawn, document %zu bytes, of which fonts %zu\n", pages,
         page_fonts.cps.size(), doc.size(), font_bytes);
  return 0;
}
