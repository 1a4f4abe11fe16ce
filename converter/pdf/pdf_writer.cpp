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

namespace {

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

// The companions of highlighting are of the body's size.
uint32_t SlotSize(unsigned slot) {
  return slot == 0 || slot == 1 || slot >= kSlots ? 2u * Cfg.FontSizeBy10
         : slot == 2                              ? 200u
                                                  : 2u * Cfg.IDFontSizeBy10;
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

// "1 0 0 1 x y Tm (text) Tj": the escapes of a PostScript string are those
// of a PDF string.
void PdfWriter::Line(int32_t y, const char* text, size_t len) {
  if (Drawn()) MarkUsed(text, len);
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

// One character of escaped text at text[i]: its byte in c, and the length
// of its escaped form.
size_t EscapedChar(const char* text, size_t len, size_t i, unsigned char* c) {
  *c = static_cast<unsigned char>(text[i]);
  if (*c != '\\' || i + 1 >= len) return 1;
  if (text[i + 1] >= '0' && text[i + 1] <= '7' && i + 3 < len) {
    *c = static_cast<unsigned char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
    return 4;
  }
  *c = static_cast<unsigned char>(text[i + 1]);
  return 2;
}

// The prolog's W and WS: every character is shown, a backspace steps back
// a cell, and a character struck over itself is struck a twelfth of a cell
// to the right (bold), the point coming back after it. Man page mode has
// Courier or the PC font, 600 units a cell. What is drawn only to strike
// over (the backspaces, the second strike of a bold letter, the underscore
// of an underlined one) is marked as no text, so that the text copies and
// searches as the page reads.
void PdfWriter::ManText(const char* text, size_t len) {
  const double cell = 0.6 * SlotSize(font_);
  std::string& run = man_run_;
  run.clear();
  size_t chars = 0;  // in the run
  bool run_hidden = false;
  auto flush = [&]() {
    if (run.empty()) return;
    if (run_hidden)
      Add("/Span <</ActualText ()>> BDC (");
    else
      Add("(");
    Add(run.data(), run.size());
    if (run_hidden)
      Add(")Tj EMC\n");
    else
      Add(")Tj\n");
    man_pen_ += cell * static_cast<double>(chars);
    run.clear();
    chars = 0;
  };
  for (size_t i = 0; i < len;) {
    unsigned char c;
    const size_t n = EscapedChar(text, len, i, &c);
    bool hidden;
    if (c == 8) {
      hidden = true;
    } else if (man_back_) {
      hidden = man_prev_ == c || (c == '_' && man_prev_ != '_');
    } else {
      // An underscore that a backspace and a letter strike over.
      unsigned char next = 0, over = 0;
      size_t at = i + n;
      if (at < len) at += EscapedChar(text, len, at, &next);
      if (next == 8 && at < len) EscapedChar(text, len, at, &over);
      hidden = c == '_' && next == 8 && over != 0 && over != '_';
    }
    double off = 0;
    if (man_back_ && man_prev_ == c) off = cell / 12;
    const double at = man_x_ + off;
    if (at != man_pen_ || hidden != run_hidden) {
      flush();
      run_hidden = hidden;
      if (at != man_pen_) {
        AddF("1 0 0 1 %.2f %d Tm\n", left_ + at, man_y_);
        man_pen_ = at;
      }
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

void PdfWriter::MarkUsed(const char* text, size_t len) {
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' && i + 1 < len) {
      if (text[i + 1] >= '0' && text[i + 1] <= '7' && i + 3 < len) {
        c = static_cast<unsigned char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
        i += 3;
      } else {
        c = static_cast<unsigned char>(text[++i]);
      }
    }
    used_[c] = true;
  }
}

void PdfWriter::ShowOn(const char* text, size_t len, bool overstrike) {
  if (Drawn()) MarkUsed(text, len);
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

// The width of a run of the line's own text in the slot's font, in the
// page's units, where it is known: a cell a character in a monospaced
// font, the widths of the standard fonts that have them here.
bool OwnRunWidth(unsigned slot, const char* bytes, size_t len, double* width) {
  const char* font = SlotFont(slot);
  const double size = SlotSize(slot);
  if (StyleOfFont(font).monospaced) {
    *width = 0.6 * size * static_cast<double>(len);
    return true;
  }
  const char* rows = PdfWidthsFont(font);
  if (!rows) return false;
  *width = PdfTextWidth(rows, PdfTextSet(), bytes, len) * size / 1000;
  return true;
}

// The width of a line's runs after its first `lead` bytes, in the page's
// units, when the widths of all its fonts are known here: the line's own
// text as OwnRunWidth has it, the others as their drawing moves the pen.
bool PdfWriter::RunsWidth(const FontRun* runs, size_t n, size_t lead, unsigned base, double* width) {
  if (n == 0 || (lead > 0 && (!runs[0].own || runs[0].slot != base || runs[0].len < lead))) return false;
  PdfPen pen;
  pen.known = true;
  pen.mono = StyleOfFont(SlotFont(base)).monospaced;
  for (size_t k = 0; k < n && pen.known; ++k) {
    FontRun r = runs[k];
    if (k == 0) r.bytes += lead, r.len -= lead;
    if (r.own) {
      double w = 0;
      pen.known = OwnRunWidth(r.slot, r.bytes, r.len, &w);
      pen.x += w;
      continue;
    }
    measured_.clear();
    ShowPdfRun(r, &measured_, &pen);
  }
  *width = pen.x;
  return pen.known;
}

// Bytes of the document's set shown in the current font.
void PdfWriter::ShowOwn(const char* bytes, size_t len) {
  escaped_.resize(4 * len + 16);
  escaped_.resize(EscapeInto(bytes, len, &escaped_[0]));
  if (Drawn()) MarkUsed(escaped_.data(), escaped_.size());
  Add("(");
  Add(escaped_.data(), escaped_.size());
  Add(")Tj\n");
}

// A line of runs: the document's own bytes in the line's font (or, when
// highlighted, its companions), the others as their fonts draw them, one
// after the other from the line's start, each in its colour. A line set
// flush right shows its lead at the column's left edge, then its runs
// from where they end at the right end given.
void PdfWriter::RunLine(int32_t y, const FontRun* runs, size_t n, unsigned base) {
  size_t lead = end_lead_;
  const int32_t right = end_right_;
  end_right_ = -1;
  double start = left_, width = 0;
  const bool flush = right >= 0 && RunsWidth(runs, n, lead, base, &width);
  if (!flush) lead = 0;
  if (!flush || lead > 0) {
    char buf[48];
    decimal::Text t(buf);
    t << "1 0 0 1 " << uint32_t{left_} << " " << y << " Tm\n";
    Add(buf, t.Length());
    if (lead > 0) ShowOwn(runs[0].bytes, lead);
  }
  if (flush) {
    start = static_cast<double>(left_) + right - width;
    AddF("1 0 0 1 %.2f %d Tm\n", start, static_cast<int>(y));
  }
  bool other = false;
  unsigned current = base;
  // The pen's x is known while the line's own text has widths known here.
  PdfPen pen;
  pen.x = start;
  pen.y = y;
  pen.known = true;
  pen.mono = StyleOfFont(SlotFont(base)).monospaced;
  for (size_t k = 0; k < n; ++k) {
    FontRun r = runs[k];
    if (k == 0) r.bytes += lead, r.len -= lead;
    if (r.colour != colour_) Colour(r.colour);
    if (!r.own) {
      ShowPdfRun(r, &content_, &pen);
      other = true;
      continue;
    }
    double w = 0;
    pen.known = pen.known && OwnRunWidth(r.slot, r.bytes, r.len, &w);
    pen.x += w;
    if (other || r.slot != current) Font(r.slot);
    other = false;
    current = r.slot;
    ShowOwn(r.bytes, r.len);
  }
  if (other || current != base) Font(base);
  if (colour_) Colour(0);
}

void PdfWriter::EndPage() {
  Add("ET\n");
  content_ += sheets_.Closing();
  sheets_.Page(content_, label_);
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

}  // namespace

uint32_t PdfExtraFontsFirst() { return kFirstFree; }

PageWriter* PdfPages() {
  static PdfWriter writer;
  return &writer;
}
