// The fonts of a PDF document. The standard text fonts are named, not
// embedded, in the document's 8-bit set with a ToUnicode map. The PC font
// is a Type 3 font of the PostScript font's glyphs (pdf_pc_font.cpp),
// with the three standard fonts it borrows from as its resources; its
// cell's top edge follows the line pitch as in PostScript, so each size
// of it is a font of its own, and glyphs that do not depend on the cell
// are shared between them.
#include "pdf_font_objects.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pdf_fonts.h"
#include "pdf_pc_font.h"
#include "pdf_printer_fonts.h"
#include "platform.h"
#include "zebo.h"

bool PdfFontObjects::European() const { return !Cfg.bISO8859 || Cfg.bIBMPCFont; }

bool PdfFontObjects::Drawn(const char* name) {
  return std::string(name) == "IBMPCFont" || PdfEmbedsFont(name);
}

uint32_t PdfFontObjects::Slot(const char* name, uint32_t size, int32_t pitch, bool encoded) {
  if (PdfEmbedsFont(name)) {
    // Numbered now, written at the end with the glyphs shown.
    uint32_t& n = embedded_[name];
    if (!n) n = file_.NewObject();
    ToUnicode(text_unicode_, European() ? EuropeanUnicode : IsoUnicode);
    return n;
  }
  if (Drawn(name)) return PcFont(PcCellTop(pitch, size));
  return Standard(name, encoded);
}

uint32_t PdfFontObjects::TextEncoding() {
  if (!encoding_) {
    encoding_ = file_.NewObject();
    file_.Object(encoding_, PdfEncoding(European()));
  }
  return encoding_;
}

uint32_t PdfFontObjects::ToUnicode(uint32_t& obj, void (*make)(uint16_t[256])) {
  if (!obj) {
    uint16_t map[256];
    make(map);
    obj = file_.NewObject();
    file_.Stream(obj, PdfToUnicode(map));
  }
  return obj;
}

uint32_t PdfFontObjects::Standard(const char* name, bool encoded) {
  const std::string key = std::string(name) + (encoded ? "+" : "");
  auto at = text_fonts_.find(key);
  if (at != text_fonts_.end()) return at->second;
  std::string dict = std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + name;
  if (encoded) {
    uint32_t enc = TextEncoding();
    uint32_t uni = ToUnicode(text_unicode_, European() ? EuropeanUnicode : IsoUnicode);
    dict += " /Encoding " + std::to_string(enc) + " 0 R /ToUnicode " + std::to_string(uni) + " 0 R";
  }
  dict += " >>";
  uint32_t n = file_.NewObject();
  file_.Object(n, dict);
  return text_fonts_[key] = n;
}

uint32_t PdfFontObjects::Companion(const char* name, const char* letters, uint32_t size, int32_t pitch) {
  if (strncmp(name, "IBMPCFont", 9) == 0) return PcFont(PcCellTop(pitch, size), letters);
  return Standard(name, true);
}

// The PC font's object number now, the font at the end (WriteDeferred),
// with the glyphs of the codes the document shows.
uint32_t PdfFontObjects::PcFont(double top, const char* letters) {
  const std::pair<double, std::string> key(top, letters ? letters : "");
  auto at = pc_fonts_.find(key);
  if (at != pc_fonts_.end()) return at->second;
  if (!borrowed_[0]) {
    // Courier in the European set (the re-encoded Courier the glyphs
    // show), Symbol and Times-Roman in their own encodings.
    borrowed_[0] = Standard("Courier", true);
    borrowed_[1] = Standard("Symbol", false);
    borrowed_[2] = Standard("Times-Roman", false);
  }
  ToUnicode(pc_unicode_, PcFontUnicode);
  if (letters && !letter_fonts_.count(letters)) letter_fonts_[letters] = Standard(letters, true);
  return pc_fonts_[key] = file_.NewObject();
}

void PdfFontObjects::WriteDeferred(const bool used[256]) {
  for (const auto& [key, n] : pc_fonts_) WritePcFont(key.first, key.second, n, used);
  std::string why;
  for (const auto& [name, n] : embedded_)
    if (!WritePdfEmbeddedFont(file_, n, name.c_str(), European(), text_unicode_, used, &why)) {
      Say("%sPDF output cannot embed %s: %s\n", Out.VerString, name.c_str(), why.c_str());
      MyExit(1, 0);
    }
}

// A copy with letters of another Courier shows them in its resource /L.
void PdfFontObjects::WritePcFont(double top, const std::string& letters, uint32_t n, const bool used[256]) {
  ::PcFont font = letters.empty() ? MakePcFont(top) : MakePcFont(top, "L");
  for (int c = 0; c < 256; ++c)
    if (!used[c]) font.names[c] = ".notdef";
  std::string procs;
  for (const PcGlyph& g : font.glyphs) {
    bool shown = g.name == ".notdef";
    for (int c = 0; c < 256 && !shown; ++c) shown = font.names[c] == g.name;
    if (!shown) continue;
    uint32_t& obj = glyphs_[g.content];
    if (!obj) {
      obj = file_.NewObject();
      file_.PlainStream(obj, g.content);
    }
    procs += " /" + g.name + " " + std::to_string(obj) + " 0 R";
  }
  char head[160];
  snprintf(head, sizeof head,
           "<< /Type /Font /Subtype /Type3 /FontBBox [0 -200 600 %.0f] "
           "/FontMatrix [0.001 0 0 0.001 0 0]\n/CharProcs <<",
           top + 0.5);
  std::string dict = head + procs + " >>\n/Encoding << /Type /Encoding /Differences [0";
  for (int c = 0; c < 256; ++c) dict += (c % 8 ? " /" : "\n/") + font.names[c];
  dict += "\n] >>\n/FirstChar 0 /LastChar 255 /Widths [";
  for (int c = 0; c < 256; ++c) dict += c % 16 ? " 600" : "\n600";
  dict += "\n]\n/Resources << /Font << /C " + std::to_string(borrowed_[0]) + " 0 R /S " +
          std::to_string(borrowed_[1]) + " 0 R /T " + std::to_string(borrowed_[2]) + " 0 R";
  if (!letters.empty()) dict += " /L " + std::to_string(letter_fonts_[letters]) + " 0 R";
  dict += " >> >>\n/ToUnicode " + std::to_string(pc_unicode_) + " 0 R >>";
  file_.Object(n, dict);
}
