// The PDF document behind the page writer's calls. Objects are written as
// they are made: the fonts and the shared resources at the beginning, each
// page and its compressed content stream when the page ends, and the page
// tree, catalog, information, cross-reference table and trailer at the end.
// Page k's objects have fixed numbers (the first page's + 2k and the one
// after), so the page tree needs no list of them; what grows with the
// pages is one offset an object.
//
// Drawing follows the prolog: the page is scaled by 0.05 (the layout's
// units are 1/20 point), turned as Landscape turns it, and a line is shown
// at its baseline from the column's left edge (B).
#include "pdf_writer.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "decimal.h"
#include "pdf_file.h"
#include "pdf_font_objects.h"
#include "platform.h"
#include "zebo.h"

namespace {

// Object numbers: the frame's first, then the fonts and the shared
// resources as BeginDocument writes them, then two a page.
enum : uint32_t { kCatalog = 1, kPageTree, kInfo, kFirstFree };
constexpr unsigned kSlots = 4;

class PdfWriter final : public PageWriter {
 public:
  void BeginDocument(const char* title) override;
  void EndDocument() override;
  void BeginPage(const PageFrame& frame) override;
  void BeginColumn(uint16_t left) override { left_ = left; }
  void EndPage() override;
  void EndFile() override {}
  void Line(int32_t y, const char* text, size_t len) override;
  void ShowOn(const char* text, size_t len, bool overstrike) override;
  void TextLine(int32_t y, const char* text, size_t len, bool plain) override;
  void Font(unsigned slot) override;
  void Decoration(Decor what, int32_t a, int32_t b) override;

 private:
  void Add(const char* text, size_t len) { content_.append(text, len); }
  template <size_t N>
  void Add(const char (&literal)[N]) { content_.append(literal, N - 1); }
  uint32_t PageObject(uint32_t k) const { return first_page_ + 2 * k; }

