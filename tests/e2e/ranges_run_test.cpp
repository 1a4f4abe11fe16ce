// Page ranges and odd/even selection in whole runs: which pages are
// printed, the count reported, and the early end of an input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// Ten pages, each a few lines ending in a form feed but the last.
std::string TenPages(const std::string& tag) {
  std::string text;
  for (int i = 1; i <= 10; ++i) {
    text += tag + " page " + std::to_string(i) + "\nsecond line\n";
    if (i < 10) text += "\f";
  }
  return text;
}

// The physical page numbers of the printed pages, in document order.
std::vector<int> PrintedPages(const std::string& doc) {
  std::vector<int> pages;
  for (size_t at = doc.find("\n%%Page: "); at != std::string::npos;
       at = doc.find("\n%%Page: ", at + 1)) {
    size_t blank = doc.find(' ', at + 9);
    pages.push_back(std::stoi(doc.substr(blank + 1)));
  }
  return pages;
}



std::string PageShown(int page) {
  char text[32];
  snprintf(text, sizeof text, "Page %-5d ", page);
  return text;
}

struct SelectCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<int> pages;
  int last_begun;           // the last page laid out before reading stops
  const char* pages_shown;  // after a reversal: its page count
  const char* summary = nullptr;  // the file's summary when not a count of pages printed
};
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class TenPageFile : public ::testing::TestWithParam<SelectCase> {};

TEST_P(TenPageFile, PrintsTheSelectedPages) {
  const SelectCase& c = GetParam();
  WorkDir dir;
  WriteFileBytes(dir.path + "/ten.txt", TenPages("ten"));
  std::vector<std::string> args = c.options;
  args.push_back("ten.txt");
  RunResult r = RunZebo(args, {.cwd = dir.path, .messages_terminal = true});
  ASSERT_EQ(r.status, 0) << r.err;
  r.err = WithoutPropeller(r.err);
  EXPECT_EQ(PrintedPages(r.out), c.pages);
  for (int page : c.pages)
    EXPECT_NE(r.out.find("(ten page " + std::to_string(page) + ")B\n"), std::string::npos) << page;
  std::string summary = c.summary ? c.summary
                                  : "processed - " + std::to_string(c.pages.size()) +
                                        " pages printed.\n";
  EXPECT_NE(r.err.find(summary), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(PageShown(c.last_begun)), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(PageShown(c.last_begun + 1)), std::string::npos) << r.err;
  if (c.pages_shown) {
    EXPECT_NE(r.err.find(c.pages_shown), std::string::npos) << r.err;
  }
  EXPECT_TRUE(r.temp_left.empty());
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, static_cast<int>(c.pages.size()));
}

// The first page past the last range is laid out and skipped; reading stops
// when the one after it would begin.
INSTANTIATE_TEST_SUITE_P(
    Selection, TenPageFile,
    ::testing::Values(
        SelectCase{"one_page", {"-pr5"}, {5}, 6, nullptr},
        SelectCase{"to_the_end", {"-pr3-$"}, {3, 4, 5, 6, 7, 8, 9, 10}, 10, nullptr},
        SelectCase{"two_ranges", {"-pr1-3,5-6"}, {1, 2, 3, 5, 6}, 7, nullptr},
        SelectCase{"minus_range_from_page_one", {"-pr3,-5"}, {1, 2, 3, 4, 5}, 6, nullptr},
        SelectCase{"arguments_add_up", {"-pr10-12", "-pr1-5"}, {1, 2, 3, 4, 5, 10}, 10, nullptr},
        SelectCase{"minus_form_clears", {"-pr2", "-pr-"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10,
                   nullptr, "Done!\n"},
        SelectCase{"odd_within_a_range", {"-apo", "-pr1-10"}, {1, 3, 5, 7, 9}, 10, nullptr},
        SelectCase{"even_pages", {"-ape"}, {2, 4, 6, 8, 10}, 10, nullptr},
        // After a reversal the count shown leaves out a last page begun but
        // not printed.
        SelectCase{"reversed_range", {"-pr2-4", "-in"}, {4, 3, 2}, 5, "Page 1     4 Pages "},
        SelectCase{"reversed_odd_pages_slow", {"-apo", "-ino"}, {9, 7, 5, 3, 1}, 10,
                   "Page 1     9 Pages "},
        SelectCase{"nothing_selected_reversed", {"-pr20", "-inf"}, {}, 10, "Page 10    9 Pages "}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(PageSelection, EveryFileIsSelectedByItsOwnPageNumbers) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/a.txt", TenPages("a"));
  WriteFileBytes(dir.path + "/b.txt", TenPages("b"));
  for (const char* order : {"", "-in", "-ino"}) {
    SCOPED_TRACE(order);
    std::vector<std::string> args = {"-pr1-2", "a.txt", "b.txt"};
    if (*order) args.insert(args.begin(), order);
    RunResult r = RunZebo(args, {.cwd = dir.path, .messages_terminal = true});
    ASSERT_EQ(r.status, 0) << r.err;
    bool reversed = *order != '\0';
    std::vector<int> pages = reversed ? std::vector<int>{2, 1, 2, 1} : std::vector<int>{1, 2, 1, 2};
    EXPECT_EQ(PrintedPages(r.out), pages);
    size_t a = r.out.find("(a page " + std::string(reversed ? "2" : "1") + ")B");
    size_t b = r.out.find("(b page " + std::string(reversed ? "2" : "1") + ")B");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b) << "files keep their order";
    size_t first = r.err.find("processed - 2 pages printed.\n");
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("processed - 2 pages printed.\n", first + 1), std::string::npos);
    EXPECT_EQ(RunGs(r.out).pages, 4);
  }
}

TEST(PageSelection, EvenPagesOfAOnePageFile) {
  RunResult r = RunZebo({"-ape"}, {.stdin_data = "only one page\n", .messages_terminal = true});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(PrintedPages(r.out), std::vector<int>{});
  EXPECT_NE(r.err.find("processed - 0 pages printed.\n"), std::string::npos) << r.err;
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 0);
}

// A writer that never stops: the run must end once the page after the last
// range has begun, for every order of output.
TEST(PageSelection, EndlessPipeEndsAfterTheLastRange) {
  for (const char* order : {"", "-in", "-ino"}) {
    SCOPED_TRACE(order);
    WorkDir dir;
    std::string script = std::string("yes 'an endless line of text' | timeout 60 ") + ZEBO_BIN +
                         " " + order + " -pr2-3";
    RunResult r = RunProgram("/bin/sh", {"-c", script}, {.cwd = dir.path, .messages_terminal = true});
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
    r.err = WithoutPropeller(r.err);
    std::vector<int> pages = *order ? std::vector<int>{3, 2} : std::vector<int>{2, 3};
    EXPECT_EQ(PrintedPages(r.out), pages);
    EXPECT_NE(r.err.find("Skipping   " + PageShown(4)), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(PageShown(5)), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("%%EOF\n"), std::string::npos);
    EXPECT_EQ(RunGs(r.out).pages, 2);
    EXPECT_TRUE(r.temp_left.empty());
  }
}

}  // namespace
