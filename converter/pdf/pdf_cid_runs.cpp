// The drawing of a line's run of a slot beyond the four: a resident copy's
// string, or a drawn font's glyphs in TJ arrays, each glyph's text state
// set where it changes and a shaped cluster drawing itself; a run that
// needs its characters told is wrapped in an /ActualText span. Every
// glyph's content text was formatted by the plan: a run only copies them.
#include <string>

#include "pdf_cid_plan.h"

using namespace cidfonts;

namespace {

// The text of a run of drawn glyphs as UTF-16BE in hex, when it needs one:
// a run with a shaped cluster or a right-to-left character. Its glyphs'
// characters come in the order they stand on the page, a right-to-left
// cluster's turned round, as a PDF reader expects them of a line that it
// puts into reading order itself (poppler, pdf.js), as for the glyphs'
// own characters.
bool SpanText(const FontRun& r, const SlotFont& s, std::string* out) {
  const std::vector<ShownGlyph>& shown = *s.shown;
  out->clear();
  bool needed = false;
  for (size_t i = 0; i < r.len; ++i) {
    const unsigned char code = static_cast<unsigned char>(r.bytes[i]);
    if (code == 8) continue;
    if (code == ' ') {
      out->append("0020");
      continue;
    }
    const size_t at = s.k * kExtraCodes + Plan.code_index[code];
    if (at >= shown.size()) continue;
    const ShownGlyph& g = shown[at];
    out->append(g.text);
    needed = needed || !g.drawn.empty() || g.rtl;
  }
  return needed;
}

// A resident copy's run: the standard font's own glyphs in a string,
// known widths in Courier's cells only.
void ShowResidentRun(const FontRun& r, const SlotFont& s, std::string* content, PdfPen* pen) {
  pen->known = pen->known && pen->mono;
  pen->x += 0.6 * s.size * static_cast<double>(r.len);
  content->append(s.head);
  for (size_t i = 0; i < r.len; ++i) {
    unsigned char c = static_cast<unsigned char>(r.bytes[i]);
    if (c == '(' || c == ')' || c == '\\') content->push_back('\\');
    if (c < 32 || c > 126) {
      char oct[5] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                     static_cast<char>('0' + (c & 7)), 0};
      content->append(oct, 4);
    } else {
      content->push_back(static_cast<char>(c));
    }
  }
  content->append(")Tj\n");
}

}  // namespace

// The text matrix at the pen, sheared by `shear`.
void PenMatrix(const PdfPen& pen, double shear, std::string* content) {
  content->append("1 0 " + Num(shear) + " 1 " + Num(pen.x) + " " + std::to_string(pen.y) + " Tm\n");
}

namespace {

// A drawn font's run as it is written: the text state set (-1: none yet),
// the blanks met before its first glyph (none in practice), where the TJ
// array stands (open, inside a hex string, after a number), and what the
// run leaves to set back at its end (Tz, Tr, the text matrix's shear).
class DrawnRun {
 public:
  DrawnRun(const SlotFont& s, std::string* content, PdfPen* pen)
      : content_(*content), pen_(*pen), unit_(s.size / 1000.0), blank_(Plan.blank[s.family] * unit_) {}

  void Blank() {
    if (state_ < 0) {
      ++blanks_;
    } else {
      Shift(Plan.states[static_cast<size_t>(state_)].space);
      pen_.x += blank_;
    }
  }

  void Glyph(const ShownGlyph& glyph) {
    if (!glyph.drawn.empty() && glyph.elements.empty()) return Cluster(glyph);
    if (glyph.state >= 0 && glyph.state != state_) {
      ChangeState(glyph.state);
    } else if (!open_) {
      content_.push_back('[');
      open_ = true;
    }
    pen_.x += glyph.advance * unit_;
    if (!glyph.shift.empty()) Shift(glyph.shift);
    if (glyph.state < 0) return;
    if (!glyph.elements.empty()) return Elements(glyph.elements);
    if (!hex_) content_.push_back('<');
    content_.append(glyph.hex, 4);
    hex_ = true;
    number_ = false;
  }

