// The PC font's glyph procedures, run by a small PostScript interpreter.
// It knows the operators those procedures use (paths, arcs, strokes and
// fills, the transformations, the stack and control operators, and the
// font's own helpers GetC, GetS and Centred) and writes what they paint
// as PDF operators in glyph space: points are transformed as PostScript
// transforms them when the path is built, so a path made across a rotation
// (the sun's rays) comes out as drawn. Text is shown under the glyph's
// transformation with cm.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pdf_file.h"
#include "pdf_pc_machine.h"
#include "zebo.h"

namespace pcfont {

namespace {

// The ink centre across (the middle of charpath's bounding box, in units of
// a 1000 size font) of the glyphs that Centred places: Ghostscript's
// measures of its Symbol, Courier and Times-Roman, which are the fonts PDF
// readers show for those names.
struct InkCentre {
  const char* font;
  unsigned char code;
  double centre;
};
const InkCentre kInkCentres[] = {
    {"Symbol", 'a', 331.4},    {"Symbol", 'G', 316.4},    {"Symbol", 'p', 269.9},
    {"Symbol", 'S', 296.9},    {"Symbol", 's', 308.9},    {"Symbol", 'm', 299.9},
    {"Symbol", 't', 213.9},    {"Symbol", 'F', 383.9},    {"Symbol", 'q', 263.9},
    {"Symbol", 'W', 384.9},    {"Symbol", 'd', 260.4},    {"Symbol", 0245, 356.9},
    {"Symbol", 'f', 258.4},    {"Symbol", 'e', 224.4},    {"Symbol", 0307, 385.9},
    {"Symbol", 0272, 275.9},   {"Symbol", 0261, 274.4},   {"Symbol", 0263, 277.4},
    {"Symbol", 0243, 277.4},   {"Symbol", 0270, 272.9},   {"Symbol", 0273, 270.4},
    {"ZEBOCourier", 0373, 271.4}, {"Times-Roman", 'n', 250.4},
};

// The resource name of each font the glyphs show text in; the letters
// that GetC shows are in their own (`letters`).
const char* FontResource(const std::string& font, const char* letters) {
  if (font == "GetC") return letters;
  if (font == "ZEBOCourier") return "C";
  if (font == "Symbol") return "S";
  return "T";  // Times-Roman
}

}  // namespace

// A number as PDF writes it: at most three decimals, no trailing zeros.
std::string Num(double v) {
  char buf[32];
  if (std::fabs(v) < 0.0005) v = 0;
  snprintf(buf, sizeof buf, "%.3f", v);
  char* p = buf + strlen(buf) - 1;
  while (*p == '0') *p-- = '\0';
  if (*p == '.') *p = '\0';
  return buf;
}

// The content stream of the named glyph.
std::string GlyphMachine::Glyph(const std::string& name) {
  out_.clear();
  stack_.clear();
  saved_.clear();
  gs_ = GState();
  const Value& v = dict_[name];
  if (v.kind == Value::kNum) {
    // A shade: the cell painted with that share of black, so not cached.
    out_ = "600 0 d0\n" + Num(1 - v.num) + " g 0 -200 600 " + Num(top_ + 200) + " re f\n";
    return out_;
  }
  out_ = "600 0 0 -200 600 " + Num(top_) + " d1\n";
  if (v.kind == Value::kProc) Run(v.begin, v.end);
  return out_;
}

double GlyphMachine::PopNum() {
  if (stack_.empty()) return 0;
  double v = stack_.back().num;
  stack_.pop_back();
  return v;
}
Value GlyphMachine::Pop() {
  if (stack_.empty()) return Value(Value::kNum);
  Value v = stack_.back();
  stack_.pop_back();
  return v;
}
void GlyphMachine::PushNum(double v) {
  Value n(Value::kNum);
  n.num = v;
  stack_.push_back(n);
}
void GlyphMachine::PushBool(bool v) {
  Value n(Value::kBool);
  n.num = v;
  stack_.push_back(n);
}

void GlyphMachine::Run(size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) {
    const Token& t = tokens_[i];
    switch (t.kind) {
      case Tok::kNum:
        PushNum(t.num);
        break;
      case Tok::kStr: {
        Value s(Value::kStr);
        s.text = t.text;
        stack_.push_back(s);
        break;
      }
      case Tok::kLit: {
        Value s(Value::kName);
        s.text = t.text;
        stack_.push_back(s);
        break;
      }
      case Tok::kOpen: {
        Value p(Value::kProc);
        p.begin = i + 1;
        p.end = t.match;
        stack_.push_back(p);
        i = t.match;
        break;
      }
      case Tok::kClose:
        break;
      case Tok::kExec:
        Exec(t.text);
        break;
    }
  }
}

