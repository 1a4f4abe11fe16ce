// The default paper: the one the system names (PAPERSIZE, else the file
// PAPERCONF names or /etc/papersize), when it is one of the seven sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform.h"
#include "run.h"
#include "sandbox.h"

namespace {

// The paper the layout is made for.
const char* LaidOutPaper() {
  GetReady();
  return Lay.PaperName;
}

TEST(DefaultPaper, TheSystemsPaperWhenItIsOneOfOurs) {
  struct {
    const char* papersize;  // nullptr: not set
    std::string papersize_file;
    const char* paper;  // the layout's PaperName after SetDefaultPaper
    uint16_t height, width;
  } cases[] = {
      {"letter", "", "letter", 15840, 12240},
      {"Letter", "", "letter", 15840, 12240},  // without regard to case
      {"A4", "", "a4", 16840, 11840},
      {"legal", "", "legal", 20160, 12240},
      {"executive", "", "executive", 15120, 10440},
      {"comm10", "", "com10envelope", 13680, 5940},  // libpaper's envelope names
      {"Monarch", "", "monarcenvelope", 10800, 5580},
      {"DL", "", "d1envelope", 12472, 6236},
      {"d1envelope", "", "d1envelope", 12472, 6236},  // and the table's own
      {"a5", "", "a4", 16840, 11840},                 // not one of the seven: A4
      {"lt", "", "a4", 16840, 11840},                 // the option's codes are not paper names
      {nullptr, "# the system's paper\n\n  legal  \nletter\n", "legal", 20160, 12240},
      {nullptr, "", "a4", 16840, 11840},  // an empty file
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
    unsetenv("PAPERCONF");
    setenv("PAPERSIZE", "a4", 1);
  }
}

// The paper option wins over the system's paper, and its minus form goes
// back to the system's paper.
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
  setenv("PAPERSIZE", "a4", 1);
}

}  // namespace
