// Whole documents as the printer gets them: every kind of job runs in
// Ghostscript with its pages; the setup, the watermark font and write
// failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsc.h"
#include "ghostscript.h"
#include "run.h"

namespace {

// Each line carries its own number and ends in a newline, so the argument is exactly the number of
// lines printed. The page counts expected below rest on that: at 71 lines a page, Numbered(150)
// fills two pages and puts 8 lines on a third.
std::string Numbered(int lines) {
  std::string s;
  for (int i = 1; i <= lines; ++i) s += "Line " + std::to_string(i) + " of the text\n";
  return s;
}

// Runs the converter on one file holding `text`, the document on standard
// output.
RunResult Convert(const std::vector<std::string>& options, const std::string& text) {
  // The input has the same name, in.txt, in a directory of its own for each call, so tests can
  // expect that name in the title. The file goes last on the command line, after the options. With
  // no -of among the options the document comes back in the result's out.
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", text);
  std::vector<std::string> args = options;
  args.push_back("in.txt");
  return RunZebo(args, RunOptions().Cwd(dir.path));
}

TEST(Document, DefaultDocumentPrints) {
  RunResult r = Convert({}, Numbered(150));
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 can match only at the start, so this is a prefix test: nothing may come
  // before the %! line. User, host and date are literal, so the run has to report exactly these.
  EXPECT_EQ(r.out.rfind("%!PS-Adobe-3.0\n%%Title: in.txt\n%%Creator: ZEBO V8.10:[tester@testhost]\n"
                        "%%CreationDate: Sun Mar 12 09:54:56 1995\n%%Pages: (atend)\n",
                        0),
            0u);
  size_t setup = r.out.find("%%BeginSetup\n");
  ASSERT_NE(setup, std::string::npos);
  // The slice stops just before %%EndSetup and is compared whole. A setup line added, dropped or
  // moved fails here, even if the document still prints.
  EXPECT_EQ(r.out.substr(setup, r.out.find("%%EndSetup\n") - setup),
            "%%BeginSetup\n%%BeginFeature: *PageSize A4\n"
            "/setpagedevice where { pop 1 dict dup /PageSize [595 842] put setpagedevice } if\n"
            "%%EndFeature\nEuropean /ZEBOCourier-Bold /Courier-Bold ReEncodeSmall\n"
            "/TMStr () def\nfalse DM\n/DanishFix false def\n/PrintCZ true def\n"
            "/LandMode false def\n/PgsUp 1 def\n/CurPg 1 def\n/Scale .7 def\n"
            "/PgHeight 16840 def\n/PgWidth 11840 def\n/TMFSize 80 def\n3 TMFSize /Helvetica\n"
            "2 200 /ZEBOCourier-Bold\n1 200 /ZEBOCourier-Bold\n0 200 /IBMPCFont\n"
            "4 SetUpFonts\n/Flush true def\n");
  // The header left its page count as (atend), so the trailer has to supply it, here after the
  // job's restore and just before %%EOF.
  const std::string end =
      "EndPage\nEndDoc\n%%Trailer\nEndZEBODoc\nZEBOJob restore\n%%Pages: 3\n%%EOF\n";
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 3) << "71 lines a page";
}

// One document of each kind; `sheets` is what the printer puts out.
TEST(Document, EveryKindOfJobPrints) {
  // All cases print the same 150 lines, so each count follows from the layout. With -2c two
  // columns of 103 hold 206 lines, enough for one sheet; with -ro three pages of 49 hold 147, and
  // the last 3 lines need a fourth; with -dp the three pages get a blank back side, making four.
  struct {
    std::vector<std::string> options;
    int sheets;
  } cases[] = {
      {{}, 3},
      {{"-2c"}, 1},                          // 7 points, 103 lines a column
      {{"-up2"}, 2},                         // three pages on two sheets
      {{"-up4"}, 1},
      {{"-ro"}, 4},                          // 49 lines a page
      {{"-2cr"}, 2},
      {{"-bx", "-sh"}, 3},
      {{"-ro", "-smo", "-bx", "-shl3", "-nb"}, 3},
      {{"-sme", "-bx", "-2c"}, 1},
      {{"-wmDRAFT (##id)", "-id"}, 3},
      {{"-ga", "-bx"}, 3},
      {{"-gaA comment", "-2c", "-bx"}, 1},
      {{"-g1", "-bx"}, 3},
      {{"-g1", "-nb"}, 3},                   // no banner: the later option wins
      {{"-nb", "-g1"}, 3},                   // the gaudy first page wins
      {{"-ga", "-nb", "-bx"}, 3},
      {{"-up4", "-ro", "-bx"}, 1},
      {{"-cd"}, 3},
      {{"-eh"}, 3},
      {{"-pt"}, 3},
      {{"-dp"}, 4},                          // an empty back side ends the file
      {{"-mf1", "-ty1,2,2"}, 3},
      {{"-ln", "-mal72", "-mat72", "-tr"}, 3},
      {{"-foTR10", "-szlt"}, 3},
  };
  for (const auto& c : cases) {
    // The options are joined into a label, since a failure inside the loop would not otherwise
    // tell which case it belongs to.
    std::string name;
    for (const auto& o : c.options) name += o + " ";
    RunResult r = Convert(c.options, Numbered(150));
    // A failed conversion ends the whole test, leaving the later cases unrun; a wrong page count
    // below is reported and the loop goes on.
    ASSERT_EQ(r.status, 0) << name << r.err;
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << name << gs.output;
    EXPECT_EQ(gs.pages, c.sheets) << name;
  }
}

