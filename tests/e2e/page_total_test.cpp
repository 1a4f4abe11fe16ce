// "Page n of m" (-pn) in whole runs: every banner says its page and the
// file's page count, the numbers of the run without selection, under every
// layout, page selection and reverse order, from files and standard input.
// Every document runs in Ghostscript.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"

namespace {

// Pages of many kinds: long lines that wrap, form feeds, blank lines, and
// more than 100 lines, so that one-digit line numbers grow twice.
std::string Mixed() {
  std::string text;
  for (int i = 1; i <= 400; ++i) {
    text += "line " + std::to_string(i);
    if (i % 7 == 0) text += " " + std::string(150, 'w') + " end";
    if (i % 11 == 0) text += "\n";
    text += i % 97 == 0 ? "\f" : "\n";
  }
  return text;
}

struct Banner {
  unsigned page, of;  // of: 0 when the banner has no count
  bool operator==(const Banner& b) const { return page == b.page && of == b.of; }
};
void PrintTo(const Banner& b, std::ostream* os) { *os << b.page << " of " << b.of; }

// The page fields of the document's banners, normal and gaudy, in document order.
std::vector<Banner> Banners(const std::string& doc) {
  static const std::regex field(R"(Page: (\d+)(?: of (\d+))?\)B\n|\]\((\d+)(?: of (\d+))?\) (?:true|false) -?\d+ Gaudy\n)");
  std::vector<Banner> found;
  for (std::sregex_iterator m(doc.begin(), doc.end(), field), end; m != end; ++m) {
    int n = (*m)[1].matched ? 1 : 3;
    found.push_back({static_cast<unsigned>(std::stoul((*m)[n])),
                     (*m)[n + 1].matched ? static_cast<unsigned>(std::stoul((*m)[n + 1])) : 0u});
  }
  return found;
}

// The document with " of m" taken out of its banners: the run without -pn.
std::string WithoutCounts(const std::string& doc) {
  static const std::regex count(R"(( \d+| \(\d+|\]\(\d+) of \d+\))");
  return std::regex_replace(doc, count, "$1)");
}

std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += a + " ";
  return s;
}

RunResult Convert(const WorkDir& dir, std::vector<std::string> args, const RunOptions& extra = {}) {
  RunOptions options = extra;
  options.cwd = dir.path;
  RunResult r = RunZebo(args, options);
  EXPECT_EQ(r.status, 0) << r.err;
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  return r;
}

}  // namespace

// For each layout the banners of the counted run are those of the plain
// run with " of m", m the plain run's last page; the rest of the document
// is the same bytes. Selections and reverse orders print the numbers of
// the full run.
class EveryLayout : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(EveryLayout, SelectionsAndOrdersCountTheWholeFile) {
  const std::vector<std::string>& layout = GetParam();
  WorkDir dir;
  WriteFileBytes(dir.path + "/m.txt", Mixed());
  std::vector<std::string> args = layout;
  args.push_back("m.txt");
  RunResult plain = Convert(dir, args);
  std::vector<Banner> full = Banners(plain.out);
  ASSERT_GE(full.size(), 1u);
  // Every page of a plain run ends with EndPage, every column and N-up slot not.
  const unsigned m = static_cast<unsigned>(Count(plain.out, "\nEndPage\n"));
  ASSERT_GE(m, 4u);
  if (layout.empty() || layout[0] != "-g1") {
    EXPECT_EQ(full.back().page, m);
  }
  std::vector<Banner> counted_full;
  for (const Banner& b : full) counted_full.push_back({b.page, m});

  args.insert(args.begin(), "-pn");
  RunResult counted = Convert(dir, args);
  EXPECT_EQ(Banners(counted.out), counted_full);
  EXPECT_EQ(WithoutCounts(counted.out), plain.out);

