// The text the PDF page writer draws: lines of the document's set, man
// page overstrike, lines of runs of several fonts, and such a line set flush
// right.
#include <cstring>
#include <string>

#include "decimal.h"
#include "pdf_cid_fonts.h"
#include "pdf_decorations.h"
#include "pdf_font_widths.h"
#include "pdf_page_writer.h"
#include "unicode.h"
#include "zebo.h"

namespace pdfpages {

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace pdfpages
