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

#include "pdf_page_writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decimal.h"
#include "highlight.h"
#include "pdf_cid_fonts.h"
#include "pdf_decorations.h"
#include "pdf_file.h"
#include "pdf_font_objects.h"
#include "pdf_font_widths.h"
#include "pdf_sheets.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace pdfpages {

void PdfWriter::AddF(const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n > 0) Add(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}


// The objects of the fonts beyond the four, numbered from kFirstFree on
// when they were planned.
void PdfWriter::WriteExtraFonts() {
  const std::vector<PdfObject>& extra = PdfExtraObjects();
  file_.Reserve(kFirstFree + static_cast<uint32_t>(extra.size()));
  for (size_t i = 0; i < extra.size(); ++i) {
    const uint32_t n = kFirstFree + static_cast<uint32_t>(i);
    if (extra[i].stream)
      file_.Stream(n, extra[i].data.data(), extra[i].data.size(), extra[i].dict.c_str());
    else
      file_.Object(n, extra[i].dict);
  }
  ReleasePdfExtraObjects();
  ReturnFreeMemory();
}

void PdfWriter::BeginDocument(const char* title) {
  OpenDocumentOutput(nullptr);
  title_ = title;
  content_.reserve(1 << 16);
  file_.Reset(kFirstFree);
  // OpenType fonts are embedded from PDF 1.6 on.
  file_.Put(PdfExtraNeedsOpenType() ? "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  WriteExtraFonts();
  fonts_.reset(new PdfFontObjects(file_));
  PdfFontObjects& fonts = *fonts_;
  for (bool& u : used_) u = false;
  // The tag's Helvetica is in its own encoding, as in PostScript.
  const bool tag_letters = PdfTagLetters();
  std::string names = PdfExtraResources();
  for (unsigned i = 0; i < kSlots; ++i) {
    uint32_t n = fonts.Slot(SlotFont(i), SlotSize(i), Lay.YDecrement, i < 3 || tag_letters);
    drawn_[i] = PdfFontObjects::Drawn(SlotFont(i));
    names += " /F" + std::to_string(i) + " " + std::to_string(n) + " 0 R";
  }
  // The companions take the slots after the glyph stage's, as in PostScript.
  hl_first_ = Glyphs.Slots;
  hl_count_ = UseHighlightSlots(static_cast<uint16_t>(hl_first_));
  for (unsigned k = 0; k < hl_count_; ++k) {
    const char* face = HighlightFace(k + 1);
    uint32_t n = fonts.Companion(face, HighlightLetters(k + 1), SlotSize(0), Lay.YDecrement);
    drawn_[kSlots + k] = strncmp(face, "IBMPCFont", 9) == 0;
    names += " /F" + std::to_string(hl_first_ + k) + " " + std::to_string(n) + " 0 R";
  }
  colour_ = 0;
  auto add = [&](const char* resource, const char* font, bool encoded) {
    names += std::string(" /") + resource + " " + std::to_string(fonts.Standard(font, encoded)) + " 0 R";
  };
  if (Cfg.bWrapMark) add(PDF_WRAP_FONT, "Symbol", false);
  if (Cfg.bBackText) add(PDF_WATERMARK_FONT, "Times-Bold", true);
  if (Cfg.bBannerOn && Cfg.bGaudyMode) {
    add("G1", "Times-Bold", false);
    add("G2", "Times-Roman", true);
    add("G3", "Helvetica-Bold", false);
  }
  resources_ = file_.NewObject();
  file_.Object(resources_, "<< /ProcSet [/PDF /Text] /Font <<" + names + " >> >>");
  sheets_.Begin(&file_, resources_, kPageTree);
  Out.bPrologDone = 1;
  CheckOutput();
}

void PdfWriter::BeginPage(const PageFrame& f) {
  left_ = f.Left;
  frame_ = f;
  label_ = Job.PageNo_PS;  // it has moved on by the page's end
  content_ = sheets_.Opening();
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
  if (Own(slot) == kOwnFonts) slot = 0;  // the glyph stage's fonts come in runs (RunLine)
  font_ = slot;
  font_set_ = true;
  char buf[32];
  decimal::Text t(buf);
  t << "/F" << uint32_t{slot} << " " << SlotSize(slot) << " Tf\n";
  Add(buf, t.Length());
}

// "r g b rg", each part to the thousandth, as the PostScript sets it.
void PdfWriter::Colour(uint32_t rgb) {
  colour_ = rgb;
  for (const auto& c : colours_)
    if (c.first == rgb) return Add(c.second.data(), c.second.size());
  char buf[48];
  int n = snprintf(buf, sizeof buf, "%.3g %.3g %.3g rg\n", (rgb >> 16 & 0xFF) / 255.0,
                   (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  colours_.emplace_back(rgb, std::string(buf, static_cast<size_t>(n)));
  Add(buf, static_cast<size_t>(n));
}

void PdfWriter::Decoration(Decor what, int32_t a, int32_t b) {
  switch (what) {
    case Decor::kBoxPage:
      PdfBoxPage(content_, frame_, left_);
      break;
    case Decor::kShadePage:
      PdfShadePage(content_, frame_, left_);
      break;
    case Decor::kWatermark:
      PdfWatermark(content_, frame_);
      break;
    case Decor::kTag:
      PdfTag(content_, frame_, SlotSize(3));
      font_ = 3;  // TM leaves the tag's font set
      break;
    case Decor::kGaudyBanner:
      PdfGaudyBanner(content_, frame_, static_cast<uint32_t>(a), b);
      break;
    case Decor::kWrapMark:
      PdfWrapMark(content_, frame_, left_, a);
      break;
  }
}

void PdfWriter::EndPage() {
  Add("ET\n");
  content_ += sheets_.Closing();
  sheets_.Page(content_, label_);
  CheckOutput();
}

namespace {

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

}  // namespace

void PdfWriter::EndDocument() {
  sheets_.Close();
  fonts_->WriteDeferred(used_);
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

}  // namespace pdfpages

using pdfpages::PdfWriter;

uint32_t PdfExtraFontsFirst() { return pdfpages::kFirstFree; }

PageWriter* PdfPages() {
  static PdfWriter writer;
  return &writer;
}