void GlyphMachine::Call(const Value& proc) {
  if (proc.kind == Value::kProc) Run(proc.begin, proc.end);
}

void GlyphMachine::Point(double x, double y, double* ox, double* oy) const { gs_.ctm.Apply(x, y, ox, oy); }

void GlyphMachine::MoveTo(double dx, double dy) {
  gs_.path += Num(dx) + " " + Num(dy) + " m\n";
  gs_.has_point = true;
  gs_.x = gs_.sx = dx;
  gs_.y = gs_.sy = dy;
}
void GlyphMachine::LineTo(double dx, double dy) {
  if (!gs_.has_point) return MoveTo(dx, dy);
  gs_.path += Num(dx) + " " + Num(dy) + " l\n";
  gs_.x = dx;
  gs_.y = dy;
}
void GlyphMachine::CurveTo(const double p[6]) {
  double d[6];
  for (int k = 0; k < 6; k += 2) Point(p[k], p[k + 1], &d[k], &d[k + 1]);
  if (!gs_.has_point) MoveTo(d[0], d[1]);
  gs_.path += Num(d[0]) + " " + Num(d[1]) + " " + Num(d[2]) + " " + Num(d[3]) + " " + Num(d[4]) +
              " " + Num(d[5]) + " c\n";
  gs_.x = d[4];
  gs_.y = d[5];
}

// PostScript's arc and arcn: a line to the arc's start, then Bezier
// pieces of at most a quarter turn.
void GlyphMachine::Arc(bool clockwise) {
  double a2 = PopNum(), a1 = PopNum(), r = PopNum(), y = PopNum(), x = PopNum();
  if (!clockwise)
    while (a2 < a1) a2 += 360;
  else
    while (a2 > a1) a2 -= 360;
  const double rad = M_PI / 180;
  double sx, sy;
  Point(x + r * cos(a1 * rad), y + r * sin(a1 * rad), &sx, &sy);
  LineTo(sx, sy);
  double sweep = a2 - a1;
  int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / 90 - 1e-9));
  if (pieces < 1) return;
  double step = sweep / pieces * rad, at = a1 * rad;
  double k = 4.0 / 3.0 * tan(step / 4);
  for (int n = 0; n < pieces; ++n, at += step) {
    double c0 = cos(at), s0 = sin(at), c1 = cos(at + step), s1 = sin(at + step);
    double p[6] = {x + r * (c0 - k * s0), y + r * (s0 + k * c0), x + r * (c1 + k * s1),
                   y + r * (s1 - k * c1), x + r * c1,          y + r * s1};
    CurveTo(p);
  }
}

void GlyphMachine::Paint(const char* op) {
  if (strcmp(op, "S") == 0) {
    const Matrix& m = gs_.ctm;
    double scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    out_ += Num(gs_.width * scale) + " w " + std::to_string(gs_.cap) + " J " +
            std::to_string(gs_.join) + " j\n";
  }
  out_ += gs_.path;
  out_ += op;
  out_ += '\n';
  gs_.path.clear();
  gs_.has_point = false;
}

