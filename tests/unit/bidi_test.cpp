// The visual order of lines by the Unicode Bidirectional Algorithm: the
// short way for lines of right-to-left letters and numbers gives what
// FriBidi's whole algorithm gives, and lines with anything else take the
// whole algorithm.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "complex_text.h"

namespace {

bool HaveFriBidi() {
  const uint32_t alef = 0x05D0;
  return VisualOrder(&alef, 1, false, nullptr, nullptr) >= 0;
}

std::vector<uint32_t> Line(const std::u32string& s) { return std::vector<uint32_t>(s.begin(), s.end()); }

struct Order {
  int base;
  std::vector<int> map;
  std::vector<uint8_t> levels;
};

Order OrderOf(const std::vector<uint32_t>& line, bool fast) {
  Order o;
  o.base = VisualOrder(line.data(), line.size(), fast, &o.map, &o.levels);
  return o;
}

TEST(VisualOrder, KnownLines) {
  if (!HaveFriBidi()) GTEST_SKIP() << "built without FriBidi";
  struct Case {
    std::u32string line;
    int base;
    std::vector<int> map;
  };
  const Case cases[] = {
      {U"\u05E9\u05DC\u05D5\u05DD", 1, {3, 2, 1, 0}},           // שלום: read from the right
      {U"ab \u05D0\u05D1 cd", 0, {0, 1, 2, 4, 3, 5, 6, 7}},      // Hebrew inside English
      {U"\u05D0 12 \u05D1", 1, {5, 4, 2, 3, 1, 0}},              // a number inside Hebrew
      {U"\u0627 1,250 \u0628", 1, {8, 7, 2, 3, 4, 5, 6, 1, 0}},  // a number with its comma
      {U"\u05D0 abc \u05D1", 1, {6, 5, 2, 3, 4, 1, 0}},          // English inside Hebrew
  };
  for (const Case& c : cases) {
    Order o = OrderOf(Line(c.line), true);
    EXPECT_EQ(o.base, c.base);
    EXPECT_EQ(o.map, c.map);
  }
}

// Random lines of the characters the short way takes (and a few it does
// not): both ways give the same order and levels.
TEST(VisualOrder, ShortWayAgreesWithTheWholeAlgorithm) {
  if (!HaveFriBidi()) GTEST_SKIP() << "built without FriBidi";
  const char32_t alphabet[] = {
      U'\u05D0', U'\u05D1', U'\u0627', U'\u0628', U'\u064E',  // Hebrew, Arabic letters, a fatha (NSM)
      U' ',      U'1',      U'2',      U'\u0661', U'\u06F2',  // blanks, European and Arabic digits
      U',',      U'.',      U':',      U'+',      U'-',       // separators
      U'$',      U'%',      U'#',      U'(',      U')',       // terminators, brackets
      U'[',      U']',      U'!',      U'"',      U'\u060C',  // Arabic comma
      U'a',      U'\u200F',                                   // Latin, RLM: the whole algorithm
  };
  std::mt19937 rnd(20270104);
  int fast_lines = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint32_t> line(1 + rnd() % 24);
    bool latin = rnd() % 4 == 0;
    for (uint32_t& c : line) c = alphabet[rnd() % (sizeof alphabet / sizeof alphabet[0] - (latin ? 0 : 2))];
    Order fast = OrderOf(line, true), whole = OrderOf(line, false);
    std::string shown;
    for (uint32_t c : line) shown += " " + std::to_string(c);
    ASSERT_EQ(fast.base, whole.base) << shown;
    ASSERT_EQ(fast.map, whole.map) << shown;
    ASSERT_EQ(fast.levels, whole.levels) << shown;
    fast_lines += !latin;
  }
  EXPECT_GT(fast_lines, 10000);
}

}  // namespace
