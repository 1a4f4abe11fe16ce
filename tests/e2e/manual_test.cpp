// The manual pages: both formatters take them without a message, they carry
// the version, and the converter's manual names every option.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "options.h"
#include "run.h"

namespace {

// SOURCE_DIR is joined on as a string, so the page is found whatever directory the test runs in.
std::string Manual(const std::string& page) { return std::string(SOURCE_DIR) + "/docs/" + page; }

TEST(Manual, MandocAndGroffFindNothingToSay) {
  // GTEST_SKIP returns from the test, so if either formatter is missing, neither page is checked
  // with the other one.
  for (const char* tool : {"/usr/bin/mandoc", "/usr/bin/groff"})
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed (scripts/check installs it)";
  for (const char* page : {"zebo.1", "optfix.1"}) {
    SCOPED_TRACE(page);
    const std::string path = Manual(page);
    // 2>&1 puts warnings into the output compared with the empty string below; -z keeps groff from
    // adding the formatted page to it, and -t runs the page through tbl first.
    for (const std::string& cmd : {"mandoc -Tlint '" + path + "' 2>&1",
                                   "groff -man -ww -z '" + path + "' 2>&1",
                                   "groff -t -man -ww -z '" + path + "' 2>&1"}) {
      RunResult r = RunProgram("/bin/sh", {"-c", cmd});
      EXPECT_EQ(r.status, 0) << cmd;
      EXPECT_EQ(r.out, "") << cmd;
    }
  }
}

TEST(Manual, CarriesTheVersionAndEveryOption) {
  for (const char* page : {"zebo.1", "optfix.1"}) {
    std::string text = ReadFileBytes(Manual(page));
    // The literals join at compile time, so ZEBO_VERSION must itself be a string literal; the
    // closing quote stops a longer version from matching.
    EXPECT_NE(text.find("\"zebo " ZEBO_VERSION "\""), std::string::npos) << page << ": the .TH line";
  }
  std::string zebo = ReadFileBytes(Manual("zebo.1"));
  for (const OptionRow& row : OptionTable) {
    const std::string code = row.code;
    // The source of the page is searched, where a minus is written with a backslash: code "he"
    // gives \-he.
    std::string option = "\\-" + code;
    EXPECT_NE(zebo.find(".B " + option), std::string::npos) << option;
    if (code != "he" && code != "ls") {
      EXPECT_NE(zebo.find(option + "\\-"), std::string::npos) << option << " minus form";
    }
  }
  for (const char* more : {".B \\-\\-help", ".B \\-\\-version", "ZEBOCFG", "ZEBOPPF", "XDG_CONFIG_HOME",
                           "ZEBOPASSWORD", "TMPDIR", "PAPERSIZE", "PAPERCONF", "/etc/papersize", "LPT1", "PRN", ".SH EXIT STATUS", ".SH SEE ALSO"})
    EXPECT_NE(zebo.find(more), std::string::npos) << more;
}

}  // namespace