// Text at the current point in the current font, under the glyph's
// transformation; ax: the extra advance of ashow.
void GlyphMachine::Show(const std::string& text, double ax) {
  const Matrix& m = gs_.ctm;
  double det = m.a * m.d - m.b * m.c;
  double ux = 0, uy = 0;
  if (det != 0 && gs_.has_point) {
    double px = gs_.x - m.e, py = gs_.y - m.f;
    ux = (m.d * px - m.c * py) / det;
    uy = (-m.b * px + m.a * py) / det;
  }
  out_ += "q " + Num(m.a) + " " + Num(m.b) + " " + Num(m.c) + " " + Num(m.d) + " " + Num(m.e) +
          " " + Num(m.f) + " cm BT /" + FontResource(gs_.font, letters_) + " " + Num(gs_.size) + " Tf ";
  if (ax != 0) out_ += Num(ax) + " Tc ";
  out_ += Num(ux) + " " + Num(uy) + " Td " + PdfString(text) + " Tj ET Q\n";
  gs_.has_point = false;
}

void GlyphMachine::ShowIn(const char* font, const std::string& text) {
  gs_.font = font;
  gs_.size = 1000;
  gs_.has_point = true;  // 0 0 moveto: a point, nothing to paint
  gs_.x = gs_.ctm.e;
  gs_.y = gs_.ctm.f;
  Show(text, 0);
}

// string, x scale, y scale, font: scaled, its ink centred in the cell.
void GlyphMachine::Centred() {
  Value font = Pop();
  double ys = PopNum(), xs = PopNum();
  Value text = Pop();
  double centre = 300;
  for (const InkCentre& c : kInkCentres)
    if (font.text == c.font && text.text.size() == 1 &&
        static_cast<unsigned char>(text.text[0]) == c.code)
      centre = c.centre;
  gs_.ctm = Matrix{1, 0, 0, 1, 300 - xs * centre, 0}.Then(gs_.ctm);
  gs_.ctm = Matrix{xs, 0, 0, ys, 0, 0}.Then(gs_.ctm);
  ShowIn(font.text.c_str(), text.text);
}

void GlyphMachine::Exec(const std::string& op) {
  auto it = dict_.find(op);
  if (it != dict_.end()) {
    if (it->second.kind == Value::kProc)
      Call(it->second);
    else
      stack_.push_back(it->second);
    return;
  }
  if (!PathOp(op) && !GraphicsOp(op) && !ControlOp(op) && !FontOp(op) && op != "bind")
    unknown_.insert(op);  // what the PostScript font came to use since
}

// Building the path.
bool GlyphMachine::PathOp(const std::string& op) {
  double x, y, dx, dy;
  if (op == "np" || op == "newpath") {
    gs_.path.clear();
    gs_.has_point = false;
  } else if (op == "mt" || op == "moveto") {
    y = PopNum(), x = PopNum();
    Point(x, y, &dx, &dy);
    MoveTo(dx, dy);
  } else if (op == "lt" || op == "lineto") {
    y = PopNum(), x = PopNum();
    Point(x, y, &dx, &dy);
    LineTo(dx, dy);
  } else if (op == "rlt" || op == "rmt") {
    y = PopNum(), x = PopNum();
    const Matrix& m = gs_.ctm;
    dx = gs_.x + m.a * x + m.c * y;
    dy = gs_.y + m.b * x + m.d * y;
    op == "rlt" ? LineTo(dx, dy) : MoveTo(dx, dy);
  } else if (op == "curveto") {
    double p[6];
    for (int k = 5; k >= 0; --k) p[k] = PopNum();
    CurveTo(p);
  } else if (op == "a" || op == "an") {
    Arc(op == "an");
  } else if (op == "cp" || op == "closepath") {
    if (gs_.has_point) {
      gs_.path += "h\n";
      gs_.x = gs_.sx;
      gs_.y = gs_.sy;
    }
  } else {
    return false;
  }
  return true;
}

