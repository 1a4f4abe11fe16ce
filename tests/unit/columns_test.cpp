// The columns each character takes, independent of the run's locale.
#include <gtest/gtest.h>

#include <gnu/libc-version.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "unicode.h"

namespace {

// Controls, the soft hyphen and code points without an assigned character take one column, so none
// of these comes back as a negative width. Pairs such as 02FF and 0300, or 036F and 0370, stand on
// the two sides of a range's edge and catch a bound that is off by one.
TEST(CharColumns, WideNarrowAndCombining) {
  struct {
    uint32_t cp;
    int columns;
  } cases[] = {
      {0x0000, 1},  {'A', 1},      {0x007F, 1},   {0x0085, 1},  {0x00AD, 1},  {0x00E9, 1},
      {0x02FF, 1},  {0x0300, 0},   {0x036F, 0},   {0x0370, 1},  {0x0410, 1},  {0x0483, 0},
      {0x05D0, 1},  {0x0591, 0},   {0x1100, 2},   {0x115F, 2},  {0x1160, 0},  {0x200B, 0},
      {0x2010, 1},  {0x2329, 2},   {0x3000, 2},   {0x3042, 2},  {0x3099, 0},  {0x303F, 1},
      {0x4E2D, 2},  {0xAC00, 2},   {0xD7A3, 2},   {0xE000, 1},  {0xFE0F, 0},  {0xFF01, 2},
      {0xFF61, 1},  {0xFFE0, 2},   {0x1F600, 2},  {0x20000, 2}, {0x2FFFD, 1}, {0x30000, 2},
      {0xE0001, 0}, {0xE01EF, 0},  {0x10FFFF, 1}, {0x0378, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CharColumns(c.cp), c.columns) << std::hex << c.cp;
}

TEST(CharColumns, RangesSortedAndDisjoint) {
  using Table = std::pair<const ColumnRange*, size_t>;
  for (auto [table, n] : {Table{ZeroColumns, ZeroColumnsCount}, Table{DoubleColumns, DoubleColumnsCount}}) {
    ASSERT_GT(n, 0u);
    EXPECT_GE(table[0].first, 0x300u);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_LE(table[i].first, table[i].last) << i;
      if (i) {
        // The start must lie beyond last + 1, so ranges that merely touch fail too: after
        // 0300-036F the next may start at 0371 but not at 0370, and such neighbours have to be
        // merged into one range.
        EXPECT_GT(table[i].first, table[i - 1].last + 1) << "ranges " << i - 1 << " and " << i;
      }
    }
  }
}

// Where the C library the table comes from is at hand, every code point it
// gives a width counts the same. Elsewhere its Unicode data may differ.
TEST(CharColumns, AgreesWithTheCLibrary) {
  std::string here = std::string("glibc ") + gnu_get_libc_version();
  if (here != ColumnTableSource) GTEST_SKIP() << "the table comes from " << ColumnTableSource << ", this is " << here;
  // Copied, because the next setlocale call may overwrite the string returned here.
  std::string old = setlocale(LC_CTYPE, nullptr);
  if (!setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  int differ = 0;
  for (uint32_t cp = 0xA0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    int w = wcwidth(static_cast<wchar_t>(cp));
    // A negative width means the library gives none, and the code point is passed over. The count
    // rises only on a mismatch, and only the first ten are listed by number.
    if (w >= 0 && w != CharColumns(cp) && ++differ <= 10) ADD_FAILURE() << std::hex << "U+" << cp;
  }
  setlocale(LC_CTYPE, old.c_str());
  EXPECT_EQ(differ, 0);
}

}  // namespace
