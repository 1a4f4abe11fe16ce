// Whole runs of the converter: exit codes, where output and messages go.
#include <gtest/gtest.h>

#include "ghostscript.h"
#include "run.h"

namespace {

TEST(ProgramFlow, StandardInputConvertedToStandardOutput) {
  RunResult r = RunZebo({}, RunOptions().StdinData("Hello\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  // Searching backwards from offset 0 can match only there, so even one byte ahead of the header
  // fails.
  EXPECT_EQ(r.out.rfind("%!PS-Adobe-3.0\n", 0), 0u) << r.out.substr(0, 200);
  EXPECT_NE(r.out.find("\n15600 (Hello)B\n"), std::string::npos);
  EXPECT_NE(r.out.find("%!PS-Adobe-3.0\n%%Title: stdin\n"), std::string::npos);
  EXPECT_NE(r.out.find("%%Trailer\nEndZEBODoc\nZEBOJob restore\n%%Pages: 1\n%%EOF\n"),
            std::string::npos);
  EXPECT_EQ(r.err.find("%!PS"), std::string::npos) << "messages and document never mix";
}

TEST(ProgramFlow, FilesInArgumentOrder) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/b.txt", "second\n");
  WriteFileBytes(dir.path + "/a.txt", "first\n");
  // The names are given against alphabetical order, so sorted input would fail the comparison
  // below.
  RunResult r = RunZebo({"b.txt", "a.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 0) << r.err;
  size_t second = r.out.find("(second)B"), first = r.out.find("(first)B");
  // Both must be found first: npos is the largest size_t, so a missing "first" would still compare
  // as later.
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(second, first);
  EXPECT_EQ(r.out.find("%%Page: 1 1"), r.out.rfind("%%Page: 1 1", second)) << "numbered from 1";
}

TEST(ProgramFlow, NoMatchIsReportedAndSkipped) {
  RunResult r = RunZebo({"nothing-here.txt"});
  EXPECT_EQ(r.status, 1) << "zebo typo.txt | lpr must be noticed";
  EXPECT_EQ(r.out, "") << "no input begun, no document";
  EXPECT_NE(r.err.find("ZEBO V8.10:No file matching \"nothing-here.txt\"\n"), std::string::npos)
      << r.err;
}

TEST(ProgramFlow, RefusedArgumentEndsWithHint) {
  // Valid input is supplied, so the empty output comes from the refused argument and not from
  // having nothing to convert.
  RunResult r = RunZebo({"-x"}, RunOptions().StdinData("x\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("ZEBO V8.10:Invalid argument => \"-x\"\n"), std::string::npos);
  EXPECT_NE(r.err.find("\nZEBO V8.10:Enter \"zebo -he\" for help.\n"), std::string::npos);
}

TEST(ProgramFlow, OptionsOnlyAtATerminalHasNoInput) {
  // With a terminal as standard input and no file named, the run has to end with status 1.
  RunResult r = RunZebo({"-x-"}, RunOptions().StdinTerminal());
  EXPECT_EQ(r.status, 1);
}

}  // namespace
