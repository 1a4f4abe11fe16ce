// The paper: the table's sizes and libpaper's by -sz, and the default one
// the system names (PAPERSIZE, else the file PAPERCONF names or
// /etc/papersize).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "options.h"
#include "platform.h"
#include "run.h"
#include "sandbox.h"
#include "texts.h"

namespace {

#ifdef ZEBO_HAVE_LIBPAPER
constexpr bool kLibpaper = true;
#else
constexpr bool kLibpaper = false;
#endif

// The paper the layout is made for.
const char* LaidOutPaper() {
  GetReady();
  return Lay.PaperName;
}

TEST(DefaultPaper, TheSystemsPaper) {
  struct {
    const char* papersize;  // nullptr: not set
    std::string papersize_file;
    const char* paper;  // the layout's PaperName after SetDefaultPaper
    uint16_t height, width;
    bool warned = false;  // the paper named was not taken
  } cases[] = {
      {"letter", "", "letter", 15840, 12240},
      {"Letter", "", "letter", 15840, 12240},  // without regard to case
      {"A4", "", "a4", 16840, 11840},
      {" legal ", "", "legal", 20160, 12240},  // the first word
      {"executive", "", "executive", 15120, 10440},
      {"comm10", "", "com10envelope", 13680, 5940},  // libpaper's envelope names
      {"Monarch", "", "monarcenvelope", 10800, 5580},
      {"DL", "", "d1envelope", 12472, 6236},
      {"d1envelope", "", "d1envelope", 12472, 6236},  // and the table's own
      {"lt", "", "a4", 16840, 11840, true},           // the option's codes are not paper names
      {"zork", "", "a4", 16840, 11840, true},
      {nullptr, "# the system's paper\n\n  legal  \nletter\n", "legal", 20160, 12240},
      {nullptr, "zork\n", "a4", 16840, 11840, true},
      // A long comment is one line: its end names no paper.
      {nullptr, "#" + std::string(300, ' ') + "legal\nletter\n", "letter", 15840, 12240},
      {"", "letter\n", "letter", 15840, 12240},  // an empty PAPERSIZE counts as none
      {"executive", "letter\n", "executive", 15120, 10440},  // PAPERSIZE comes first
  };
  for (const auto& c : cases) {
    Sandbox sb;
    std::string file = sb.TempDir() + "/papersize";
    WriteFileBytes(file, c.papersize_file);
    setenv("PAPERCONF", file.c_str(), 1);
    if (c.papersize)
      setenv("PAPERSIZE", c.papersize, 1);
    else
      unsetenv("PAPERSIZE");
    SetDefaultPaper();
    std::string what = std::string(c.papersize ? c.papersize : "(unset)") + " / " + c.papersize_file;
    EXPECT_STREQ(LaidOutPaper(), c.paper) << what;
    EXPECT_EQ(Lay.PaperH, c.height) << what;
    EXPECT_EQ(Lay.PaperW, c.width) << what;
    // The warning names the paper and where it was named.
    if (c.warned) {
      std::string name = c.papersize ? c.papersize : "zork";
      std::string source = c.papersize ? "PAPERSIZE" : file;
      EXPECT_EQ(sb.Console(), "ZEBO V8.10:" + source + " names the paper \"" + name +
                                  "\", which zebo does not know: printing on A4\n")
          << what;
    } else {
      EXPECT_EQ(sb.Console(), "") << what;
    }
    unsetenv("PAPERCONF");
    setenv("PAPERSIZE", "a4", 1);
  }
}

// The sizes beyond the table's: libpaper's, or a warning without it.
TEST(DefaultPaper, EveryPaperLibpaperKnows) {
  Sandbox sb;
  setenv("PAPERSIZE", "a5", 1);
  SetDefaultPaper();
  if (kLibpaper) {
    EXPECT_STREQ(LaidOutPaper(), "a5");
    EXPECT_EQ(Lay.PaperH, 11906);
    EXPECT_EQ(Lay.PaperW, 8391);
    EXPECT_EQ(sb.Console(), "");
  } else {
    EXPECT_STREQ(LaidOutPaper(), "a4");
    EXPECT_EQ(sb.Console(), "ZEBO V8.10:PAPERSIZE names the paper \"a5\", which zebo does not know: "
                            "printing on A4\n");
  }
  if (kLibpaper) {
    // One whose side the layout cannot hold in 16 bits.
    setenv("PAPERSIZE", "a0", 1);
    SetDefaultPaper();
    EXPECT_STREQ(LaidOutPaper(), "a4");
    EXPECT_EQ(sb.Console(), "ZEBO V8.10:PAPERSIZE names the paper \"a0\", which is too large for zebo: "
                            "printing on A4\n");
  }
  setenv("PAPERSIZE", "a4", 1);
}

// The paper option wins over the system's paper (and its warning), and its
// minus form goes back to the system's paper.
TEST(DefaultPaper, OptionOverridesAndMinusFormRestores) {
  Sandbox sb;
  setenv("PAPERSIZE", "letter", 1);
  SetDefaults();
  EXPECT_STREQ(LaidOutPaper(), "letter");
  char legal[] = "-szlg", minus[] = "-sz-";
  ProcessArg(legal);
  EXPECT_STREQ(LaidOutPaper(), "legal");
  ProcessArg(minus);
  EXPECT_STREQ(LaidOutPaper(), "letter");
  setenv("PAPERSIZE", "zork", 1);
  SetDefaults();
  ProcessArg(legal);
  EXPECT_STREQ(LaidOutPaper(), "legal");
  EXPECT_EQ(sb.Console(), "");
  setenv("PAPERSIZE", "a4", 1);
}

// The table's scales are the rule's: two pages side by side on the turned
// sheet, to the nearest hundredth.
TEST(Paper, TwoUpScaleRuleGivesTheTablesScales) {
  for (const PaperRow& row : PaperStats)
    EXPECT_EQ(TwoUpScale(row.height, row.width), unsigned(std::stod(row.scale) * 100 + 0.5)) << row.name;
}

TEST(Paper, NamesOfTheOption) {
  struct {
    const char* given;
    bool table;  // one of the table's: found without libpaper too
    const char* name;
    const char* keyword;
    uint16_t height, width, mediaheight, mediawidth;
    const char* scale;
  } cases[] = {
      // The table's codes and names, in any case, are its rows.
      {"a4", true, "a4", "A4", 16840, 11840, 842, 595, ".7"},
      {"A4", true, "a4", "A4", 16840, 11840, 842, 595, ".7"},
      {"LT", true, "letter", "Letter", 15840, 12240, 792, 612, ".65"},
      {"Letter", true, "letter", "Letter", 15840, 12240, 792, 612, ".65"},
      {"legal", true, "legal", "Legal", 20160, 12240, 1008, 612, ".61"},
      {"executive", true, "executive", "Executive", 15120, 10440, 756, 522, ".69"},
      {"Comm10", true, "com10envelope", "Env10", 13680, 5940, 684, 297, ".43"},
      {"d1", true, "d1envelope", "EnvDL", 12472, 6236, 624, 312, ".50"},
      // libpaper's.
      {"A3", false, "a3", "A3", 23811, 16838, 1191, 842, ".71"},
      {"a5", false, "a5", "A5", 11906, 8391, 595, 420, ".70"},
      {"B4", false, "b4", "B4", 20013, 14173, 1001, 709, ".71"},
      {"b5", false, "b5", "B5", 14173, 9978, 709, 499, ".70"},
      {"TABLOID", false, "tabloid", "Tabloid", 24480, 15840, 1224, 792, ".65"},
      {"ledger", false, "ledger", "Ledger", 15840, 24480, 792, 1224, ".32"},  // libpaper's is wide
      {"statement", false, "statement", "Statement", 12240, 7920, 612, 396, ".65"},
      {"halfletter", false, "halfletter", "HalfLetter", 12240, 7920, 612, 396, ".65"},
      {"11x17", false, "11x17", "11x17", 24480, 15840, 1224, 792, ".65"},
      {"c5", false, "c5", "EnvC5", 12983, 9184, 649, 459, ".71"},
      {"archA", false, "archA", "ARCHA", 17280, 12960, 864, 648, ".67"},
      {"csheet", false, "csheet", "AnsiC", 31680, 24480, 1584, 1224, ".65"},
      {"a1", false, "a1", "A1", 47679, 33676, 2384, 1684, ".71"},  // the largest A that fits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    PaperSize paper;
    PaperFound found = LookUpPaper(c.given, &paper);
    if (!c.table && !kLibpaper) {
      EXPECT_EQ(found, PaperFound::kUnknown);
      continue;
    }
    ASSERT_EQ(found, PaperFound::kFound);
    EXPECT_STREQ(paper.name, c.name);
    EXPECT_STREQ(paper.keyword, c.keyword);
    EXPECT_EQ(paper.height, c.height);
    EXPECT_EQ(paper.width, c.width);
    EXPECT_EQ(paper.mediaheight, c.mediaheight);
    EXPECT_EQ(paper.mediawidth, c.mediawidth);
    EXPECT_STREQ(paper.scale, c.scale);
  }
  PaperSize paper;
  for (const char* unknown : {"", "zork", "a4x", "d", "letterx"}) EXPECT_EQ(LookUpPaper(unknown, &paper), PaperFound::kUnknown) << unknown;
  for (const char* large : {"a0", "b0", "archE"})
    EXPECT_EQ(LookUpPaper(large, &paper), kLibpaper ? PaperFound::kTooLarge : PaperFound::kUnknown) << large;
}

// -sz refuses a name that is no paper's, saying so.
TEST(Paper, TheOptionRefusesWhatIsNoPaper) {
  const char* const kWhere = kLibpaper ? "(\"paperconf -a\" lists the names)"
                                       : "(only zebo's own sizes: built without libpaper)";
  struct {
    const char* arg;
    std::string why;
  } cases[] = {
      {"-szzork", std::string("No paper is called \"zork\" ") + kWhere},
      {"-sz", std::string("No paper is called \"\" ") + kWhere},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    char arg[32];
    snprintf(arg, sizeof arg, "%s", c.arg);
    EXPECT_EQ(ExitLevel([&] { ProcessArg(arg); }), 1) << c.arg;
    EXPECT_EQ(sb.Console(), "ZEBO V8.10:" + c.why + "\nZEBO V8.10:Invalid argument \xCD\x10 \"" + c.arg +
                                "\"\n\nZEBO V8.10:Enter \"zebo -he\" for help.\n");
  }
}

}  // namespace
