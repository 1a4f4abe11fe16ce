// The PDF document behind the page writer's calls. Objects are written as
// they are made: the fonts and the shared resources at the beginning, each
// page and its compressed content stream when the page ends (pdf_sheets
// puts it on its sheet), and the page tree, labels, bookmarks, catalog,
// information, cross-reference table and trailer at the end. What grows
// with the pages is an offset an object and a number a sheet.
//
// Drawing follows the prolog: a page's content is in the layout's units
// (1/20 point), and a line is shown at its baseline from the column's
// left edge (B), or struck over itself in man page mode (W).
#include "pdf_writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "decimal.h"
#include "pdf_file.h"
#include "pdf_font_objects.h"
#include "pdf_sheets.h"
#include "platform.h"
#include "zebo.h"

namespace {

// Object numbers: the frame's first, then the fonts and the shared
// resources as BeginDocument writes them, then the pages.
enum : uint32_t { kCatalog = 1, kPageTree, kInfo, kFirstFree };
constexpr unsigned kSlots = 4;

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
  void Decoration(Decor what, int32_t a, int32_t b) override;

 private:
  void Add(const char* text, size_t len) { content_.append(text, len); }
  template <size_t N>
  void Add(const char (&literal)[N]) { content_.append(literal, N - 1); }
  void AddF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void ManText(const char* text, size_t len);
  void WrapMark(int32_t y);

  PdfFile file_;
  PdfSheets sheets_;
  uint32_t resources_ = 0;
  uint16_t left_ = 0;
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
  std::string title_;
  std::string content_;  // the page being made
  std::string escaped_;
};

void PdfWriter::AddF(const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n > 0) Add(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

// The font of each slot as the setup gives it: 0 the body font, 1 and 2
// the bold font, 3 the tag's Helvetica.
const char* SlotFont(unsigned slot) {
  return slot == 0 ? Cfg.Font[1] : slot < 3 ? Cfg.Font[0] : "Helvetica";
}

uint32_t SlotSize(unsigned slot) {
  return slot == 0 || slot == 1 ? 2u * Cfg.FontSizeBy10 : slot == 2 ? 200u : 2u * Cfg.IDFontSizeBy10;
}

// The document's standard fonts beyond the slots: the wrap mark's Symbol.
const char* const kWrapFont = "/FS";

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
  uint32_t symbol = 0;
  if (Cfg.bWrapMark) {
    symbol = file_.NewObject();
    file_.Object(symbol, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>");
  }
  resources_ = file_.NewObject();
  file_.BeginObject(resources_);
  file_.Put("<< /ProcSet [/PDF /Text] /Font <<");
  for (unsigned i = 0; i < kSlots; ++i) file_.PutF(" /F%u %u 0 R", i, fonts[i]);
  if (symbol) file_.PutF(" %s %u 0 R", kWrapFont, symbol);
  file_.Put(" >> >>\nendobj\n");
  sheets_.Begin(&file_, resources_, kPageTree);
  Out.bPrologDone = 1;
  CheckOutput();
}

void PdfWriter::BeginPage(const PageFrame& f) {
  left_ = f.Left;
  frame_ = f;
  content_.clear();
  if (!in_file_) {
    sheets_.FileBegins(Cfg.bFNSpecified ? Cfg.AltFileNameRaw : Job.FNameRaw);
    in_file_ = true;
  }
  Add("BT\n");
  if (font_set_) Font(font_);
}

void PdfWriter::EndFile() {
  sheets_.EndFile();
  in_file_ = false;
  CheckOutput();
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
void PdfWriter::Decoration(Decor what, int32_t a, int32_t) {
  if (what == Decor::kWrapMark) return WrapMark(a);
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

// The mark of a wrapped line: Symbol's carriage return at four fifths of
// the body size, 3 points right of the text (WR).
void PdfWriter::WrapMark(int32_t y) {
  AddF("ET q BT %s %u Tf 1 0 0 1 %d %d Tm (\\277) Tj ET Q BT\n", kWrapFont, 8u * Cfg.FontSizeBy10 / 5u,
       left_ + frame_.Width + 60, y);
}

// "1 0 0 1 x y Tm (text) Tj": the escapes of a PostScript string are those
// of a PDF string.
void PdfWriter::Line(int32_t y, const char* text, size_t len) {
  if (Cfg.bManMode) {
    man_y_ = y;
    man_x_ = 0;
    man_pen_ = -1;
    man_back_ = false;
    man_prev_ = 0;
    ManText(text, len);
    return;
  }
  char buf[48];
  decimal::Text t(buf);
  t << "1 0 0 1 " << uint32_t{left_} << " " << y << " Tm (";
  Add(buf, t.Length());
  Add(text, len);
  Add(")Tj\n");
}

// The prolog's W and WS: every character is shown, a backspace steps back
// a cell, and a character struck over itself is struck a twelfth of a cell
// to the right (bold), the point coming back after it. Man page mode has
// Courier or the PC font, 600 units a cell.
void PdfWriter::ManText(const char* text, size_t len) {
  const double cell = 0.6 * SlotSize(font_);
  std::string run;
  size_t chars = 0;  // in the run
  auto flush = [&]() {
    if (run.empty()) return;
    Add("(");
    Add(run.data(), run.size());
    Add(")Tj\n");
    man_pen_ += cell * static_cast<double>(chars);
    run.clear();
    chars = 0;
  };
  for (size_t i = 0; i < len;) {
    // One character of the escaped text: its byte and its escaped form.
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' && i + 1 < len) {
      if (text[i + 1] >= '0' && text[i + 1] <= '7' && i + 3 < len) {
        n = 4;
        c = static_cast<unsigned char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      } else {
        n = 2;
        c = static_cast<unsigned char>(text[i + 1]);
      }
    }
    double off = 0;
    if (man_back_ && man_prev_ == c) off = cell / 12;
    const double at = man_x_ + off;
    if (at != man_pen_) {
      flush();
      AddF("1 0 0 1 %.2f %d Tm\n", left_ + at, man_y_);
      man_pen_ = at;
    }
    run.append(text + i, n);
    ++chars;
    man_x_ = at + cell - off;
    if (c == 8) {
      man_x_ -= 2 * cell;
      man_back_ = true;
    } else {
      man_prev_ = c;
      man_back_ = false;
    }
    i += n;
    if (off != 0) flush();
  }
  flush();
}

void PdfWriter::ShowOn(const char* text, size_t len, bool overstrike) {
  if (overstrike) {
    ManText(text, len);
    return;
  }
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
  Add("ET\n");
  sheets_.Page(content_, Job.PageNo_PS);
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
  sheets_.Close();
  sheets_.WriteTree();
  file_.BeginObject(kCatalog);
  file_.PutF("<< /Type /Catalog /Pages %u 0 R", kPageTree);
  file_.Put(sheets_.CatalogEntries());
  file_.Put(" >>\nendobj\n");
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
