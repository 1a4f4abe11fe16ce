// The small PostScript interpreter that runs the PC font's glyph
// procedures: the program text's tokens, the values and graphics state it
// keeps, and the machine that writes what a glyph paints as PDF operators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pcfont {

enum class Tok : uint8_t { kNum, kStr, kLit, kExec, kOpen, kClose };

struct Token {
  Tok kind;
  double num;
  std::string text;
  size_t match;  // of an open brace: its close brace
};

// The tokens of the program text from `at` to `end`.
std::vector<Token> Scan(const char* at, const char* end);

// A number as PDF writes it: at most three decimals, no trailing zeros.
std::string Num(double v);

struct Value {
  enum Kind : uint8_t { kNum, kStr, kName, kProc, kBool, kFont } kind;
  explicit Value(Kind k = kNum) : kind(k) {}
  double num = 0;  // a number, a font's size
  std::string text;  // a string, a name, a font's name
  size_t begin = 0, end = 0;  // a procedure's tokens
};

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // This transformation after m (PostScript's concat onto m).
  Matrix Then(const Matrix& m) const {
    return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c,
            c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
  }
  void Apply(double x, double y, double* ox, double* oy) const {
    *ox = a * x + c * y + e;
    *oy = b * x + d * y + f;
  }
};

struct GState {
  Matrix ctm;
  double width = 60;  // BuildChar's line width
  int cap = 0, join = 0;
  std::string font;
  double size = 0;
  bool has_point = false;
  double x = 0, y = 0;      // the current point, in glyph space
  double sx = 0, sy = 0;    // where the subpath began
  std::string path;
};

class GlyphMachine {
 public:
  GlyphMachine(const std::vector<Token>& tokens, double top, const char* letters)
      : tokens_(tokens), top_(top), letters_(letters) {}

  // Runs the definitions (the body of "CharProcs begin ... end").
  void Define() { Run(0, tokens_.size()); }

  bool Known(const std::string& name) const { return dict_.count(name) != 0; }

  // The content stream of the named glyph.
  std::string Glyph(const std::string& name);

 private:
  double PopNum();
  Value Pop();
  void PushNum(double v);
  void PushBool(bool v);
  void Run(size_t begin, size_t end);
  void Call(const Value& proc);
  void Point(double x, double y, double* ox, double* oy) const;
  void MoveTo(double dx, double dy);
  void LineTo(double dx, double dy);
  void CurveTo(const double p[6]);
  void Arc(bool clockwise);
  void Paint(const char* op);
  void Show(const std::string& text, double ax);
  void ShowIn(const char* font, const std::string& text);
  void Centred();
  // An operator or a name defined: each group of operators says whether
  // it knows op, and one that none knows is noted in unknown_.
  void Exec(const std::string& op);
  bool PathOp(const std::string& op);
  bool GraphicsOp(const std::string& op);
  bool ControlOp(const std::string& op);
  bool FontOp(const std::string& op);

  const std::vector<Token>& tokens_;
  double top_;
  const char* letters_;
  std::map<std::string, Value> dict_;
  std::vector<Value> stack_;
  GState gs_;
  std::vector<GState> saved_;
  std::string out_;

 public:
  std::set<std::string> unknown_;
};

}  // namespace pcfont
