// Page ranges and odd/even selection in whole runs: which pages are
// printed, the count reported, and the early end of an input.
#include <gtest/gtest.h>

#include <cstdlib>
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
       at = doc.find("\n%%Page: ", at + 1))
    pages.push_back(std::stoi(doc.substr(at + 9)));  // the label
  return pages;
}


// The printed pages of a one-file document, each the text from its start to
// its "EndPage" with the page comments left out, so that a page can be
// compared with the same page of another run whatever the comments number.
std::vector<std::string> PageTexts(const std::string& doc) {
  std::vector<std::string> pages;
  size_t at = doc.find("%%EndSetup\n");
  if (at == std::string::npos) return pages;
  at += 11;
  std::string page;
  while (at < doc.size()) {
    size_t end = doc.find('\n', at);
    if (end == std::string::npos) break;
    size_t len = end + 1 - at;
    if (doc.compare(at, 7, "%%Page:") != 0) page.append(doc, at, len);
    if (doc.compare(at, len, "EndPage\n") == 0) {
      pages.push_back(page);
      page.clear();
    }
    at = end + 1;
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
  RunResult r = RunZebo(args, RunOptions().Cwd(dir.path).MessagesTerminal());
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
        // After a reversal the count shown is the pages laid out, as in the
        // normal run, a last page begun but not printed included.
        SelectCase{"reversed_range", {"-pr2-4", "-in"}, {4, 3, 2}, 5, "Page 1     5 Pages "},
        SelectCase{"reversed_odd_pages_slow", {"-apo", "-ino"}, {9, 7, 5, 3, 1}, 10,
                   "Page 1     10 Pages "},
        SelectCase{"nothing_selected_reversed", {"-pr20", "-inf"}, {}, 10,
                   "Page 10    10 Pages "}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(PageSelection, EveryFileIsSelectedByItsOwnPageNumbers) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/a.txt", TenPages("a"));
  WriteFileBytes(dir.path + "/b.txt", TenPages("b"));
  for (const char* order : {"", "-in", "-ino"}) {
    SCOPED_TRACE(order);
    std::vector<std::string> args = {"-pr1-2", "a.txt", "b.txt"};
    if (*order) args.insert(args.begin(), order);
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path).MessagesTerminal());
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
  RunResult r = RunZebo({"-ape"}, RunOptions().StdinData("only one page\n").MessagesTerminal());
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
    // Read byte by byte (-enb), standard input is converted as it comes;
    // the scan that finds its encoding would wait for its end.
    std::string script = std::string("yes 'an endless line of text' | timeout 60 ") + ZEBO_BIN +
                         " -enb " + order + " -pr2-3";
    RunResult r =
        RunProgram("/bin/sh", {"-c", script}, RunOptions().Cwd(dir.path).MessagesTerminal());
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

// Page breaks never depend on the selection: each printed page holds what
// the same page holds in the run without selection, banners included.
TEST(PageSelection, PagesAreThoseOfTheUnselectedRun) {
  WorkDir dir;
  std::string lines;
  for (int i = 1; i <= 1000; ++i) lines += std::to_string(i) + "\n";
  WriteFileBytes(dir.path + "/s.txt", lines);
  auto run = [&](std::vector<std::string> args) {
    args.push_back("s.txt");
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 0) << r.err;
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    std::vector<std::string> pages = PageTexts(r.out);
    EXPECT_EQ(gs.pages, static_cast<int>(pages.size()));
    return pages;
  };
  const std::vector<std::vector<std::string>> banners = {{"-g1"}, {"-g1", "-2c"}, {"-ga"}, {}};
  for (const auto& banner : banners) {
    std::vector<std::string> all = run(banner);
    ASSERT_GE(all.size(), 4u);
    struct {
      const char* option;
      std::vector<size_t> pages;
    } selections[] = {{"-apo", {}}, {"-ape", {}}, {"-pr3-4", {3, 4}}};
    for (size_t page = 1; page <= all.size(); ++page) selections[1 - page % 2].pages.push_back(page);
    for (const auto& sel : selections) {
      std::vector<std::string> args = banner;
      args.push_back(sel.option);
      std::string trace;
      for (const auto& a : args) trace += a + " ";
      SCOPED_TRACE(trace);
      std::vector<std::string> printed = run(args);
      ASSERT_EQ(printed.size(), sel.pages.size());
      for (size_t i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i], all[sel.pages[i] - 1]) << "page " << sel.pages[i];
    }
  }
}

