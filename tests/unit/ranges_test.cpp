// The page range list and the page selection test.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sandbox.h"

namespace {

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

// Copies the list into plain pairs, in the list's own order, so that one comparison checks the
// bounds, the order and the number of ranges together.
Ranges List() {
  Ranges out;
  for (const PageRange& r : Cfg.Ranges) out.emplace_back(r.StartPage, r.EndPage);
  return out;
}

// Each inner list is one -pr argument.
struct ListCase {
  const char* name;
  // Inserted in the order written, on top of what the arguments before left.
  std::vector<Ranges> arguments;
  Ranges list;
};
// googletest finds this overload by the argument's type and shows the case's name in place of the
// struct's raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// The instantiation below runs this suite as "Ranges/RangeList", so the plain TESTs named
// RangeList are a separate suite and need not share its fixture.
class RangeList : public ::testing::TestWithParam<ListCase> {};

TEST_P(RangeList, OrderedWithoutOverlapsOrTouches) {
  Sandbox sb;
  for (const Ranges& argument : GetParam().arguments) {
    for (auto [start, end] : argument)
      InsertRange(start, end);
  }
  EXPECT_EQ(List(), GetParam().list);
  ClearRange();
  EXPECT_TRUE(Cfg.Ranges.empty());
}

// Both ends of a range are inclusive, so 1-3 and 4-6 touch and become 1-6, while 1-3 and 5-6 leave
// page 4 out and stay apart. One insertion can close a gap on both sides: 3-4 between 1-2 and 5-6
// leaves the single range 1-6.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeList,
    ::testing::Values(
        ListCase{"overlapping_merge", {{{1, 3}, {2, 5}}}, {{1, 5}}},
        ListCase{"touching_merge", {{{1, 3}, {4, 6}}}, {{1, 6}}},
        ListCase{"gap_of_one_page_stays", {{{1, 3}, {5, 6}}}, {{1, 3}, {5, 6}}},
        ListCase{"kept_in_page_order", {{{10, 12}, {1, 2}}}, {{1, 2}, {10, 12}}},
        ListCase{"single_page_inside_a_range", {{{3, 3}, {1, 5}}}, {{1, 5}}},
        ListCase{"contained_range_vanishes", {{{1, 10}, {3, 4}}}, {{1, 10}}},
        ListCase{"middle_range_joins_its_neighbours", {{{1, 2}, {5, 6}, {3, 4}}}, {{1, 6}}},
        ListCase{"equal_starts_keep_the_larger_end", {{{3, 4}, {3, 10}}}, {{3, 10}}},
        ListCase{"end_of_file_swallows_what_follows", {{{5, LastPage}, {7, 9}, {1, 4}}},
                 {{1, LastPage}}},
        ListCase{"pages_past_16_bits_merge", {{{1, 65535}, {65536, 70000}}}, {{1, 70000}}},
        ListCase{"last_page_next_to_a_range", {{{1, LastPage - 1}, {LastPage, LastPage}}},
                 {{1, LastPage}}},
        ListCase{"several_arguments_add_up", {{{10, 12}}, {{1, 5}}, {{6, 8}}},
                 {{1, 8}, {10, 12}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Random ranges over pages 1 to 40, one at a time: after each one the list
// is the pages inserted so far as separate, ordered runs, and the selection
// test picks exactly those pages.
TEST(RangeList, EveryInsertionLeavesTheRunsOfThePagesSoFar) {
  Sandbox sb;
  Cfg.bRanging = 1;
  // The fixed seed gives the same ranges on every run, so the insertion number in a failure
  // message can be reached again.
  std::mt19937 random(27);
  std::set<uint32_t> pages;
  for (int i = 0; i < 300; ++i) {
    // Starts over every 60 insertions: pages 1 to 40 fill up, and a full list would no longer
    // exercise gaps and merges.
    if (i % 60 == 0) {
      ClearRange();
      pages.clear();
    }
    // The end is at most 3 past the start, so no range goes beyond page 43.
    uint32_t start = 1 + random() % 40, end = start + random() % 4;
    InsertRange(start, end);
    for (uint32_t p = start; p <= end; ++p) pages.insert(p);
    // The expected list, built from the set's ascending pages: one that follows the last run's end
    // extends it, any other opens a new run. Pages 3, 4 and 6 give 3-4 and 6-6.
    Ranges runs;
    for (uint32_t p : pages)
      if (!runs.empty() && runs.back().second + 1 == p)
        runs.back().second = p;
      else
        runs.emplace_back(p, p);
    ASSERT_EQ(List(), runs) << "after " << start << "-" << end << ", insertion " << i;
    // Pages 44 and 45 are never inserted, so the selection is also tested past every range. The
    // set's count is 0 or 1, and PageSelected must return just that.
    for (uint32_t p = 1; p <= 45; ++p)
      ASSERT_EQ(PageSelected(p), pages.count(p)) << "page " << p << ", insertion " << i;
  }
}

TEST(RangeList, MinusRangeOfALaterTextStartsAtPageOne) {
  Sandbox sb;
  // The missing start means page 1, not the page after 3, so the new range 1-5 takes in the 3
  // already listed.
  ASSERT_EQ(ParseRanges("3,-5"), 0);
  EXPECT_EQ(List(), (Ranges{{1, 5}}));
  EXPECT_EQ(Cfg.HighPage, 5);
}

// Page numbers past 16 bits are their own pages: 65537 is not page 1.
TEST(Selection, PageNumbersPast16Bits) {
  Sandbox sb;
  // 65537 modulo 65536 is 1, so a number cut to 16 bits would mix up the two pages asked for
  // below.
  InsertRange(65536, 65540);
  Cfg.bRanging = 1;
  EXPECT_EQ(PageSelected(65537), 1);
  EXPECT_EQ(PageSelected(1), 0);
  EXPECT_EQ(PageSelected(65541), 0);
  // With odd pages only, a page must pass both tests: 65538 lies in the range but is even.
  Cfg.bPrint2nd = 1;
  Cfg.EvenOrOdd = 1;
  EXPECT_EQ(PageSelected(65537), 1);
  EXPECT_EQ(PageSelected(65538), 0);
}

struct SelectCase {
  const char* name;
  Ranges ranges;  // empty: no -pr
  int odd_even;   // -1: no -ap; 1 odd, 0 even
  std::vector<int> selected;
};
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class Selection : public ::testing::TestWithParam<SelectCase> {};

TEST_P(Selection, PagesOneToTwelve) {
  Sandbox sb;
  const SelectCase& c = GetParam();
  for (auto [start, end] : c.ranges)
    InsertRange(start, end);
  Cfg.bRanging = !c.ranges.empty();
  Cfg.bPrint2nd = c.odd_even >= 0;
  // Both -1 and 0 give 0 here; it is bPrint2nd that tells "no -ap" from "even pages".
  Cfg.EvenOrOdd = static_cast<uint16_t>(c.odd_even == 1);
  std::vector<int> got;
  for (int page = 1; page <= 12; ++page)
    if (PageSelected(static_cast<uint32_t>(page))) got.push_back(page);
  EXPECT_EQ(got, c.selected);
}

// Odd and even go by the page's own number, not its place in the range: of 3-5 and 8-9 the even
// pages are 4 and 8.
INSTANTIATE_TEST_SUITE_P(
    Pages, Selection,
    ::testing::Values(
        SelectCase{"everything", {}, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        SelectCase{"one_page", {{5, 5}}, -1, {5}},
        SelectCase{"two_ranges", {{2, 3}, {9, 10}}, -1, {2, 3, 9, 10}},
        SelectCase{"to_the_end", {{10, LastPage}}, -1, {10, 11, 12}},
        SelectCase{"odd_only", {}, 1, {1, 3, 5, 7, 9, 11}},
        SelectCase{"even_only", {}, 0, {2, 4, 6, 8, 10, 12}},
        SelectCase{"odd_within_a_range", {{1, 10}}, 1, {1, 3, 5, 7, 9}},
        SelectCase{"even_within_two_ranges", {{3, 5}, {8, 9}}, 0, {4, 8}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A five-page input of form feeds, converted in process with -pr2-3: page 1
// and page 4 are laid out and skipped, reading stops when page 5 would
// begin.
TEST(Selection, ReadingStopsAtThePageAfterTheLastRange) {
  Sandbox sb;
  InsertRange(2, 3);
  // Set by hand to the last range's end, as the ranges do not come through ParseRanges here, which
  // keeps it for the option.
  Cfg.HighPage = 3;
  Cfg.bRanging = 1;
  Cfg.bBannerOn = 0;
  std::string pages = "one\n\ftwo\n\fthree\n\ffour\n\ffive\n\fsix\n";
  sb.Lines(pages);
  // The page number counts skipped pages too and stands at 4, while PagesPrinted counts pages 2
  // and 3 alone.
  EXPECT_EQ(Job.PageNo_PS, 4);
  EXPECT_EQ(Job.bSkipToEnd, 1);
  EXPECT_EQ(Job.PagesPrinted, 2);
  std::string page = sb.Page();
  // The text of a printed page stands in the output as a PostScript string, in parentheses.
  EXPECT_EQ(page.find("(one)"), std::string::npos);
  EXPECT_NE(page.find("(two)"), std::string::npos);
  EXPECT_NE(page.find("(three)"), std::string::npos);
  EXPECT_EQ(page.find("(four)"), std::string::npos);
  EXPECT_NE(sb.Console().find("Skipping   Page 4"), std::string::npos) << sb.Console();
  EXPECT_EQ(sb.Console().find("Page 5"), std::string::npos) << sb.Console();
}

}  // namespace
