// The printer password of the error handler download is an installation
// setting, never shown on the console.
#include <gtest/gtest.h>

#include "ghostscript.h"
#include "run.h"

namespace {

TEST(PrinterPassword, DefaultAndInstallationSetting) {
  RunResult standard = RunZebo({"-eh"}, RunOptions().StdinData("x\n"));
  ASSERT_EQ(standard.status, 0) << standard.err;
  EXPECT_EQ(Count(standard.out, "\n6173"), 2) << "written in its two places";

  RunResult set = RunZebo({"-eh"}, RunOptions().StdinData("x\n").Env({"ZEBOPASSWORD=4711"}));
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(Count(set.out, "\n4711"), 2);
  EXPECT_EQ(Count(set.out, "6173"), 0);
  EXPECT_EQ(set.err.find("4711"), std::string::npos) << "never shown";
  // The test printer accepts only 6173: the handler says so and the
  // document itself still prints.
  GsResult gs = RunGs(set.out);
  EXPECT_NE(gs.output.find("not installed - Bad Password!!!"), std::string::npos) << gs.output;
}

TEST(PrinterPassword, InvalidSettingRefusedWithoutShowingIt) {
  for (const char* bad : {"ZEBOPASSWORD=70000", "ZEBOPASSWORD=12ab", "ZEBOPASSWORD=-1"}) {
    RunResult r = RunZebo({"-eh"}, RunOptions().StdinData("x\n").Env({bad}));
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_NE(r.err.find("ZEBOPASSWORD must be a number from 0 to 65535."), std::string::npos);
    EXPECT_EQ(r.err.find(std::string(bad).substr(13)), std::string::npos) << bad;
  }
}

}  // namespace