  // Selections and reverse orders print those pages with the same numbers.
  const std::vector<std::vector<std::string>> selections = {
      {"-pr2-3"}, {"-in"}, {"-inf"}, {"-pr2-3", "-ino"}, {"-ape"}};
  for (const auto& sel : selections) {
    SCOPED_TRACE(Joined(sel));
    std::vector<std::string> sargs = sel;
    sargs.insert(sargs.end(), args.begin(), args.end());
    std::vector<Banner> got = Banners(Convert(dir, sargs).out);
    std::vector<Banner> want;
    for (const Banner& b : counted_full) {
      bool in_range = sel[0] != "-pr2-3" || (b.page >= 2 && b.page <= 3);
      bool parity = sel[0] != "-ape" || b.page % 2 == 0;
      if (in_range && parity) want.push_back(b);
    }
    if (sel.back().rfind("-in", 0) == 0) std::reverse(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PageOfPages, EveryLayout,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"-2c"},
                      std::vector<std::string>{"-up2"}, std::vector<std::string>{"-up4"},
                      std::vector<std::string>{"-ln1"}, std::vector<std::string>{"-ga"},
                      std::vector<std::string>{"-g1"},
                      std::vector<std::string>{"-2c", "-ga", "-ln", "-enu"}),
    [](const auto& tc) {
      std::string name = "plain";
      if (!tc.param.empty()) name.clear();
      for (const std::string& a : tc.param) name += (name.empty() ? "" : "_") + a.substr(1);
      return name;
    });

// Each file counts its own pages; standard input, from a file or a pipe,
// is read twice as a named file is; without a banner nothing is counted.
TEST(PageOfPages, EachFileAndStandardInput) {
  WorkDir dir;
  std::string two, five;
  for (int i = 0; i < 100; ++i) two += "two\n";
  for (int i = 0; i < 4; ++i) five += "page\f";
  five += "last\n";
  WriteFileBytes(dir.path + "/two.txt", two);
  WriteFileBytes(dir.path + "/five.txt", five);
  EXPECT_EQ(Banners(Convert(dir, {"-pn", "two.txt", "five.txt"}).out),
            (std::vector<Banner>{{1, 2}, {2, 2}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));

  const std::vector<Banner> stdin_want = {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
  RunResult from_file = Convert(dir, {"-pn"}, RunOptions().StdinData(five));
  EXPECT_EQ(Banners(from_file.out), stdin_want);
  // A pipe larger than what is held in memory goes through a temporary
  // file, which is gone after the run. Its lines are cut, so that its
  // pages are few.
  std::string big;
  for (int i = 0; big.size() < (9u << 19); ++i) big += std::to_string(i) + std::string(4000, 'x') + "\n";
  RunResult piped = Convert(dir, {"-pn", "-qu", "-tr"}, RunOptions().Feed([&](pid_t, int fd) {
    for (size_t at = 0; at < big.size();) {
      ssize_t n = write(fd, big.data() + at, big.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
  }));
  std::vector<Banner> got = Banners(piped.out);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.size(), got.back().of);
  EXPECT_EQ(got.front(), (Banner{1, static_cast<unsigned>(got.size())}));
  EXPECT_TRUE(piped.temp_left.empty());
  RunResult plain = Convert(dir, {"-qu", "-tr"}, RunOptions().StdinData(big));
  EXPECT_EQ(WithoutCounts(piped.out), plain.out);

  // No banner, no count: the document is that of the run without -pn.
  EXPECT_EQ(Convert(dir, {"-pn", "-nb", "five.txt"}).out, Convert(dir, {"-nb", "five.txt"}).out);
  // The minus form takes it back.
  EXPECT_EQ(Convert(dir, {"-pn", "-pn-", "five.txt"}).out, Convert(dir, {"five.txt"}).out);
}

// A banner whose name and count do not fit shortens the name, never the count.
TEST(PageOfPages, ALongNameMakesRoomForTheCount) {
  WorkDir dir;
  std::string name(70, 'n');
  WriteFileBytes(dir.path + "/" + name, "text\n");
  RunResult r = Convert(dir, {"-pn", name});
  EXPECT_NE(r.out.find("Page: 1 of 1)B\n"), std::string::npos);
  EXPECT_NE(r.out.find("(..."), std::string::npos) << "the name gives way";
}
