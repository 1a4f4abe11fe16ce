// The PDF document behind the page writer's calls. Objects are written as
// they are made: the fonts and the shared resources at the beginning, each
// page and its compressed content stream when the page ends, and the page
// tree, catalog, information, cross-reference table and trailer at the end.
// Page k's objects have fixed numbers (kFirstPage + 2k and the one after),
// so the page tree needs no list of them; what grows with the pages is one
// offset an object.
//
// Drawing follows the prolog: the page is scaled by 0.05 (the layout's
// units are 1/20 point), turned as Landscape turns it, and a line is shown
// at its baseline from the column's left edge (B).
#include "pdf_writer.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "decimal.h"
#include "pdf_cid_fonts.h"
#include "pdf_fonts.h"
#include "platform.h"
#include "zebo.h"

namespace {

// Object numbers: the frame's, then one a font slot's font, then the pages.
enum : uint32_t { kCatalog = 1, kPageTree, kInfo, kEncoding, kToUnicode, kResources, kFonts };
constexpr unsigned kSlots = 4;
constexpr uint32_t kFirstPage = kFonts + kSlots;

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
  void RunLine(int32_t y, const FontRun* runs, size_t n, unsigned base) override;
  void Decoration(Decor what, int32_t a, int32_t b) override;

 private:
  void Put(const char* text, size_t len) {
    Out.Writer.Write(text, len);
    pos_ += len;
  }
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  template <size_t N>
  void Put(const char (&literal)[N]) { Put(literal, N - 1); }
  void PutF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void BeginObject(uint32_t n);
  void Stream(uint32_t n, const std::string& data, const std::string& entries = std::string());
  void Add(const char* text, size_t len) { content_.append(text, len); }
  template <size_t N>
  void Add(const char (&literal)[N]) { content_.append(literal, N - 1); }

  std::vector<uint64_t> offsets_;  // of object n at n
  uint64_t pos_ = 0;
  uint32_t pages_ = 0;
  uint32_t first_page_ = kFirstPage;  // after the fonts beyond the four
  uint16_t left_ = 0;
  PageFrame frame_ = {};
  unsigned font_ = 0;
  bool font_set_ = false;
  std::string title_;
  std::string content_;             // the page being made
  std::vector<unsigned char> packed_;  // and compressed
  std::string escaped_;
};

