// A watermark whose text holds characters beyond the document's set: the
// text in runs of one font each (Times-Bold for the set, its copy, drawn
// bold fonts), and a WM in place of the prolog's that shows them one after
// the other, centred on their whole width as the prolog's WM centres its
// one string.
#include <string>
#include <vector>

#include "unicode.h"
#include "zebo.h"

namespace {

const char kMixedWM[] = R"PS(/BackFont { findfont BackSize scalefont setfont } bind def
/WM {
  gsave
  LeftMarg PWidth 2 idiv add THeight 2 idiv translate
  LandMode { 30 } { 60 } ifelse rotate
  0 BackRuns { dup type /stringtype eq { stringwidth pop add } { BackFont } ifelse } forall
  cvi 2 idiv neg 0 moveto
  0.95 setgray
  BackRuns { dup type /stringtype eq { show } { BackFont } ifelse } forall
  grestore
} bind def
)PS";

}  // namespace

size_t WatermarkColumns() {
  std::string bytes;
  std::vector<uint32_t> places;
  if (!Glyphs.BackPlaces || !DecodeMixed(Cfg.BackTextRaw, &bytes, &places, Glyphs.BackPlaces, false))
    return Cfg.BackText.size();
  size_t columns = 0;
  for (uint32_t place : places) columns += place ? static_cast<size_t>(GlyphColumns(place)) : 1;
  return columns;
}

bool WriteMixedWatermark(FILE* o) {
  if (!Glyphs.BackPlaces) return false;
  std::string bytes;
  std::vector<uint32_t> places;
  if (!DecodeMixed(Cfg.BackTextRaw, &bytes, &places, Glyphs.BackPlaces, false)) return false;
  std::string runs = "/BackRuns [";
  for (size_t i = 0, n = bytes.size(), j; i < n; i = j) {
    uint32_t font = GlyphFont(places[i], false);
    for (j = i + 1; j < n && GlyphFont(places[j], false) == font;) ++j;
    std::string text;
    if (font) {
      for (size_t k = i; k < j; ++k) AppendCode(GlyphCode(places[k], false), &text);
    } else {
      // Escaping drops trailing blanks: a stand-in keeps those before the
      // next run; the last run loses them, as the whole text does.
      text = bytes.substr(i, j - i);
      if (j < n) text += '.';
      ConvertText(text);
      if (j < n) text.pop_back();
      if (text.empty()) continue;
    }
    runs += (i ? " /" : "/") + BackFontName(font) + " (" + text + ")";
  }
  runs += "] def\n";
  fputs(runs.c_str(), o);
  fputs(kMixedWM, o);
  return true;
}
