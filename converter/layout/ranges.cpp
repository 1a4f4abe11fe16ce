// The page ranges of -pr and the page selection test.
#include <algorithm>
#include <new>

#include "platform.h"
#include "settings_write.h"
#include "zebo.h"

namespace {

// Whether two ranges overlap or touch; in 64 bits, so that a range ending
// at the end of the file cannot wrap.
bool Joins(uint32_t end, uint32_t next_start) { return uint64_t(end) + 1 >= next_start; }

}  // namespace

void InsertRange(uint32_t start, uint32_t end) {
  std::vector<PageRange>& ranges = Cfg.Ranges;
  // The ranges from `first` up to `last` overlap or touch the new one: the
  // list is ordered and separate, so their ends rise and they are adjacent.
  auto first = std::find_if(ranges.begin(), ranges.end(),
                            [start](const PageRange& r) { return Joins(r.EndPage, start); });
  auto last = first;
  while (last != ranges.end() && Joins(end, last->StartPage)) ++last;
  if (first == last) {
    try {
      ranges.insert(first, PageRange{start, end});
    } catch (const std::bad_alloc&) {
      Say("%sNot enough free memory available!\n", Out.VerString);
      MyExit(1, 0);
    }
    return;
  }
  first->StartPage = std::min(first->StartPage, start);
  first->EndPage = std::max(last[-1].EndPage, end);
  ranges.erase(first + 1, last);
}

void ClearRange() { Cfg.Ranges.clear(); }

uint16_t PageSelected(uint32_t page) {
  uint16_t selected = 1;
  if (Cfg.bRanging) {
    // The last range starting at or before the page is the only one that can hold it.
    const std::vector<PageRange>& ranges = Cfg.Ranges;
    auto after = std::upper_bound(ranges.begin(), ranges.end(), page,
                                  [](uint32_t p, const PageRange& r) { return p < r.StartPage; });
    selected = after != ranges.begin() && page <= after[-1].EndPage;
  }
  if (selected && Cfg.bPrint2nd && (page & 1) != Cfg.EvenOrOdd) selected = 0;
  return selected;
}
