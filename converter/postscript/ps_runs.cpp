// Runs of several fonts as PostScript: a line of runs as "y (text)B" for
// its first run and "(text)S" for each further one, with "n F" where the
// font changes; and the texts of their own fonts (watermark, gaudy
// comment and names) as arrays of runs, "[/font (text) ...]", that the
// prolog's procedures show one after the other.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "decimal.h"
#include "texts.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// "n F " without printf: this runs for every run of a line. In man page
// mode "n FW ", which also tells the strikes that the character before is
// of another font, so that none after a backspace counts as struck over
// itself.
size_t FormatSlot(unsigned slot, char* buf) {
  size_t n = decimal::Digits(slot);
  decimal::Write(slot, n, buf);
  if (Cfg.bManMode) {
    memcpy(buf + n, " FW ", 4);
    return n + 4;
  }
  memcpy(buf + n, " F ", 3);
  return n + 3;
}

// "n F" and a line end: the font of what follows on further lines.
void SwitchLine(unsigned slot) {
  char sw[12];
  size_t k = FormatSlot(slot, sw);
  sw[k - 1] = '\n';
  StringOutN(sw, k);
}

// Each code of a font as it stands in a PostScript string: never a
// look-alike, since the code names a glyph of that font.
struct CodeText {
  uint8_t len;
  char text[4];
};

constexpr std::array<CodeText, 256> MakeCodeTexts() {
  std::array<CodeText, 256> t{};
  for (int c = 0; c < 256; ++c) {
    CodeText& e = t[static_cast<size_t>(c)];
    if (c == '(' || c == ')' || c == '\\') {
      e = {2, {'\\', static_cast<char>(c), 0, 0}};
    } else if (c >= 32 && c <= 127) {
      e = {1, {static_cast<char>(c), 0, 0, 0}};
    } else {
      e = {4, {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
               static_cast<char>('0' + (c & 7))}};
    }
  }
  return t;
}

constexpr std::array<CodeText, 256> CodeTexts = MakeCodeTexts();

void AppendCode(uint8_t code, std::string* out) { out->append(CodeTexts[code].text, CodeTexts[code].len); }