// A reversed run reports what the normal run reports: the pages laid out
// and the pages printed, for every way of collecting the pages.
TEST(PageSelection, ReversedRunReportsTheCountsOfTheNormalRun) {
  WorkDir dir;
  std::string lines;
  for (int i = 1; i <= 100; ++i) lines += "line " + std::to_string(i) + "\n";
  WriteFileBytes(dir.path + "/ten.txt", lines);
  // The console text of a quiet run, or of a full one; Ghostscript runs the
  // document once.
  auto messages = [&](std::vector<std::string> args, bool quiet) {
    args.insert(args.begin(), {"-lp10", quiet ? "-qu" : "-qu-"});
    args.push_back("ten.txt");
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path).MessagesTerminal());
    EXPECT_EQ(r.status, 0) << r.err;
    if (quiet) {
      EXPECT_TRUE(RunGs(r.out).ok);
    }
    return WithoutPropeller(r.err);
  };
  // The last page laid out is skipped, the pages end after a range, none
  // is printed, none is skipped.
  for (const char* select : {"-apo", "-pr2-4", "-pr20", "-pr-"}) {
    std::string normal_quiet = messages({select}, true);
    std::string normal = messages({select}, false);
    size_t count_at = normal_quiet.find("ten.txt - ");
    ASSERT_NE(count_at, std::string::npos) << normal_quiet;
    std::string count = normal_quiet.substr(count_at);
    std::string laid_out = count.substr(10, count.find(' ', 10) - 10);
    size_t summary_at = normal.find("processed - ");
    if (summary_at == std::string::npos) summary_at = normal.find("Done!");
    ASSERT_NE(summary_at, std::string::npos) << normal;
    std::string summary = normal.substr(summary_at, normal.find('\n', summary_at) - summary_at);
    for (const char* order : {"-in", "-inf", "-ino"}) {
      SCOPED_TRACE(std::string(select) + " " + order);
      std::string quiet = messages({select, order}, true);
      EXPECT_EQ(quiet.substr(quiet.find("ten.txt - ")), count);
      EXPECT_NE(quiet.find(laid_out + " Pages "), std::string::npos) << quiet;
      EXPECT_NE(messages({select, order}, false).find(summary), std::string::npos) << summary;
    }
  }
}

// Page numbers, counts and ranges past 65,535 pages: a file of 65,540 pages
// of one line each. The pages are counted from the documents' text; of the
// large documents Ghostscript runs the reversed one (some 3 seconds), of
// the others a few pages past 65,535.
TEST(PageSelection, MoreThan65535Pages) {
  WorkDir dir;
  const int total = 65540;
  std::string lines;
  for (int i = 1; i <= total; ++i) lines += std::to_string(i) + "\n";
  WriteFileBytes(dir.path + "/big.txt", lines);
  // The console is a log but for the one run whose summary is looked at: a
  // terminal gets a progress line for each page.
  auto run = [&](std::vector<std::string> args, bool terminal = false) {
    args.insert(args.begin(), {"-lp1", "-nb"});
    args.push_back("big.txt");
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path).MessagesTerminal(terminal));
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
    r.err = WithoutPropeller(r.err);
    return r;
  };
  // The line numbers on the pages, in document order: the first text line
  // after the body font is chosen, one per page ended.
  auto printed = [](const std::string& doc) {
    std::vector<int> numbers;
    for (size_t at = doc.find("\n0 F\n"); at != std::string::npos; at = doc.find("\n0 F\n", at + 1))
      numbers.push_back(atoi(doc.c_str() + doc.find(" (", at) + 2));
    EXPECT_EQ(Count(doc, "\nEndPage\n"), static_cast<int>(numbers.size()));
    return numbers;
  };
  auto from_to = [](int first, int last, int step) {
    std::vector<int> v;
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) v.push_back(i);
    return v;
  };

  RunResult all = run({"-pr1-$"});
  EXPECT_EQ(printed(all.out), from_to(1, total, 1));
  EXPECT_NE(all.err.find("big.txt - 65540 pages"), std::string::npos) << all.err;

  RunResult from3 = run({"-pr3-$"}, true);
  EXPECT_EQ(printed(from3.out), from_to(3, total, 1));
  EXPECT_NE(from3.err.find("processed - 65538 pages printed."), std::string::npos);

  RunResult odd = run({"-apo"});
  EXPECT_EQ(printed(odd.out), from_to(1, total - 1, 2));
  EXPECT_NE(odd.err.find("big.txt - 65540 pages"), std::string::npos) << odd.err;

  RunResult reversed = run({"-in"});
  EXPECT_EQ(printed(reversed.out), from_to(total, 1, -1));
  EXPECT_NE(reversed.err.find("65540 Pages "), std::string::npos);
  GsResult gs = RunGs(reversed.out);
  EXPECT_TRUE(gs.ok) << gs.output.substr(0, 300);
  EXPECT_EQ(gs.pages, total);
  EXPECT_EQ(run({"-inf"}).out, reversed.out) << "the fast file sort writes the same pages";

  // A few pages past 65,535, with their page numbers in the banner.
  std::vector<std::string> banner_args = {"-lp1", "-pr65534-65537", "-in", "big.txt"};
  RunResult few = RunZebo(banner_args, RunOptions().Cwd(dir.path).MessagesTerminal());
  ASSERT_EQ(few.status, 0) << few.err;
  for (int page = 65534; page <= 65537; ++page)
    EXPECT_NE(few.out.find("Page: " + std::to_string(page) + ")B"), std::string::npos) << page;
  EXPECT_EQ(printed(few.out).size(), 4u);
  EXPECT_NE(WithoutPropeller(few.err).find("processed - 4 pages printed."), std::string::npos);
  gs = RunGs(few.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 4);
}

}  // namespace
