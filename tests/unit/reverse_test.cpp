// Reverse page order: the block, the page lists and the temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run.h"
#include "sandbox.h"

namespace {

// A fresh directory that is TMPDIR while the test runs, where the
// temporary file goes.
class InTempDir {
 public:
  InTempDir() : dir_(MakeTempDir()) {
    const char* old = getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  ~InTempDir() {
    if (had_)
      setenv("TMPDIR", old_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    RemoveTree(dir_);
  }
  const std::string& Path() const { return dir_; }
  bool Empty() const { return std::filesystem::is_empty(dir_); }

 private:
  std::string dir_, old_;
  bool had_ = false;
};

TEST(GetSortMemory, BlockOfTwiceTheInputAtLeastTenThousand) {
  struct {
    int64_t size, req;
  } cases[] = {{0, 10000}, {5000, 10000}, {5001, 10002}, {1 << 20, 2 << 20}};
  for (const auto& c : cases) {
    Sandbox sb;
    GetSortMemory(c.size);
    EXPECT_EQ(Job.MemReq, c.req) << c.size;
    EXPECT_EQ(Job.bMemSort, 1) << c.size;
    EXPECT_EQ(Job.BlockPoint, Job.Block);
    EXPECT_EQ(Job.BlockTop - Job.Block, c.req);
  }
  Sandbox sb;
  Cfg.bMemSortAllow = 0;
  GetSortMemory(100);
  EXPECT_EQ(Job.MemReq, 10000);
  EXPECT_EQ(Job.bMemSort, 0) << "a file method is used";
  EXPECT_EQ(Job.Block, nullptr);
}

// Pages bigger than 16 bits can count are measured in full; an offset
// past 32 bits from its block's base begins a block of its own.
TEST(AddPageOffset, MeasuresPagesOfAnySize) {
  Sandbox sb;
  const uint64_t starts[] = {0, 70000, 70100, 5000000000ull, 5000000010ull};
  for (uint64_t at : starts) {
    Job.TotalFileBytes = at;
    AddPageOffset();
  }
  EXPECT_EQ(Job.MaxPageBytes, 5000000000ull - 70100);
  const pf* top = Job.PPtrF_curr;
  ASSERT_EQ(top->count, 2u);
  EXPECT_EQ(top->base + top->offset[1], 5000000010ull);
  EXPECT_EQ(top->base + top->offset[0], 5000000000ull);
  ASSERT_NE(top->prevpageptr, nullptr);
  EXPECT_EQ(top->prevpageptr->count, 3u);
  EXPECT_EQ(top->prevpageptr->base + top->prevpageptr->offset[2], 70100u);
}

// The fast method over more pages than a block of the list holds, with
// pages larger than the buffer it copies through and empty ones: each
// comes out whole, last first, under its own page number.
TEST(ReversePages, FastMethodPagesOfEverySize) {
  InTempDir dir;
  Sandbox sb;
  Cfg.bPrintInv = 1;
  Cfg.bNewRev = 1;
  OpenSortFile();
  const int count = 2 * static_cast<int>(pf::kMarks) + 3;
  std::vector<std::string> pages;
  for (int i = 1; i <= count; ++i) {
    Job.PagesPrinted++;
    Job.PageNo_PS = static_cast<uint16_t>(2 * i);  // numbers as a page selection leaves them
    AddPageOffset();
    std::string page = "page " + std::to_string(i) + "\n";
    if (i % 100 == 0) page += std::string(65536 + static_cast<size_t>(i), static_cast<char>('a' + i % 26)) + "\n";
    if (i % 97 == 0) page.clear();
    StringOutN(page.data(), page.size());
    pages.push_back(page);
  }
  ReversePages();
  std::string expected;
  for (int i = count; i >= 1; --i)
    expected += "%%Page: " + std::to_string(2 * i) + " " + std::to_string(count + 1 - i) + "\n" + pages[i - 1];
  EXPECT_TRUE(sb.Page() == expected) << "the pages differ";
  EXPECT_EQ(Job.PPtrF_curr, nullptr);
  EXPECT_TRUE(dir.Empty());
}

// The output of a file can outgrow a block sized from its input; the block
// grows and the pages already collected move with it.
TEST(MemReverse, BlockGrowsAndPagesComeOutLastFirst) {
  Sandbox sb;
  GetSortMemory(10);
  ASSERT_EQ(Job.bMemSort, 1);
  std::string expected;
  std::string pages[4];
  for (int i = 0; i < 4; ++i) {
    Job.PagesPrinted++;
    Job.PageNo_PS = static_cast<uint16_t>(i + 1);
    AddPage();
    pages[i] = "page " + std::to_string(i + 1) + "\n" + std::string(9000 + i, 'a' + i) + "\n";
    StringOut(pages[i].c_str());
  }
  EXPECT_GT(Job.MemReq, 30000) << "grown";
  Job.PageNo_PS = 4;
  MemReverse();
  // Each page opens its sheet's section, labelled with its number.
  EXPECT_EQ(sb.Page(), "%%Page: 4 1\n" + pages[3] + "%%Page: 3 2\n" + pages[2] + "%%Page: 2 3\n" +
                           pages[1] + "%%Page: 1 4\n" + pages[0]);
  EXPECT_EQ(Job.bMemSort, 0);
  EXPECT_EQ(Job.Block, nullptr);
  EXPECT_EQ(Job.PPtrM_curr, nullptr);
  std::string console = sb.Console();
  EXPECT_NE(console.find("\rReversing  Page 4     "), std::string::npos) << console;
  EXPECT_NE(console.find("\rReversing  Page 1     4 Pages "), std::string::npos) << console;
}

// A block that cannot grow (here one the program did not get from
// GetSortMemory, which is never grown) hands its pages to the fast
// method's temporary file in the middle of a page: that page goes on
// there, the pages after it are the file's, and all come out last first.
TEST(MemReverse, BlockThatCannotGrowMovesToTheFile) {
  InTempDir dir;
  Sandbox sb;
  Cfg.bPrintInv = 1;
  Cfg.bNewRev = 1;
  Job.FNameRaw = "in.txt";
  char block[100];
  Job.bMemSort = 1;
  Job.Block = Job.BlockPoint = block;
  Job.BlockTop = block + sizeof block;
  EXPECT_FALSE(GrowSortBlock(200));
  std::vector<std::string> pages;
  for (int i = 1; i <= 6; ++i) {
    Job.PagesPrinted++;
    Job.PageNo_PS = static_cast<uint16_t>(i);
    if (Job.bMemSort)  // as StartPage does
      AddPage();
    else
      AddPageOffset();
    std::string page = "page " + std::to_string(i) + " " + std::string(10 * i, 'a' + i) + "\n";
    StringOut(page.c_str());
    StringOut("EndPage\n");
    pages.push_back(page + "EndPage\n");
    EXPECT_EQ(Job.bMemSort, i < 3) << "the third page reaches the block's end";
  }
  EXPECT_EQ(Job.Block, nullptr);
  EXPECT_EQ(Job.PPtrM_curr, nullptr);
  EXPECT_EQ(sb.Page(), "") << "nothing reaches the document before the reversal";
  EXPECT_NE(sb.Console().find("No more memory for the pages of in.txt: the rest goes on in a Fast File Sort\n"),
            std::string::npos)
      << sb.Console();
  ReversePages();
  std::string expected;
  for (int i = 6; i >= 1; --i) expected += "%%Page: " + std::to_string(i) + " " + std::to_string(7 - i) + "\n" + pages[i - 1];
  EXPECT_EQ(sb.Page(), expected);
  EXPECT_EQ(Job.PPtrF_curr, nullptr);
  EXPECT_TRUE(dir.Empty());
}

// Writes the pages of the slow method as StartPage and EndPage frame them.
void SlowPages(int count, bool last_end_marker) {
  for (int i = 1; i <= count; ++i) {
    Job.PagesPrinted++;
    std::string page = "--SP " + std::to_string(i) + " " + std::to_string(Job.PagesPrinted) +
                       "\npage " + std::to_string(i) + "\nEndPage\n";
    StringOut(page.c_str());
    if (i < count || last_end_marker) StringOut("--EP\n");
  }
}

TEST(ReversePages, SlowMethodStopsWhereTheFileEndsEarly) {
  struct {
    const char* name;
    int pages_written;
    bool last_end_marker;
    uint16_t pages_claimed;
  } cases[] = {
      {"end_marker_missing", 2, false, 2},
      {"wanted_page_missing", 2, true, 3},
  };
  for (const auto& c : cases) {
    InTempDir dir;
    Sandbox sb;
    Cfg.bPrintInv = 1;
    Cfg.bNewRev = 0;
    OpenSortFile();
    ASSERT_TRUE(Out.Writer.Diverted()) << c.name;
    SlowPages(c.pages_written, c.last_end_marker);
    Job.PagesPrinted = c.pages_claimed;
    EXPECT_EQ(ExitLevel([] { ReversePages(); }), 1) << c.name;
    EXPECT_NE(sb.Console().find("ZEBO V8.10:The temporary sort file \xCD\x10 " + dir.Path() + "/TEMP_PS."),
              std::string::npos)
        << c.name << ": " << sb.Console();
    EXPECT_NE(sb.Console().find(" ends before the end of page "), std::string::npos) << c.name;
    ReleaseSortState();
    EXPECT_TRUE(dir.Empty()) << c.name;
    EXPECT_FALSE(Out.Writer.Diverted());
  }
}

TEST(ReversePages, BothFileMethodsRestoreTheOutputAndRemoveTheFile) {
  for (Flag fast : {0, 1}) {
    InTempDir dir;
    Sandbox sb;
    Cfg.bPrintInv = 1;
    Cfg.bNewRev = fast;
    OpenSortFile();
    for (int i = 1; i <= 3; ++i) {
      Job.PagesPrinted++;
      Job.PageNo_PS = static_cast<uint16_t>(i);
      if (fast)
        AddPageOffset();
      else
        StringOut(("--SP " + std::to_string(i) + " " + std::to_string(i) + "\n").c_str());
      StringOut(("page " + std::to_string(i) + "\nEndPage\n").c_str());
      if (!fast) StringOut("--EP\n");
    }
    Job.PageNo_PS = 3;
    ReversePages();
    StringOut("EndDoc\n");
    EXPECT_EQ(sb.Page(),
              "%%Page: 3 1\npage 3\nEndPage\n%%Page: 2 2\npage 2\nEndPage\n%%Page: 1 3\npage 1\n"
              "EndPage\nEndDoc\n")
        << fast;
    EXPECT_TRUE(dir.Empty()) << fast;
    EXPECT_EQ(Job.PPtrF_curr, nullptr);
    std::string console = sb.Console();
    EXPECT_NE(console.find("\rReversing  Page 1     "), std::string::npos) << console;
    EXPECT_NE(console.find("3 Pages "), std::string::npos) << console;
  }
}

// The slow method reads the file backwards, 32 KiB at a time from its end:
// pages larger than that, pages and marks across a window's edge, and text
// that looks like a mark but does not begin a line all come out whole,
// last page first. The propeller turns once for each piece of at most 511
// bytes of a line, as when the file was read forwards in such pieces.
TEST(ReversePages, SlowMethodPagesOfEverySize) {
  // The last page's size puts its mark, and the end mark before it, on
  // each byte round the first window's edge.
  for (size_t last = 32752 - 10; last <= 32752 + 4; ++last) {
    SCOPED_TRACE(last);
    InTempDir dir;
    Sandbox sb;
    Cfg.bPrintInv = 1;
    Cfg.bNewRev = 0;
    OpenSortFile();
    std::vector<std::string> pages;
    size_t pieces = 0;
    uint32_t seed = 1;
    auto Next = [&seed](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    // Lines of 1 to 1100 bytes, among them the lengths where pieces split.
    const size_t edges[] = {510, 511, 512, 1022, 1023};
    for (int i = 1; i <= 41; ++i) {
      std::string page;
      const size_t size = i == 41 ? last - 8 : i % 7 == 0 ? 40000 + Next(40000) : Next(3000);
      while (page.size() < size) {
        size_t len = i == 41 ? size : i % 5 == 0 ? edges[Next(5)] : 1 + Next(1100);
        std::string line(len - 1, static_cast<char>('a' + Next(26)));
        if (len > 520) line.replace(511, 4, "--EP");  // a piece begins with it, the line does not
        page += line + "\n";
        pieces += (len + 510) / 511;
      }
      page += "EndPage\n";
      pieces += 1;
      Job.PagesPrinted++;
      StringOut(("--SP " + std::to_string(i) + " " + std::to_string(i) + "\n").c_str());
      StringOut(page.c_str());
      StringOut("--EP\n");
      pages.push_back(page);
    }
    ASSERT_EQ(pages.back().size(), last);
    Job.PageNo_PS = 41;
    Out.PropCountGo = 0;
    const size_t console_before = sb.Console().size();
    ReversePages();
    std::string expected;
    for (int i = 41; i >= 1; --i)
      expected += "%%Page: " + std::to_string(i) + " " + std::to_string(42 - i) + "\n" + pages[i - 1];
    EXPECT_TRUE(sb.Page() == expected) << "the pages differ";
    const std::string console = sb.Console().substr(console_before);
    EXPECT_EQ(static_cast<size_t>(std::count(console.begin(), console.end(), '\b')), pieces / 9);
    EXPECT_TRUE(dir.Empty());
  }
}

// Private, and nameless from the start: nothing can open it by name and
// nothing is left however the run ends.
TEST(OpenSortFile, PrivateAndWithoutAName) {
  InTempDir dir;
  Sandbox sb;
  OpenSortFile();
  ASSERT_TRUE(Out.Writer.Diverted());
  struct stat st;
  ASSERT_EQ(fstat(Out.Writer.Target(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u);
  EXPECT_TRUE(dir.Empty());
  ReleaseSortState();
  EXPECT_FALSE(Out.Writer.Diverted());
}

}  // namespace
