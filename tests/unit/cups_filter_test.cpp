// The CUPS filter's call, its option string and the options it maps onto
// zebo's settings, in process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "sandbox.h"
#include "texts.h"

namespace {

// A call counts as the filter's when it has six or seven arguments, the program's name included,
// numbers in the second and fifth, and the two CUPS variables in the environment. The third case
// has the right shape, but without the variables it is an ordinary call of zebo.
TEST(CupsFilter, RecognisedByItsArgumentsAndTheCupsEnvironment) {
  struct Case {
    std::vector<const char*> args;
    bool cups_env;
    bool filter;
  } cases[] = {
      {{"q", "12", "alice", "Title", "1", "media=A4", "/spool/d00012-001"}, true, true},
      {{"q", "12", "alice", "Title", "1", ""}, true, true},  // the job on standard input
      {{"zebo", "1", "root", "title", "1", "", "file.txt"}, false, false},
      {{"q", "12", "alice", "Title", "x", ""}, true, false},
      {{"q", "12a", "alice", "Title", "1", ""}, true, false},
      {{"q", "", "alice", "Title", "1", ""}, true, false},
      {{"q", "12", "alice", "Title", "1"}, true, false},
      {{"q", "12", "alice", "Title", "1", "", "a", "b"}, true, false},
  };
  for (const Case& c : cases) {
    if (c.cups_env) {
      setenv("CONTENT_TYPE", "text/plain", 1);
      setenv("PRINTER", "q", 1);
    }
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(IsCupsFilterCall(static_cast<int>(argv.size()), argv.data()), c.filter) << c.args.size() << " " << c.args[1];
    // Removed after every case, as the third one holds only if the variables set for the first two
    // are gone.
    unsetenv("CONTENT_TYPE");
    unsetenv("PRINTER");
  }
  // Either variable alone is not CUPS.
  setenv("CONTENT_TYPE", "text/plain", 1);
  // The same arguments pass in the second case above, so only the absent PRINTER can make the
  // answer false.
  const char* args[] = {"q", "12", "alice", "Title", "1", ""};
  EXPECT_FALSE(IsCupsFilterCall(6, const_cast<char**>(args)));
  unsetenv("CONTENT_TYPE");
}

// A bare word gets the value "true", and a leading "no" is cut off and gives "false". Quotes and
// escaping backslashes are dropped, a blank after a backslash does not end the value, and braces
// keep their content whole, inner equals signs included.
TEST(CupsFilter, OptionStringAsCupsWritesIt) {
  std::vector<CupsOption> o = ParseCupsOptions(
      "  media=A4,Tray1 job-name='my job' title=\"say \\\"hi\\\"\" landscape nocollate "
      "media-col={media-size={x-dimension=21000}} b=c\\ d no  ");
  // Stops the test on a wrong count, because the loop below indexes o by the positions of want.
  ASSERT_EQ(o.size(), 8u);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"media", "A4,Tray1"}, {"job-name", "my job"}, {"title", "say \"hi\""},
      {"landscape", "true"}, {"collate", "false"}, {"media-col", "{media-size={x-dimension=21000}}"},
      {"b", "c d"}, {"no", "true"}};  // "no" alone is an option of that name
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(o[i].name, want[i].first) << i;
    EXPECT_EQ(o[i].value, want[i].second) << i;
  }
  EXPECT_TRUE(ParseCupsOptions("").empty());
}

// The table's row of the settings' paper.
const PaperRow& Paper() {
  for (const PaperRow& row : PaperStats)
    if (std::string(row.name) == Cfg.Paper.name) return row;
  // Reached when no row has the paper's name. The libpaper cases therefore look at
  // Cfg.Paper.keyword and not at a row.
  return PaperStats[0];
}

