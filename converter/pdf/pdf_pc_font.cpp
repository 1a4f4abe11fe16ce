// The PC font as a PDF Type 3 font: its encoding's glyph names, and each
// glyph's content stream, from the interpreter of its procedures or, for
// the codes it borrows from Courier, a letter of the European Courier.
// This runs once a font, not per character shown.
#include "pdf_pc_font.h"

#include <cstring>
#include <map>

#include "pdf_file.h"
#include "pdf_pc_machine.h"
#include "texts.h"

using pcfont::GlyphMachine;
using pcfont::Num;
using pcfont::Scan;
using pcfont::Token;

namespace {

// The names that the font's "Encoding n [ ... ] putinterval" lines put.
void EncodingNames(const char* font, std::string names[256]) {
  for (int c = 0; c < 256; ++c) names[c] = ".notdef";
  for (const char* at = strstr(font, "\nEncoding "); at; at = strstr(at + 1, "\nEncoding ")) {
    char* after = nullptr;
    long code = strtol(at + 10, &after, 10);
    if (after == at + 10) continue;
    while (*after == ' ') ++after;
    if (*after != '[') continue;
    for (const char* p = after + 1; *p && *p != ']' && code < 256;) {
      if (*p != '/') {
        ++p;
        continue;
      }
      const char* e = ++p;
      while (*e && *e != ' ' && *e != '\n' && *e != ']') ++e;
      names[code++].assign(p, static_cast<size_t>(e - p));
      p = e;
    }
  }
}

// The codes whose glyph is Courier's of the same code.
bool CourierCopy(int code) {
  return (code >= 33 && code <= 126) || (code >= 128 && code <= 154) || code == 156 ||
         code == 159 || code == 165 || code == 171 || code == 172;
}

}  // namespace

double PcCellTop(double pitch, double size) {
  double top = size > 0 ? 1000 * pitch / size - 200 : 0;
  return top > 877 ? top : 877;
}

PcFont MakePcFont(double top, const char* letters) {
  PcFont font;
  EncodingNames(IBMPCFont, font.names);
  const char* begin = strstr(IBMPCFont, "\nCharProcs begin\n");
  const char* end = begin ? strstr(begin, "\nend\n") : nullptr;
  std::vector<Token> tokens;
  if (begin && end) tokens = Scan(begin + strlen("\nCharProcs begin\n"), end);
  GlyphMachine machine(tokens, top, letters);
  machine.Define();
  std::map<std::string, bool> done;
  for (int code = 0; code < 256; ++code) {
    std::string& name = font.names[code];
    const bool copy = CourierCopy(code);
    if (!copy && !machine.Known(name)) name = ".notdef";
    if (done.count(name)) continue;
    done[name] = true;
    PcGlyph g{name, ""};
    if (copy)
      g.content = "600 0 0 -200 600 " + Num(top) + " d1\nBT /" + letters + " 1000 Tf " +
                  PdfString(std::string(1, static_cast<char>(code))) + " Tj ET\n";
    else
      g.content = machine.Glyph(name);
    font.glyphs.push_back(g);
  }
  font.unknown.assign(machine.unknown_.begin(), machine.unknown_.end());
  return font;
}