  // Closes the array and sets back what the run changed but the font.
  void End() {
    CloseArray();
    pen_.x += blank_ * static_cast<double>(blanks_);
    if (shear_ != 0) PenMatrix(pen_, 0, &content_);
    if (scaled_) content_.append("100 Tz\n");
    if (stroked_) content_.append("0 Tr\n");
  }

 private:
  // A shift in the TJ array: after a string, or a blank after a number.
  void Shift(const std::string& n) {
    if (!open_) content_.push_back('['), open_ = true;
    if (hex_) content_.push_back('>');
    if (number_) content_.push_back(' ');
    content_.append(n);
    hex_ = false;
    number_ = true;
  }

  void CloseArray() {
    if (hex_) content_.push_back('>');
    if (open_) content_.append("]TJ\n");
    open_ = hex_ = number_ = false;
  }

  // A shaped cluster draws itself and leaves its last glyph's state.
  void Cluster(const ShownGlyph& glyph) {
    CloseArray();
    if (glyph.state != state_) content_.append(Plan.states[static_cast<size_t>(glyph.state)].set);
    state_ = glyph.state;
    if (blanks_) {
      pen_.x += blank_ * static_cast<double>(blanks_);
      for (; blanks_; --blanks_) Shift(Plan.states[static_cast<size_t>(state_)].space);
      content_.append("]TJ\n");
      open_ = number_ = false;
    }
    pen_.x += glyph.advance * unit_;
    content_.append(glyph.drawn);
    scaled_ = stroked_ = true;
    state_ = glyph.last;
  }

  // A glyph in another text state: a new array in it, the text matrix
  // sheared as the state is while the pen is known, and the blanks
  // before the run's first glyph shifted in it.
  void ChangeState(int st) {
    CloseArray();
    const TextState& t = Plan.states[static_cast<size_t>(st)];
    if (pen_.known && t.shear != shear_) {
      shear_ = t.shear;
      PenMatrix(pen_, shear_, &content_);
    }
    pen_.x += blank_ * static_cast<double>(blanks_);
    content_.append(t.set);
    scaled_ = scaled_ || t.scaled;
    stroked_ = stroked_ || t.stroked;
    state_ = st;
    content_.push_back('[');
    open_ = true;
    for (; blanks_; --blanks_) Shift(t.space);
  }

  // A cluster of one state in the array: its shifts and glyphs.
  void Elements(const std::string& elements) {
    if (hex_) content_.push_back('>');
    if (number_) content_.push_back(' ');
    content_.append(elements);
    hex_ = false;
    number_ = elements.back() != '>';
  }

  std::string& content_;
  PdfPen& pen_;
  const double unit_;   // a thousandth of the size
  const double blank_;  // the blank's width at the size
  int state_ = -1;
  size_t blanks_ = 0;
  bool open_ = false, hex_ = false, number_ = false, scaled_ = false, stroked_ = false;
  double shear_ = 0;  // the text matrix's
};

}  // namespace

void ShowPdfRun(const FontRun& r, std::string* content, PdfPen* pen) {
  const SlotFont& s = r.slot < Plan.slots.size() ? Plan.slots[r.slot] : SlotFont();
  if (s.kind == SlotFont::kResident) return ShowResidentRun(r, s, content, pen);
  if (s.kind != SlotFont::kDrawn) return;
  const std::vector<ShownGlyph>& shown = *s.shown;
  const bool span = s.complex && SpanText(r, s, &Plan.span);
  if (span) {
    content->append("/Span << /ActualText <FEFF");
    content->append(Plan.span);
    content->append("> >> BDC\n");
  }
  DrawnRun run(s, content, pen);
  for (size_t i = 0; i < r.len; ++i) {
    const unsigned char code = static_cast<unsigned char>(r.bytes[i]);
    if (code == ' ') {
      run.Blank();
      continue;
    }
    if (code == 8) continue;  // man page strikes are not drawn in PDF
    const size_t at = s.k * kExtraCodes + Plan.code_index[code];
    if (at < shown.size()) run.Glyph(shown[at]);
  }
  run.End();
  if (span) content->append("EMC\n");
}
