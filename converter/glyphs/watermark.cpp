// A watermark whose text holds characters beyond the document's set: the
// text in runs of one font each (Times-Bold for the set, its copy, drawn
// bold fonts), and a WM in place of the prolog's that shows them one after
// the other, centred on their whole width as the prolog's WM centres its
// one string.
#include <string>
#include <vector>

#include "texts.h"
#include "unicode.h"
#include "zebo.h"

size_t WatermarkColumns() {
  std::string bytes;
  std::vector<uint32_t> places;
  const CharCounts* map = Glyphs.OwnPlaces[kBackText];
  if (!map || !DecodeMixed(Lay.BackTextRaw, &bytes, &places, map, false))
    return Lay.BackText.size();
  size_t columns = 0;
  for (uint32_t place : places) columns += place ? static_cast<size_t>(GlyphColumns(place)) : 1;
  return columns;
}

bool WriteMixedWatermark(OutputWriter& o) {
  const std::string runs = OwnTextRuns(kBackText, Lay.BackTextRaw);
  if (runs.empty()) return false;
  o.Printf("/BackRuns %s def\n", runs.c_str());
  o.Write(WatermarkRuns);
  return true;
}
