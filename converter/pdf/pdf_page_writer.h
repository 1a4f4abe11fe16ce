// The PDF page writer's class, shared by its two files: the document, its
// pages and fonts (pdf_writer.cpp), and the text it draws (pdf_text.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "highlight.h"
#include "page_writer.h"
#include "pdf_file.h"
#include "pdf_font_objects.h"
#include "pdf_sheets.h"
#include "zebo.h"

namespace pdfpages {

// Object numbers: the frame's first, then the fonts beyond the four
// (planned before the output opens), the fonts and the shared resources as
// BeginDocument writes them, then the pages.
enum : uint32_t { kCatalog = 1, kPageTree, kInfo, kFirstFree };
constexpr unsigned kSlots = 4;
// The writer's own fonts: the four, then the companions of highlighting.
constexpr unsigned kOwnFonts = kSlots + kStyleFonts;

class PdfWriter final : public PageWriter {
 public:
  void BeginDocument(const char* title) override;
  void EndDocument() override;
  void BeginPage(const PageFrame& frame) override;
  void BeginColumn(uint16_t left) override { left_ = left; }
  void EndPage() override;
  void EndFile() override;
  void Line(int32_t y, const char* text, size_t len) override;
  void ShowOn(const char* text, size_t len, bool overstrike) override;
  void TextLine(int32_t y, const char* text, size_t len, bool plain) override;
  void Font(unsigned slot) override;
  void RunLine(int32_t y, const FontRun* runs, size_t n, unsigned base) override;
  void EndNextLineAt(size_t lead, int32_t right) override {
    end_lead_ = lead;
    end_right_ = right;
  }
  void Decoration(Decor what, int32_t a, int32_t b) override;
  void Colour(uint32_t rgb) override;
  bool ReversesPages() const override { return true; }

 private:
  // Which of the writer's own fonts a slot is, or kOwnFonts for none.
  unsigned Own(unsigned slot) const {
    if (slot < kSlots) return slot;
    if (slot - hl_first_ < hl_count_) return kSlots + slot - hl_first_;  // below them it wraps past
    return kOwnFonts;
  }
  bool Drawn() const { return drawn_[Own(font_)]; }
  void Add(const char* text, size_t len) { content_.append(text, len); }
  template <size_t N>
  void Add(const char (&literal)[N]) { content_.append(literal, N - 1); }
  void AddF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void ManText(const char* text, size_t len);
  bool RunsWidth(const FontRun* runs, size_t n, size_t lead, unsigned base, double* width);
  void ShowOwn(const char* bytes, size_t len);
  void WriteExtraFonts();

  // The codes a drawn font's text shows, from the text as escaped.
  void MarkUsed(const char* text, size_t len);

  PdfFile file_;
  std::unique_ptr<PdfFontObjects> fonts_;
  bool drawn_[kOwnFonts] = {};  // the font has glyphs written at the end
  unsigned hl_first_ = 0, hl_count_ = 0;  // the companions' slots
  uint32_t colour_ = 0;
  std::vector<std::pair<uint32_t, std::string>> colours_;  // each formatted once
  bool used_[256] = {};
  PdfSheets sheets_;
  uint32_t resources_ = 0;
  uint16_t left_ = 0;
  uint32_t label_ = 0;  // the page's number
  PageFrame frame_ = {};
  unsigned font_ = 0;
  bool font_set_ = false;
  bool in_file_ = false;
  // Man page mode: where the line's text is (x from the column's left
  // edge, in 1/20 point) and what the last characters were.
  int32_t man_y_ = 0;
  double man_x_ = 0, man_pen_ = -1;
  bool man_back_ = false;
  unsigned char man_prev_ = 0;
  std::string man_run_;
  std::string title_;
  std::string content_;  // the page being made
  std::string escaped_;
  // The next line's right end and lead (EndNextLineAt); a right end below
  // 0: none. The drawing of a run measured, and thrown away.
  size_t end_lead_ = 0;
  int32_t end_right_ = -1;
  std::string measured_;
};

// The font of each slot as the setup gives it: 0 the body font, 1 and 2
// the bold font, 3 the tag's Helvetica.
inline const char* SlotFont(unsigned slot) {
  return slot == 0 ? Cfg.Font[1] : slot < 3 ? Cfg.Font[0] : "Helvetica";
}

// The companions of highlighting are of the body's size.
inline uint32_t SlotSize(unsigned slot) {
  return slot == 0 || slot == 1 || slot >= kSlots ? 2u * Cfg.FontSizeBy10
         : slot == 2                              ? 200u
                                                  : 2u * Cfg.IDFontSizeBy10;
}

}  // namespace pdfpages