TEST(Document, WatermarkSetInReencodedTimesBold) {
  // The last character is byte 0x8e, which is 142 in decimal and 216 in octal. The document is
  // expected to hold it as the escape \216, and the encoding lookup below uses index 142.
  RunResult r = Convert({"-wmGEHEIM \x8e"}, "text\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("/BackText (GEHEIM \\216) def /BackSize 3000 def\n"
                       "European /ZEBOTimes-Bold /Times-Bold ReEncodeSmall\n"),
            std::string::npos);
  // Ask the printer, before the job's state is restored, whether the font
  // the watermark uses exists and maps the PC code of A umlaut.
  std::string doc = r.out;
  // The query goes in ahead of the trailer because ZEBOJob restore follows it and would discard
  // the font. If the font is known, the == operator prints the glyph name with its slash, hence
  // the search for /Adieresis; if not, the other branch prints a message that cannot match.
  doc.insert(doc.find("%%Trailer\n"),
             "FontDirectory /ZEBOTimes-Bold known\n"
             "{ /ZEBOTimes-Bold findfont /Encoding get 142 get == }\n"
             "{ (ZEBOTimes-Bold missing) = } ifelse flush\n");
  GsResult gs = RunGs(doc);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_NE(gs.output.find("/Adieresis"), std::string::npos) << gs.output;
}

TEST(Document, OutputNamedByOption) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", "to a file\n");
  RunResult r = RunZebo({"-of-", "-ofout.ps", "in.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "") << "nothing on standard output";
  std::string doc = ReadFileBytes(dir.path + "/out.ps");
  EXPECT_NE(doc.find("(to a file)B\n"), std::string::npos);
  EXPECT_TRUE(RunGs(doc).ok);
}

TEST(Document, OutputThatCannotBeWrittenEndsWithStatus1) {
  {
    WorkDir dir;
    WriteFileBytes(dir.path + "/in.txt", "text\n");
    // /dev/full opens normally and fails on writing with "No space left on device", so this
    // reaches the write error and not the open error of the next test.
    RunResult r = RunZebo({"-of-", "-of/dev/full", "in.txt"}, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ZEBO V8.10:Could not write the output /dev/full: No space left on "
                         "device\n"),
              std::string::npos)
        << r.err;
  }
  {
    // Standard output redirected to a full device.
    WorkDir dir;
    WriteFileBytes(dir.path + "/in.txt", "text\n");
    // The shell does the redirection, so the converter has no file name to report and calls its
    // output stdout. The status checked is the converter's, passed on by the shell as that of its
    // last command.
    RunResult r = RunProgram("/bin/sh", {"-c", std::string("'") + ZEBO_BIN + "' in.txt >/dev/full"},
                             RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ZEBO V8.10:Could not write the output stdout: No space left on device\n"),
              std::string::npos)
        << r.err;
  }
}

