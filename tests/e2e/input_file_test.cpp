// Whole runs over inputs that are PostScript already, the answers to the
// question about them, the quiet summary and deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsc.h"
#include "ghostscript.h"
#include "run.h"

namespace {

const char kPrompt[] = "(S)kip, (O)utput unchanged, or (P)rocess? (S, O or P): ";

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// A directory with the PostScript fixture as b.ps between two text files.
struct ThreeInputs : WorkDir {
  ThreeInputs() {
    WriteFileBytes(path + "/a.txt", "first\n");
    WriteFileBytes(path + "/b.ps", ReadFileBytes(FixturePath("document/already.ps")));
    WriteFileBytes(path + "/c.txt", "third\n");
  }
};

// The question is asked on the console and answered on standard input; an
// answer that is none of the six letters (the line end included) asks
// again, and an input that ends before an answer skips the file.
TEST(PostScriptInput, InteractiveAnswers) {
  const std::string ps = ReadFileBytes(FixturePath("document/already.ps"));
  struct {
    std::string typed;
    size_t prompts;
    std::string outcome;
    int pages;
  } cases[] = {
      {"s", 1, "Skipping...\n", 2},
      {"O", 1, "Output unchanged...Done.\n", 2},
      {"p", 1, "Processing...\n", 3},
      {"x\nP", 3, "Processing...\n", 3},
      {"", 1, "Skipping...\n", 2},
      {"?\n", 3, "Skipping...\n", 2},
  };
  for (const auto& c : cases) {
    ThreeInputs dir;
    RunResult r =
        RunZebo({"a.txt", "b.ps", "c.txt"}, RunOptions().StdinData(c.typed).Cwd(dir.path));
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.err, kPrompt), c.prompts) << r.err;
    EXPECT_NE(r.err.find("\aFile 'b.ps' is already PostScript.\n" + std::string(kPrompt)),
              std::string::npos);
    EXPECT_NE(r.err.find(std::string(kPrompt) + c.outcome), std::string::npos) << r.err;
    bool copied = c.outcome.rfind("Output", 0) == 0;
    EXPECT_EQ(r.out.find("EndDoc\n%%Page: - 2\n%%BeginDocument: b.ps\n" + ps +
                         "%%EndDocument\n%%Page: 1 3\n") != std::string::npos,
              copied);
    EXPECT_EQ(DscFaults(ParseDsc(r.out)), "");
    EXPECT_EQ(r.out.find("(%!PS-Adobe-3.0)B\n") != std::string::npos, c.pages == 3)
        << "converted as text";
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(gs.pages, c.pages);
  }
}

