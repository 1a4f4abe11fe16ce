// The columns of a watermark whose text holds characters beyond the
// document's set: a wide character of another font takes two.
#include <string>
#include <vector>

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