TEST(Document, OutputThatCannotBeOpened) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", "text\n");
  RunResult r = RunZebo({"-of-", "-of/nonexistent/out.ps", "in.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  // The help hint belongs to mistakes in the options, such as the missing preparation file in the
  // last test. A path that cannot be opened gets only the system's reason.
  EXPECT_EQ(r.err.find("Enter \"zebo -he\""), std::string::npos) << "no hint";
  EXPECT_NE(r.err.find("ZEBO V8.10:Can not open => /nonexistent/out.ps for output: No such file or "
                        "directory\n"),
            std::string::npos)
      << r.err;
}

TEST(Document, RefusesMarginsThatLeaveNoRoom) {
  RunResult r = Convert({"-mal300", "-mar300"}, "text\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "") << "refused before any output";
  EXPECT_NE(r.err.find("ZEBO V8.10:Margins and font size leave no room for text"),
            std::string::npos)
      << r.err;
}

// Duplex is asked for through setpagedevice too, which survives on an
// interpreter whose statusdict has no duplex operators. Ghostscript's
// pxlmono device is one with a duplex unit: its page device shows what
// the document asked for once the statusdict operators do nothing.
TEST(Document, DuplexIsAskedOfThePageDevice) {
  RequireGs();
  struct Case {
    std::vector<std::string> options;
    // An empty requirement means that neither the header comment nor a *Duplex feature may appear.
    // The device string is what the query prints, Duplex first and then Tumble.
    std::string requirement, feature, device;
  } cases[] = {
      {{"-dp"}, "duplex", "%%BeginFeature: *Duplex DuplexNoTumble\n"
                          "/setpagedevice where { pop 2 dict dup /Duplex true put dup /Tumble false put "
                          "setpagedevice } if\n%%EndFeature\n", "true\nfalse\n"},
      {{"-dpt"}, "duplex(tumble)", "%%BeginFeature: *Duplex DuplexTumble\n"
                                   "/setpagedevice where { pop 2 dict dup /Duplex true put dup /Tumble true "
                                   "put setpagedevice } if\n%%EndFeature\n", "true\ntrue\n"},
      {{"-dp", "-dp-"}, "", "", "false\nfalse\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back());
    // 100 lines make two pages, 71 and 29. The count is even, so duplex adds no blank back side
    // and all three cases can expect the same 2.
    RunResult r = Convert(c.options, Numbered(100));
    ASSERT_EQ(r.status, 0) << r.err;
    DscDocument dsc = ParseDsc(r.out);
    EXPECT_TRUE(dsc.faults.empty()) << DscFaults(dsc);
    if (c.requirement.empty()) {
      EXPECT_EQ(dsc.header.count("Requirements"), 0u);
      EXPECT_EQ(r.out.find("*Duplex"), std::string::npos);
    } else {
      // A missing key yields an empty string here, which differs from the requirement and fails
      // the check.
      EXPECT_EQ(dsc.header["Requirements"], c.requirement);
      // After the paper's request, so that it keeps the paper.
      EXPECT_NE(r.out.find("setpagedevice } if\n%%EndFeature\n" + c.feature), std::string::npos) << r.out;
    }
    GsResult gs = RunGs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(gs.pages, 2);
    WorkDir dir;
    std::string doc = r.out;
    // The page device is asked before the trailer, while the document's own settings are still in
    // force; the restore after it would bring back the earlier ones.
    doc.insert(doc.find("%%Trailer\n"),
               "currentpagedevice /Duplex get == currentpagedevice /Tumble get ==\n");
    WriteFileBytes(dir.path + "/doc.ps", doc);
    // The replaced operators still pop their operand, so the stack stays balanced when the
    // document calls them. With -q and the pages sent to /dev/null, standard output holds just the
    // two answers.
    RunResult dev = RunProgram(ToolPath("gs"), {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pxlmono",
                                                "-sOutputFile=/dev/null", "-c",
                                                "statusdict /setduplexmode { pop } put "
                                                "statusdict /settumble { pop } put",
                                                "-f", dir.path + "/doc.ps"});
    EXPECT_EQ(dev.status, 0) << dev.out << dev.err;
    EXPECT_EQ(dev.out, c.device) << dev.err;
  }
}

TEST(Document, PreparationFileAheadOfTheDocument) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/in.txt", "text\n");
  WriteFileBytes(dir.path + "/zebo.ppf", "%!\n(prepared) = flush\n");
  RunResult r = RunZebo({"-cd", "-ppzebo.ppf", "in.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  // The preparation file comes first, byte for byte, and a Ctrl-D ends it as a job of its own
  // before the document's header. The last 7 characters checked next are %%EOF, a newline and the
  // closing Ctrl-D.
  EXPECT_EQ(r.out.rfind("%!\n(prepared) = flush\n\x04\n%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_EQ(r.out.substr(r.out.size() - 7), "%%EOF\n\x04");
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  // This shows that the preparation code was executed and not merely copied: the word is printed
  // only when the interpreter runs it.
  EXPECT_NE(gs.output.find("prepared\n"), std::string::npos);

  // The preparation file is still in the directory, yet with -pp- the output has to begin directly
  // with the document's header.
  RunResult none = RunZebo({"-pp-", "in.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(none.out.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  RunResult missing = RunZebo({"-ppmissing.ppf", "in.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("ZEBO V8.10:Cannot open the Printer Preparation File missing.ppf: No "
                             "such file or directory\n\nZEBO V8.10:Enter \"zebo -he\" for help.\n"),
            std::string::npos)
      << missing.err;
}

}  // namespace