// Painting, the line's settings, the saved states and the transformations.
bool GlyphMachine::GraphicsOp(const std::string& op) {
  double x, y;
  if (op == "slw") {
    gs_.width = PopNum();
  } else if (op == "slc") {
    gs_.cap = static_cast<int>(PopNum());
  } else if (op == "setlinejoin") {
    gs_.join = static_cast<int>(PopNum());
  } else if (op == "stroke") {
    Paint("S");
  } else if (op == "fill") {
    Paint("f");
  } else if (op == "eofill") {
    Paint("f*");
  } else if (op == "gsave") {
    saved_.push_back(gs_);
  } else if (op == "grestore") {
    if (!saved_.empty()) gs_ = saved_.back(), saved_.pop_back();
  } else if (op == "translate") {
    y = PopNum(), x = PopNum();
    gs_.ctm = Matrix{1, 0, 0, 1, x, y}.Then(gs_.ctm);
  } else if (op == "scale") {
    y = PopNum(), x = PopNum();
    gs_.ctm = Matrix{x, 0, 0, y, 0, 0}.Then(gs_.ctm);
  } else if (op == "rotate") {
    double r = PopNum() * M_PI / 180;
    gs_.ctm = Matrix{cos(r), sin(r), -sin(r), cos(r), 0, 0}.Then(gs_.ctm);
  } else {
    return false;
  }
  return true;
}

// Control, arithmetic, the stack and definitions.
bool GlyphMachine::ControlOp(const std::string& op) {
  double x, y;
  if (op == "repeat") {
    Value proc = Pop();
    for (int n = static_cast<int>(PopNum()); n > 0; --n) Call(proc);
  } else if (op == "if") {
    Value proc = Pop();
    if (PopNum() != 0) Call(proc);
  } else if (op == "ifelse") {
    Value no = Pop(), yes = Pop();
    Call(PopNum() != 0 ? yes : no);
  } else if (op == "add" || op == "sub" || op == "mul" || op == "div") {
    y = PopNum(), x = PopNum();
    PushNum(op == "add" ? x + y : op == "sub" ? x - y : op == "mul" ? x * y : y != 0 ? x / y : 0);
  } else if (op == "dup") {
    if (!stack_.empty()) stack_.push_back(stack_.back());
  } else if (op == "exch") {
    if (stack_.size() >= 2) std::swap(stack_[stack_.size() - 1], stack_[stack_.size() - 2]);
  } else if (op == "pop") {
    Pop();
  } else if (op == "index") {
    size_t n = static_cast<size_t>(PopNum());
    if (n < stack_.size()) stack_.push_back(stack_[stack_.size() - 1 - n]);
  } else if (op == "true" || op == "false") {
    PushBool(op == "true");
  } else if (op == "def") {
    Value v = Pop();
    Value name = Pop();
    dict_[name.text] = v;
  } else {
    return false;
  }
  return true;
}

// Fonts and text, and the PC font's own helpers and settings.
bool GlyphMachine::FontOp(const std::string& op) {
  if (op == "findfont") {
    Value f = Pop();
    f.kind = Value::kFont;
    f.num = 1;
    stack_.push_back(f);
  } else if (op == "scalefont") {
    double s = PopNum();
    if (!stack_.empty()) stack_.back().num *= s;
  } else if (op == "setfont") {
    Value f = Pop();
    gs_.font = f.text;
    gs_.size = f.num;
  } else if (op == "show") {
    Show(Pop().text, 0);
  } else if (op == "ashow") {
    Value text = Pop();
    PopNum();
    Show(text.text, PopNum());
  } else if (op == "GetC") {
    ShowIn("GetC", Pop().text);
  } else if (op == "GetS") {
    ShowIn("Symbol", Pop().text);
  } else if (op == "Centred") {
    Centred();
  } else if (op == "Top") {
    PushNum(top_);
  } else if (op == "DanishFix") {
    PushBool(Cfg.bDanishFix);
  } else if (op == "PrintCZ") {
    PushBool(Cfg.bPrintCZ);
  } else {
    return false;
  }
  return true;
}

}  // namespace pcfont
