// The columns a character takes on a line.
#include <algorithm>

#include "unicode.h"

namespace {

bool InRanges(const ColumnRange* table, size_t n, uint32_t cp) {
  const ColumnRange* end = table + n;
  // The first range that does not end before cp.
  const ColumnRange* r =
      std::lower_bound(table, end, cp, [](const ColumnRange& a, uint32_t c) { return a.last < c; });
  return r != end && r->first <= cp;
}

}  // namespace

int CharColumns(uint32_t cp) {
  if (cp < 0x300) return 1;  // ASCII, Latin-1 and the Latin extensions
  if (cp >= DoubleColumns[0].first && InRanges(DoubleColumns, DoubleColumnsCount, cp)) return 2;
  return InRanges(ZeroColumns, ZeroColumnsCount, cp) ? 0 : 1;
}