void PdfWriter::PutF(const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n > 0) Put(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

void PdfWriter::BeginObject(uint32_t n) {
  if (offsets_.size() <= n) offsets_.resize(n + 1, 0);
  offsets_[n] = pos_;
  PutF("%u 0 obj\n", n);
}

// A stream object of data, compressed; entries: more of its dictionary.
void PdfWriter::Stream(uint32_t n, const std::string& data, const std::string& entries) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  packed_.resize(size);
  if (compress2(packed_.data(), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    Say("%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  BeginObject(n);
  PutF("<< /Length %lu /Filter /FlateDecode%s%s >>\nstream\n", static_cast<unsigned long>(size),
       entries.empty() ? "" : " ", entries.c_str());
  Put(reinterpret_cast<const char*>(packed_.data()), size);
  Put("\nendstream\nendobj\n");
}

// A text as a PDF string: the parentheses, the backslash and the bytes
// outside printable ASCII escaped.
std::string PdfString(const char* text) {
  std::string out = "(";
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char oct[8];
      snprintf(oct, sizeof oct, "\\%03o", c);
      out += oct;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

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
  // OpenType fonts are embedded from PDF 1.6 on.
  Put(PdfExtraNeedsOpenType() ? "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  BeginObject(kEncoding);
  Put(PdfEncoding());
  Put("\nendobj\n");
  Stream(kToUnicode, PdfToUnicode());
  BeginObject(kResources);
  Put("<< /ProcSet [/PDF /Text] /Font <<");
  for (unsigned i = 0; i < kSlots; ++i) PutF(" /F%u %u 0 R", i, kFonts + i);
  Put(PdfExtraResources());
  Put(" >> >>\nendobj\n");
  for (unsigned i = 0; i < kSlots; ++i) {
    BeginObject(kFonts + i);
    PutF("<< /Type /Font /Subtype /Type1 /BaseFont /%s /Encoding %u 0 R /ToUnicode %u 0 R >>\n"
         "endobj\n",
         SlotFont(i), kEncoding, kToUnicode);
  }
  const std::vector<PdfObject>& extra = PdfExtraObjects();
  for (size_t i = 0; i < extra.size(); ++i) {
    const uint32_t n = kFirstPage + static_cast<uint32_t>(i);
    if (extra[i].stream) {
      Stream(n, extra[i].data, extra[i].dict);
      continue;
    }
    BeginObject(n);
    Put(extra[i].dict);
    Put("\nendobj\n");
  }
  first_page_ = kFirstPage + static_cast<uint32_t>(extra.size());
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
  if (slot >= kSlots) slot = 0;  // the fonts beyond the four come in runs (RunLine)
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

// A line of runs: the document's own bytes in the line's font, the others
// as their fonts draw them, one after the other from the line's start.
void PdfWriter::RunLine(int32_t y, const FontRun* runs, size_t n, unsigned base) {
  char buf[48];
  decimal::Text t(buf);
  t << "1 0 0 1 " << uint32_t{left_} << " " << y << " Tm\n";
  Add(buf, t.Length());
  bool other = false;
  for (size_t k = 0; k < n; ++k) {
    const FontRun& r = runs[k];
    if (!r.own) {
      ShowPdfRun(r, &content_);
      other = true;
      continue;
    }
    if (other) Font(base);
    other = false;
    escaped_.resize(4 * r.len + 16);
    escaped_.resize(EscapeInto(r.bytes, r.len, &escaped_[0]));
    Add("(");
    Add(escaped_.data(), escaped_.size());
    Add(")Tj\n");
  }
  if (other) Font(base);
}

void PdfWriter::EndPage() {
  Add("ET Q\n");
  uint32_t page = first_page_ + 2 * pages_;
  BeginObject(page);
  PutF("<< /Type /Page /Parent %u 0 R /MediaBox [0 0 %u %u] /Resources %u 0 R /Contents %u 0 R >>\n"
       "endobj\n",
       kPageTree, Cfg.Paper.mediawidth, Cfg.Paper.mediaheight, kResources, page + 1);
  Stream(page + 1, content_);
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
  BeginObject(kPageTree);
  PutF("<< /Type /Pages /Count %u /Kids [", pages_);
  for (uint32_t k = 0; k < pages_; ++k) PutF(k % 10 ? " %u 0 R" : "\n%u 0 R", first_page_ + 2 * k);
  Put("\n] >>\nendobj\n");
  BeginObject(kCatalog);
  PutF("<< /Type /Catalog /Pages %u 0 R >>\nendobj\n", kPageTree);
  BeginObject(kInfo);
  Put("<< /Title ");
  Put(PdfString(title_.c_str()));
  Put(" /Creator (ZEBO V" ZEBO_VERSION ") /Producer (ZEBO V" ZEBO_VERSION ") /CreationDate ");
  Put(PdfDate());
  Put(" >>\nendobj\n");
  uint64_t xref = pos_;
  PutF("xref\n0 %lu\n0000000000 65535 f \n", static_cast<unsigned long>(offsets_.size()));
  for (size_t n = 1; n < offsets_.size(); ++n)
    PutF("%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[n]));
  PutF("trailer\n<< /Size %lu /Root %u 0 R /Info %u 0 R >>\nstartxref\n%llu\n%%%%EOF\n",
       static_cast<unsigned long>(offsets_.size()), kCatalog, kInfo,
       static_cast<unsigned long long>(xref));
}

}  // namespace

uint32_t PdfExtraFontsFirst() { return kFirstPage; }

PageWriter* PdfPages() {
  static PdfWriter writer;
  return &writer;
}