TEST(PostScriptInput, PresetAnswerCopiesUnchanged) {
  ThreeInputs dir;
  RunResult r = RunZebo({"-dfo", "-qu", "a.txt", "b.ps", "c.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string ps = ReadFileBytes(FixturePath("document/already.ps"));
  EXPECT_NE(r.out.find("\nEndPage\nEndDoc\n%%Page: - 2\n%%BeginDocument: b.ps\n" + ps +
                       "%%EndDocument\n%%Page: 1 3\n"),
            std::string::npos);
  EXPECT_EQ(r.err.find(kPrompt), std::string::npos) << "no question asked";
  EXPECT_NE(r.err.find("a.txt - 1 pages\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\aFile 'b.ps' is already PostScript.\nOutput unchanged...Done.\n"),
            std::string::npos);
  EXPECT_NE(r.err.find("c.txt - 1 pages\n"), std::string::npos);
  // The copied PostScript ran inside the job.
  std::string doc = r.out;
  doc.insert(doc.find("%%Trailer\n"), "/copied-marker-ok where { pop (copied ran) = flush } if\n");
  GsResult gs = RunGs(doc);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_NE(gs.output.find("copied ran"), std::string::npos);
  EXPECT_EQ(gs.pages, 2);
}

// A copied file is a page section of its own, nested as a document. One
// that lacks its last line end still ends before the comment after it; a
// 2-up sheet left open (no flush) is printed first, so the copy never runs
// inside a scaled sheet. psselect takes the copy alone.
TEST(PostScriptInput, CopyIsAPageSectionOfItsOwn) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/a.txt", "first file\n");
  WriteFileBytes(dir.path + "/b.ps",
                 "%!PS\n%%Pages: 1\n%%Page: 1 1\n/Helvetica findfont 20 scalefont setfont\n"
                 "72 72 moveto (copied) show showpage\n%%Trailer\n%%EOF");
  WriteFileBytes(dir.path + "/c.txt", "third file\n");
  RunResult r = RunZebo({"-dfo", "-up2", "-nf", "a.txt", "b.ps", "c.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  DscDocument dsc = ParseDsc(r.out);
  ASSERT_EQ(DscFaults(dsc), "");
  ASSERT_EQ(dsc.pages.size(), 3u);
  EXPECT_EQ(dsc.pages[1].label, "-");
  EXPECT_NE(r.out.find("EndDoc\nFP\n%%Page: - 2\n%%BeginDocument: b.ps\n%!PS\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("%%EOF\n%%EndDocument\n%%Page: 1 3\n"), std::string::npos);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 3);
  WriteFileBytes(dir.path + "/in.ps", r.out);
  RunResult sel = RunProgram(ToolPath("psselect"), {"-q", "-p2", "in.ps", "out.ps"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(sel.status, 0) << sel.err;
  std::string copy = ReadFileBytes(dir.path + "/out.ps");
  EXPECT_EQ(RunGs(copy).pages, 1);
  EXPECT_NE(GsText(copy).find("copied"), std::string::npos);
}

TEST(PostScriptInput, OnlyPostScriptInputsSkipped) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/one.ps", "%!PS\nshowpage\n");
  WriteFileBytes(dir.path + "/two.ps", "\x04%!PS\nshowpage\n");
  RunResult r = RunZebo({"-dfs", "one.ps", "two.ps"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(r.err, "is already PostScript."), 2u);
  EXPECT_EQ(r.out.find("%%Page:"), std::string::npos);
  EXPECT_NE(r.out.find("%%EndSetup\n%%Trailer\nEndZEBODoc\nZEBOJob restore\n%%Pages: 0\n%%EOF\n"),
            std::string::npos);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 0);
}

TEST(InputSummary, QuietLineOfStandardInput) {
  RunResult r = RunZebo({"-qu"}, RunOptions().StdinData("one\fpage two\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("stdin - 2 pages\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Input filename"), std::string::npos);
  EXPECT_EQ(RunGs(r.out).pages, 2);
}

TEST(InputSummary, DeletesConvertedInputsOnly) {
  ThreeInputs dir;
  RunResult r = RunZebo({"-dl", "-dfs", "a.txt", "b.ps", "c.txt"},
                        RunOptions().Cwd(dir.path).MessagesTerminal());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(FileExists(dir.path + "/a.txt"));
  EXPECT_TRUE(FileExists(dir.path + "/b.ps"));
  EXPECT_FALSE(FileExists(dir.path + "/c.txt"));
  // Deleted only once the document is complete: after the last file's report.
  EXPECT_NE(r.err.find("a.txt deleted\nc.txt deleted\n"), std::string::npos) << r.err;
  EXPECT_LT(r.err.find("Input filename => c.txt"), r.err.find("a.txt deleted"));
  EXPECT_TRUE(RunGs(r.out).ok);

  // A name that matches nothing fails the run, after the others are
  // converted; a run that fails deletes nothing.
  ThreeInputs again;
  r = RunZebo({"-dl", "a.txt", "missing.txt"}, RunOptions().Cwd(again.path));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(FileExists(again.path + "/a.txt"));
  EXPECT_NE(r.err.find("a.txt not deleted: the run failed\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ZEBO V8.10:No file matching \"missing.txt\"\n"), std::string::npos);
  EXPECT_TRUE(RunGs(r.out).ok);
}

}  // namespace
