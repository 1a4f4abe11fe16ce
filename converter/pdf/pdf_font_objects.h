// The font objects of a PDF document: one for each font slot of the
// layout (the body, its bold, the banner, the tag) and the standard fonts
// the decorations use, each written once when the document begins.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "pdf_file.h"

class PdfFontObjects {
 public:
  explicit PdfFontObjects(PdfFile& file) : file_(file) {}

  // The font of a slot: its PostScript name, its size in the page's units
  // (the PC font's cell follows it and the line pitch), and whether a
  // standard font is in the document's set or its own encoding.
  uint32_t Slot(const char* name, uint32_t size, int32_t pitch, bool encoded = true);
  // A companion of the body font for highlighted text, by name: a
  // standard font in the document's set, or a copy of the PC font
  // (IBMPCFont-Bold ...) whose letters come from `letters`, a Courier.
  uint32_t Companion(const char* name, const char* letters, uint32_t size, int32_t pitch);
  // A standard font by name, in the document's set or its own encoding.
  uint32_t Standard(const char* name, bool encoded);
  // Whether a slot's font has glyphs of its own, which are written at the
  // end with those of the codes used (the PC font, the embedded printer
  // fonts).
  static bool Drawn(const char* name);
  // The PC fonts and the embedded printer fonts, with the glyphs of the
  // codes marked used.
  void WriteDeferred(const bool used[256]);

 private:
  bool European() const;
  uint32_t TextEncoding();
  uint32_t ToUnicode(uint32_t& obj, void (*make)(uint16_t[256]));
  // The PC font, or its copy with letters from another Courier (null: its own).
  uint32_t PcFont(double top, const char* letters = nullptr);
  void WritePcFont(double top, const std::string& letters, uint32_t n, const bool used[256]);

  PdfFile& file_;
  uint32_t encoding_ = 0, text_unicode_ = 0, pc_unicode_ = 0;
  uint32_t borrowed_[3] = {0, 0, 0};
  std::map<std::string, uint32_t> text_fonts_;  // by name and set
  std::map<std::pair<double, std::string>, uint32_t> pc_fonts_;  // by cell and letters
  std::map<std::string, uint32_t> letter_fonts_;  // the letters' fonts by name
  std::map<std::string, uint32_t> embedded_;  // printer fonts embedded, by name
  std::map<std::string, uint32_t> glyphs_;  // glyph streams by content
};