// "r g b setrgbcolor" and a line end, as the writer's Colour has it: the
// colour of highlighting in colour (-hc), at most 40 bytes.
size_t FormatColour(uint32_t rgb, char* out) {
  int n = snprintf(out, 48, "%.3g %.3g %.3g setrgbcolor\n", (rgb >> 16 & 0xFF) / 255.0,
                   (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// A run's escaped text in the composed line.
struct RunSpan {
  unsigned slot;
  uint32_t colour;
  size_t at, len;
};

// The line is composed here and written at once; both only grow.
std::vector<char> Composed;
std::vector<RunSpan> Spans;

// The escaped text of a run at out: a run of the line's font escaped as a
// line is (its blanks kept, the next run follows), the codes of another
// font each as CodeTexts has it.
size_t PutRun(const FontRun& r, char* out) {
  if (r.own) return EscapeInto(r.bytes, r.len, out);
  size_t pos = 0;
  for (size_t k = 0; k < r.len; ++k) {
    const CodeText& c = CodeTexts[static_cast<unsigned char>(r.bytes[k])];
    memcpy(out + pos, c.text, 4);
    pos += c.len;
  }
  return pos;
}

// A line set flush right: its lead (the line number field) at the left as
// "y (text)B", then "{runs} x y RL" for the runs after it, which the
// setup's RL (right_line.ps) measures in their fonts and shows so that
// they end at x. False, with nothing written, for a line this cannot hold
// (a run longer than a string, a lead that is not of the line's font).
bool WriteRightLine(int32_t y, const FontRun* runs, size_t n, unsigned base, const RightEnd& end) {
  size_t units = 0;
  for (size_t k = 0; k < n; ++k) units += runs[k].len;
  if (20 * units + 64 * n + 128 > Composed.size()) Composed.resize(20 * units + 64 * n + 128);
  char* out = Composed.data();
  size_t pos = 0;
  const size_t lead = end.lead;
  if (lead > 0) {
    if (!runs[0].own || runs[0].slot != base || runs[0].len < lead) return false;
    pos += FormatBaseline(y, out + pos, BaselineLength(y));
    FontRun head = runs[0];
    head.len = lead;
    pos += PutRun(head, out + pos);
    memcpy(out + pos, ")B\n", 3);
    pos += 3;
  }
  out[pos++] = '{';
  unsigned current = base;
  uint32_t colour = 0;
  for (size_t k = 0; k < n; ++k) {
    FontRun r = runs[k];
    if (k == 0) r.bytes += lead, r.len -= lead;
    if (r.len == 0) continue;
    if (r.colour != colour) pos += FormatColour(r.colour, out + pos);
    colour = r.colour;
    if (r.slot != current) pos += FormatSlot(r.slot, out + pos);
    current = r.slot;
    out[pos++] = '(';
    const size_t len = PutRun(r, out + pos);
    if (len > kMaxString) return false;
    pos += len;
    memcpy(out + pos, ")S\n", 3);
    pos += 3;
  }
  if (current != base) pos += FormatSlot(base, out + pos);
  if (colour) pos += FormatColour(0, out + pos);
  out[pos++] = '}';
  out[pos++] = ' ';
  pos += decimal::Put(static_cast<uint32_t>(std::max(end.right, 0)), out + pos);
  out[pos++] = ' ';
  const size_t ylen = BaselineLength(y);
  pos += FormatBaseline(y, out + pos, ylen) - 1;  // "y " without its "("
  memcpy(out + pos, "RL\n", 3);
  pos += 3;
  StringOutN(out, pos);
  return true;
}

}  // namespace

void WriteRunLine(PageWriter& w, int32_t y, const FontRun* runs, size_t n, unsigned base,
                  const RightEnd* right) {
  if (right && WriteRightLine(y, runs, n, base, *right)) return;
  size_t units = 0;
  for (size_t k = 0; k < n; ++k) units += runs[k].len;
  // Each byte at most four escaped (and 16 more for EscapeInto), each run
  // at most 16 bytes of its own around it and 48 of colour.
  if (20 * units + 64 * n + 64 > Composed.size()) Composed.resize(20 * units + 64 * n + 64);
  char* out = Composed.data();
  size_t pos = 0, longest = 0;
  Spans.clear();
  unsigned current = base;
  uint32_t colour = 0;
  for (size_t k = 0; k < n; ++k) {
    const FontRun& r = runs[k];
    if (r.colour != colour) pos += FormatColour(r.colour, out + pos);
    colour = r.colour;
    // The run's head: the font when it changes, the baseline or a "(".
    if (k == 0) {
      if (r.slot != base) {
        pos += FormatSlot(r.slot, out + pos);
        out[pos - 1] = '\n';
      }
      pos += FormatBaseline(y, out + pos, BaselineLength(y));
    } else {
      if (r.slot != current) pos += FormatSlot(r.slot, out + pos);
      out[pos++] = '(';
    }
    const size_t at = pos;
    pos += PutRun(r, out + pos);
    Spans.push_back({r.slot, r.colour, at, pos - at});
    longest = std::max(longest, pos - at);
    const char* end = k == 0 ? Lay.LineStr : Cfg.bManMode ? ")WS\n" : ")S\n";
    size_t elen = strlen(end);
    memcpy(out + pos, end, elen);
    pos += elen;
    current = r.slot;
  }
  if (current != base) {
    pos += FormatSlot(base, out + pos);
    out[pos - 1] = '\n';
  }
  if (colour) pos += FormatColour(0, out + pos);
  if (longest <= kMaxString) {
    StringOutN(out, pos);
    return;
  }
  // A run longer than a string can hold: each goes out in pieces.
  current = base;
  colour = 0;
  char sw[12];
  for (size_t k = 0; k < Spans.size(); ++k) {
    const RunSpan& r = Spans[k];
    if (r.colour != colour) w.Colour(r.colour);
    colour = r.colour;
    if (r.slot != current) StringOutN(sw, FormatSlot(r.slot, sw) - (k == 0));
    if (k == 0) {
      if (r.slot != base) StringOutN("\n", 1);
      w.Line(y, out + r.at, r.len);
    } else {
      w.ShowOn(out + r.at, r.len, Cfg.bManMode);
    }
    current = r.slot;
  }
  if (current != base) SwitchLine(base);
  if (colour) w.Colour(0);
}

std::string RunsArray(int text, const std::vector<TextRun>& runs) {
  std::string out = "[";
  for (size_t k = 0; k < runs.size(); ++k) {
    const TextRun& r = runs[k];
    std::string run;
    if (r.font) {
      for (char c : r.bytes) AppendCode(static_cast<uint8_t>(c), &run);
    } else {
      // Escaping drops trailing blanks: a stand-in keeps those before the
      // next run; the last run loses them, as the whole text does.
      const bool last = k + 1 == runs.size();
      run = r.bytes;
      if (!last) run += '.';
      ConvertText(run);
      if (!last) run.pop_back();
      if (run.empty()) continue;
    }
    out += (k ? " /" : "/") + OwnFontName(text, r.font) + " (" + run + ")";
  }
  return out + "]";
}

std::string GaudyName(const std::string& shown) {
  const std::vector<TextRun> runs = OwnTextRuns(kNameText, RawName());
  return runs.empty() ? "(" + shown + ")" : RunsArray(kNameText, runs);
}

void WriteMixedGaudy(OutputWriter& o) {
  const std::vector<TextRun> runs = OwnTextRuns(kCommentText, RawWithId(Cfg.FileCommentRaw));
  if (runs.empty()) return;
  o.Printf("/GaudyRuns %s def\n", RunsArray(kCommentText, runs).c_str());
  o.Write(GaudyCommentRuns);
}

bool WriteMixedWatermark(OutputWriter& o) {
  const std::vector<TextRun> runs = OwnTextRuns(kBackText, Lay.BackTextRaw);
  if (runs.empty()) return false;
  o.Printf("/BackRuns %s def\n", RunsArray(kBackText, runs).c_str());
  o.Write(WatermarkRuns);
  return true;
}