  PdfFile file_;
  uint32_t resources_ = 0, first_page_ = 0;
  uint32_t pages_ = 0;
  uint16_t left_ = 0;
  PageFrame frame_ = {};
  unsigned font_ = 0;
  bool font_set_ = false;
  std::string title_;
  std::string content_;  // the page being made
  std::string escaped_;
};

// The font of each slot as the setup gives it: 0 the body font, 1 and 2
// the bold font, 3 the tag's Helvetica.
const char* SlotFont(unsigned slot) {
  return slot == 0 ? Cfg.Font[1] : slot < 3 ? Cfg.Font[0] : "Helvetica";
}

uint32_t SlotSize(unsigned slot) {
  return slot == 0 || slot == 1 ? 2u * Cfg.FontSizeBy10 : slot == 2 ? 200u : 2u * Cfg.IDFontSizeBy10;
}

void PdfWriter::BeginDocument(const char* title) {
  OpenDocumentOutput(nullptr);
  title_ = title;
  content_.reserve(1 << 16);
  file_.Reset(kFirstFree);
  file_.Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  const char* names[kSlots];
  uint32_t sizes[kSlots], fonts[kSlots];
  for (unsigned i = 0; i < kSlots; ++i) {
    names[i] = SlotFont(i);
    sizes[i] = SlotSize(i);
  }
  WriteSlotFonts(file_, names, sizes, kSlots, Lay.YDecrement, fonts);
  resources_ = file_.NewObject();
  file_.BeginObject(resources_);
  file_.Put("<< /ProcSet [/PDF /Text] /Font <<");
  for (unsigned i = 0; i < kSlots; ++i) file_.PutF(" /F%u %u 0 R", i, fonts[i]);
  file_.Put(" >> >>\nendobj\n");
  first_page_ = file_.NewObject();
  Out.bPrologDone = 1;
  CheckOutput();
}

void PdfWriter::BeginPage(const PageFrame& f) {
  left_ = f.Left;
  frame_ = f;
  content_.clear();
  Add("q 0.05 0 0 0.05 0 0 cm\n");
  if (Cfg.bLandscape) {
    char buf[64];
    decimal::Text t(buf);
    t << "0 1 -1 0 0 0 cm 1 0 0 1 0 -" << uint32_t{Lay.PaperH} << " cm\n";
    Add(buf, t.Length());
  }
  Add("BT\n");
  if (font_set_) Font(font_);
}

void PdfWriter::Font(unsigned slot) {
  if (slot >= kSlots) slot = 0;  // other characters' fonts are refused at the start
  font_ = slot;
  font_set_ = true;
  char buf[32];
  decimal::Text t(buf);
  t << "/F" << uint32_t{slot} << " " << SlotSize(slot) << " Tf\n";
  Add(buf, t.Length());
}

// The drawings of BoxPage and ShadePage, outside the page's text object.
// The watermark and the tag are refused at the start of the run.
void PdfWriter::Decoration(Decor what, int32_t, int32_t) {
  const PageFrame& f = frame_;
  char buf[160];
  if (what == Decor::kBoxPage) {
    // A frame 2 points outside the text column, 0.2 points wide.
    snprintf(buf, sizeof buf, "ET q 4 w %d %d %d %d re S Q BT\n", left_ - 40, f.BottomLine - 40,
             f.Width + 80, f.THeight - f.BottomLine + f.YDecrement + 80);
    Add(buf, strlen(buf));
  } else if (what == Decor::kShadePage) {
    // Bands of NLine lines, every other group, from the top down to a
    // quarter of a line below the bottom line, as the prolog's for loop.
    const double band = static_cast<double>(f.YDecrement) * Cfg.ShadeLines;
    const double last = f.BottomLine - f.YDecrement / 4.0;
    snprintf(buf, sizeof buf, "ET q 0.%02u g\n", Cfg.Shade);
    Add(buf, strlen(buf));
    for (double y = f.THeight + f.YDecrement - 2 * band - f.YDecrement / 4.0; y >= last; y -= 2 * band) {
      snprintf(buf, sizeof buf, "%u %.2f %u %.2f re f\n", left_, y, f.Width, band);
      Add(buf, strlen(buf));
    }
    Add("Q BT\n");
  }
}

// "1 0 0 1 x y Tm (text) Tj": the escapes of a PostScript string are those
// of a PDF string.
void PdfWriter::Line(int32_t y, const char* text, size_t len) {
  char buf[48];
  decimal::Text t(buf);
  t << "1 0 0 1 " << uint32_t{left_} << " " << y << " Tm (";
  Add(buf, t.Length());
  Add(text, len);
  Add(")Tj\n");
}

void PdfWriter::ShowOn(const char* text, size_t len, bool) {
  Add("(");
  Add(text, len);
  Add(")Tj\n");
}

void PdfWriter::TextLine(int32_t y, const char* text, size_t len, bool plain) {
  if (plain) {
    Line(y, text, len);
    return;
  }
  escaped_.resize(4 * len + 16);
  escaped_.resize(EscapeInto(text, len, &escaped_[0]));
  Line(y, escaped_.data(), escaped_.size());
}

void PdfWriter::EndPage() {
  Add("ET Q\n");
  uint32_t page = PageObject(pages_);
  file_.Reserve(page + 2);
  file_.BeginObject(page);
  file_.PutF("<< /Type /Page /Parent %u 0 R /MediaBox [0 0 %u %u] /Resources %u 0 R /Contents %u 0 R >>\n"
             "endobj\n",
             kPageTree, Cfg.Paper.mediawidth, Cfg.Paper.mediaheight, resources_, page + 1);
  file_.Stream(page + 1, content_);
  ++pages_;
  ++Job.SheetNo;
  CheckOutput();
}

// The creation date as PDF writes dates, in UTC.
std::string PdfDate() {
  time_t t = static_cast<time_t>(Out.Elapsedtime);
  struct tm tmv = {};
  if (!gmtime_r(&t, &tmv)) {
    t = 0;
    gmtime_r(&t, &tmv);
  }
  char buf[64];
  snprintf(buf, sizeof buf, "(D:%04d%02d%02d%02d%02d%02dZ)", tmv.tm_year + 1900, tmv.tm_mon + 1,
           tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
  return buf;
}

void PdfWriter::EndDocument() {
  file_.Reserve(PageObject(pages_));
  file_.BeginObject(kPageTree);
  file_.PutF("<< /Type /Pages /Count %u /Kids [", pages_);
  for (uint32_t k = 0; k < pages_; ++k) file_.PutF(k % 10 ? " %u 0 R" : "\n%u 0 R", PageObject(k));
  file_.Put("\n] >>\nendobj\n");
  file_.BeginObject(kCatalog);
  file_.PutF("<< /Type /Catalog /Pages %u 0 R >>\nendobj\n", kPageTree);
  file_.BeginObject(kInfo);
  file_.Put("<< /Title ");
  file_.Put(PdfString(title_));
  file_.Put(" /Creator (ZEBO V" ZEBO_VERSION ") /Producer (ZEBO V" ZEBO_VERSION ") /CreationDate ");
  file_.Put(PdfDate());
  file_.Put(" >>\nendobj\n");
  file_.Close(kCatalog, kInfo);
}

}  // namespace

PageWriter* PdfPages() {
  static PdfWriter writer;
  return &writer;
}