// When two options set the same thing, the later one wins, as with the two media. The last case
// holds options that leave the settings alone and bring no warning. Margins arrive in points and
// are kept in twentieths: page-left=36 gives 720.
TEST(CupsFilter, OptionsMappedOntoTheSettings) {
  struct Case {
    const char* options;
    // For cpi=12 a character is 72 / 12 = 6 points wide and the size 6 / 0.6 = 10 points, kept as
    // 100 tenths. LineSpace is a percentage of the size: lpi=8 is 9 points a line, and with the 12
    // points of cpi=10 that gives 75, though lpi stands first in the string.
    std::function<bool()> holds;
    // The expected return value, true in the cases that leave the page in landscape.
    bool turned = false;
    // Compared with the whole console output, so the empty default demands that nothing is
    // written.
    const char* warning = "";
  } cases[] = {
      {"media=Letter", [] { return std::string(Paper().shortname) == "lt"; }},
      {"media=Plain,na_legal_8.5x14in,Tray1", [] { return std::string(Paper().shortname) == "lg"; }},
      {"PageSize=EnvDL", [] { return std::string(Paper().shortname) == "d1"; }},
      {"media=Letter media=iso_a4_210x297mm", [] { return std::string(Paper().shortname) == "a4"; }},
#ifdef ZEBO_HAVE_LIBPAPER
      // Beyond the table, the sizes libpaper knows, by name or inside a PWG name.
      {"media=A3,Tray1", [] { return std::string(Cfg.Paper.keyword) == "A3"; }},
      {"media=Plain,iso_a5_148x210mm", [] { return std::string(Cfg.Paper.keyword) == "A5"; }},
#endif
      {"media=Zork,Tray1", [] { return std::string(Paper().shortname) == "a4"; }, false,
       "ZEBO V8.10:Ignoring the CUPS option media=Zork,Tray1: no paper zebo has\n"},
      {"sides=two-sided-short-edge", [] { return Cfg.bDuplex && Cfg.bTumble; }},
      {"sides=two-sided-short-edge sides=two-sided-long-edge", [] { return Cfg.bDuplex && !Cfg.bTumble; }},
      {"Duplex=DuplexTumble sides=one-sided", [] { return !Cfg.bDuplex && !Cfg.bTumble; }},
      {"page-left=36 page-bottom=0", [] { return Cfg.bManMargin && Cfg.NewLeft == 720 && Cfg.NewBot == 0; }},
      {"page-top=-5 page-right=4000", [] { return !Cfg.bManMargin; }, false,
       "ZEBO V8.10:Ignoring the CUPS option page-top=-5: zebo cannot print that\n"
       "ZEBO V8.10:Ignoring the CUPS option page-right=4000: zebo cannot print that\n"},
      {"columns=2", [] { return Cfg.bTwoCol && Cfg.FontSizeBy10 == 70; }},
      {"columns=3", [] { return !Cfg.bTwoCol; }, false,
       "ZEBO V8.10:Ignoring the CUPS option columns=3: zebo cannot print that\n"},
      // A character of the fixed-width fonts is 0.6 of their size wide.
      {"cpi=12", [] { return Cfg.bManualFontSize && Cfg.FontSizeBy10 == 100; }},
      {"cpi=13.5", [] { return Cfg.FontSizeBy10 == 89; }},
      {"cpi=0 cpi=abc", [] { return !Cfg.bManualFontSize; }, false,
       "ZEBO V8.10:Ignoring the CUPS option cpi=0: no font size gives it\n"
       "ZEBO V8.10:Ignoring the CUPS option cpi=abc: no font size gives it\n"},
      // Line spacing for the size the other options leave, whatever the order.
      {"lpi=6", [] { return Cfg.LineSpace == 120; }},
      {"lpi=8 cpi=10", [] { return Cfg.FontSizeBy10 == 120 && Cfg.LineSpace == 75; }},
      {"landscape", [] { return Cfg.bLandscape == 1; }, true},
      {"orientation-requested=4", [] { return Cfg.bLandscape == 1; }, true},
      {"landscape orientation-requested=3", [] { return Cfg.bLandscape == 0; }},
      {"nolandscape", [] { return Cfg.bLandscape == 0; }},
      {"prettyprint number-up=2 copies=3 job-uuid=urn:x",
       [] { return Cfg.PagesUp == 1 && Cfg.Copies == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Sandbox sb;
    EXPECT_EQ(ApplyCupsOptions(c.options), c.turned);
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(sb.Console(), c.warning);
  }
  // cpi needs a font of fixed width.
  Sandbox sb;
  // Loaded before the options are applied, because whether cpi can be honoured depends on the body
  // font in force by then.
  LoadFontCode("H");
  ApplyCupsOptions("cpi=10");
  EXPECT_FALSE(Cfg.bManualFontSize);
  EXPECT_EQ(sb.Console(), "ZEBO V8.10:Ignoring the CUPS option cpi=10: the body font is not of fixed width\n");
}

}  // namespace
