// Whole runs: what each option puts in the document, which Ghostscript then
// prints; and how refused arguments end the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "font_subset.h"
#include "ghostscript.h"
#include "run.h"
#include "unicode.h"

namespace {

// `n` pages of text, separated by form feeds.
std::string Pages(int n) {
  // Each page but the first is preceded by a form feed, so n pages hold n - 1 of them and no stray
  // feed opens an extra page at either end. Pages(3) is "page 1\n\fpage 2\n\fpage 3\n"; Pages(0)
  // is empty.
  std::string s;
  for (int i = 1; i <= n; ++i) s += (i > 1 ? "\f" : "") + std::string("page ") + std::to_string(i) + "\n";
  return s;
}

// Unlike Pages, the text holds no form feed, so page breaks come from the line limit alone.
// Lines(25) under -lp10 fills pages of 10, 10 and 5 lines.
std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// One row of the table below. Rows are filled by position, so a new member belongs at the end with
// a default, as `file` has; put anywhere else it would shift the values of the existing rows.
struct Effect {
  std::string name;
  std::vector<std::string> args;
  std::string input;
  std::vector<std::string> present;  // texts the document must hold
  std::vector<std::string> absent;   // texts it must not hold
  int sheets;                        // pages Ghostscript prints
  bool file = false;                 // the input is a named file, not standard input
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Effect. Without it a failing case would be reported as a dump of the struct's bytes instead of
// by its name.
void PrintTo(const Effect& e, std::ostream* os) { *os << e.name; }

class OptionEffect : public testing::TestWithParam<Effect> {};

// Checks each row twice over: the PostScript text is searched for what the option writes or leaves
// out, then Ghostscript runs the same document to show that it is valid and prints the expected
// number of sheets.
TEST_P(OptionEffect, InTheDocumentAndOnPaper) {
  const Effect& e = GetParam();
  WorkDir dir;
  std::vector<std::string> args = e.args;
  // The working directory is the fresh one, so the bare name in.txt given below resolves there and
  // runs do not see each other's files.
  RunOptions run = RunOptions().Cwd(dir.path);
  if (e.file) {
    WriteFileBytes(dir.path + "/in.txt", e.input);
    // The name has to follow the options: arguments after the first file name are taken as file
    // names too.
    args.push_back("in.txt");
  } else {
    run.stdin_data = e.input;
  }
  RunResult r = RunZebo(args, run);
  // Stops the case here on failure, since the searches below would only add noise about a document
  // that was not finished.
  ASSERT_EQ(r.status, 0) << r.err;
  // Each text is searched from the start of the output, so the order of the list is not checked.
  // To tie lines together, a row puts them in one string with their newlines.
  for (const std::string& s : e.present) EXPECT_NE(r.out.find(s), std::string::npos) << s;
  for (const std::string& s : e.absent) EXPECT_EQ(r.out.find(s), std::string::npos) << s;
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  // Sheets are counted, not pages of text: five pages 4-up make 2. The count is not multiplied by
  // the number of copies either, so the Copies row expects 1 although its document sets /#copies
  // to 3.
  EXPECT_EQ(gs.pages, e.sheets) << gs.output;
}

// Lengths in the expected PostScript are twentieths of a point: Letter, 612 by 792 points, appears
// as 12240 by 15840, and a 72-point margin as 1440. A leading "\n" in a text pins it to the start
// of a line, so that a short operator such as MB is not found inside another word. In
// TwoColumnsLandscape the 8 lines at 5 a column fill one column and put 3 in the next, so no
// second page may appear. The two rows that expect 0 sheets feed PostScript that paints no page,
// copied or skipped.
const Effect Effects[] = {
    {"Default", {}, "Hello\n",
     {"/PgsUp 1 def\n/CurPg 1 def\n/Scale .7 def\n/PgHeight 16840 def\n/PgWidth 11840 def\n",
      "0 200 /IBMPCFont\n", "false DM\n", "/LandMode false def\n", "2 F\n", "15600 (Hello)B\n"},
     {"/#copies", " SPT\n", "\nMB\n", "\nBoxPage\n", "\nShadePage\n", "\nWM\n"}, 1},
    {"PaperLetter", {"-szlt"}, "Hello\n", {"/PgHeight 15840 def\n/PgWidth 12240 def\n"}, {}, 1},
    {"PaperEnvelope", {"-szco"}, "Hello\n", {"/PgHeight 13680 def\n/PgWidth 5940 def\n"}, {}, 1},
    {"Landscape", {"-ro"}, "Hello\n",
     {"/LandMode true def\n/Landscape{90 rotate 0 -11840 translate}def\n",
      "/PgHeight 11840 def\n/PgWidth 16840 def\n"},
     {}, 1},
    {"TwoColumnsLandscape", {"-2cr", "-lp5"}, Lines(8),
     {"/LandMode true def\n", "0 140 /IBMPCFont\n", "EndPage\n", "\n/LeftMarg 8860 def\n"},
     {"%%Page: 2"}, 1},
    {"TwoUp", {"-up2"}, Pages(3), {"/PgsUp 2 def\n/CurPg 1 def\n/Scale .7 def\n"}, {}, 2},
    {"TwoUpLetter", {"-szlt", "-up2"}, Pages(2), {"/PgsUp 2 def\n/CurPg 1 def\n/Scale .65 def\n"}, {}, 1},
    {"FourUp", {"-up4"}, Pages(5), {"/PgsUp 4 def\n/CurPg 1 def\n/Scale .49 def\n"}, {}, 2},
    {"LinesPerPage", {"-lp10"}, Lines(25), {"%%Page: 3 3\n"}, {"%%Page: 4"}, 3},
    {"Margins", {"-mal72", "-mat72"}, "Hello\n",
     {"/LeftMarg 1440 def\n", "/THeight 14880 def\n", "14880 (Hello)B\n"}, {}, 1},
    {"FontAndSize", {"-foTR12"}, "Hello\n",
     {"ISOLatin1Encoding /ZEBOTimes-Roman /Times-Roman NewEncode\n", "1 240 /ZEBOTimes-Bold\n",
      "0 240 /ZEBOTimes-Roman\n"},
     {"/IBMPCFont"}, 1},
    {"EuropeanEncoding", {"-foC", "-ene"}, "Hello\n",
     {"European /ZEBOCourier /Courier ReEncodeSmall\n"}, {"NewEncode\n"}, 1},
    {"LineSpacing", {"-lf200"}, "Hello\n", {"/YDec 400 def\n"}, {}, 1},
    {"Copies", {"-cp3"}, "Hello\n", {"/#copies 3 def\n"}, {}, 1},
    // An odd number of sides in duplex is made up with an empty back side.
    {"Duplex", {"-dp"}, "Hello\n", {"\nfalse true DM\n"}, {}, 2},
    {"DuplexTumble", {"-dpt"}, Pages(2), {"\ntrue true DM\n"}, {}, 2},
    {"TrayNumbers", {"-ty0,1,2"}, Pages(2), {"%%Page: 1 1\n0 SPT\n", "%%Page: 2 2\n2 SPT\n"}, {}, 2},
    {"TrayNames", {"-tylt,1,a4"}, Pages(2),
     {"%%Page: 1 1\nstatusdict /lettertray known { statusdict begin lettertray end } if\n",
      "%%Page: 2 2\nstatusdict /a4tray known { statusdict begin a4tray end } if\n"}, {}, 2},
    {"ManualFeed", {"-mf"}, Pages(2), {"%%Page: 1 1\nMB\n", "%%Page: 2 2\nMB\n", "EndPage\nME\n"}, {}, 2},
    {"Shading", {"-shs50l2"}, "Hello\n", {"/Shade .50 def\n/NLine 2 def\n", "ShadePage\n"}, {}, 1},
    {"Box", {"-bx"}, "Hello\n", {"StartPage\nBoxPage\n"}, {}, 1},
    {"Watermark", {"-wmDRAFT"}, "Hello\n", {"/BackText (DRAFT) def /BackSize 4000 def\n", "WM\n"}, {}, 1},
    {"NoBanner", {"-nb"}, "Hello\n", {"15920 (Hello)B\n"}, {"2 F\n"}, 1},
    {"GaudyBanner", {"-gaMy\"list\""}, "Hello\n", {"false false GaudyInit\n", "(Mylist)(stdin)", " Gaudy\n"}, {}, 1},
    {"FileNameInBanner", {"-fnListing"}, "Hello\n", {"(Listing       Page: 1)B\n"}, {"(stdin "}, 1},
    {"DateFormat", {"-dt3"}, "Hello\n", {"12/03/95   09:54:56   Page: 1)B\n"}, {}, 1},
    {"Identification", {"-id"}, "Hello\n", {"/TMStr ([ tester@testhost ]) def\n", "TM\n"}, {}, 1},
    {"Truncate", {"-tr", "-ll10"}, "0123456789ABCDEF\n", {"(0123456789)B\n"}, {"ABCDEF"}, 1},
    {"Wrap", {"-ll10"}, "0123456789ABCDEF\n", {"(0123456789)B\n", "(ABCDEF)B\n"}, {}, 1},
    {"TabStops", {"-tb4"}, "a\tb\n", {"(a   b)B\n"}, {}, 1},
    {"TabsPassedOn", {"-tb-"}, "a\tb\n", {"(a\\011b)B\n"}, {}, 1},
    {"PageRange", {"-pr2"}, Pages(3), {"%%Page: 2 1\n"}, {"%%Page: 1 ", "%%Page: 3 "}, 1},
    {"OddPages", {"-apo"}, Pages(3), {"%%Page: 1 1\n", "%%Page: 3 2\n"}, {"%%Page: 2 "}, 2},
    {"Reverse", {"-in"}, Pages(2), {"%%Page: 2 1\n", "%%Page: 1 2\n"}, {"--SP", "--EP"}, 2},
    {"SwapMargins", {"-smo"}, Pages(2), {"/LeftMarg 440 def\n", "/LeftMarg 720 def\n"}, {}, 2},
    {"DanishFix", {"-dk"}, "Hello\n", {"/DanishFix true def\n", "2 200 /IBMPCFont\n"}, {}, 1},
    {"ControlZNotPrinted", {"-cz"}, "Hello\n", {"/PrintCZ false def\n"}, {}, 1},
    {"NoFlush", {"-nf"}, "Hello\n", {"/Flush false def\n"}, {}, 1},
    {"Timing", {"-pt"}, "Hello\n", {"(End of Setup) prtime\n", "(End of ZEBO job) prtime\n"}, {}, 1},
    {"ManPage", {"-mo1"}, "Hello\n", {"0 200 /ZEBOCourier\n", "(Hello)W\n"}, {"/IBMPCFont"}, 1},
    {"MailMode", {"-mo2"}, "From: me\nSubject: x\n\nbody\n", {"1 F\n", "0 200 /ZEBOCourier\n"}, {}, 1},
    {"ErrorHandler", {"-eh"}, "Hello\n", {"(ZEBO Extended Error Handler ) print flush\n", "\n6173 { serverdict /exitserver get exec }"}, {}, 1},
    {"PostScriptCopiedUnchanged", {"-dfo"}, "%!PS-Adobe\n% hand-made\n", {"%%Page: - 1\n%%BeginDocument: in.txt\n%!PS-Adobe\n% hand-made\n%%EndDocument\n"}, {"%%Page: 1"}, 0, true},
    {"PostScriptSkipped", {"-dfS"}, "%!PS-Adobe\n% hand-made\n", {"%%Trailer\n"}, {"hand-made", "%%Page:"}, 0, true},
    {"PostScriptConverted", {"-dfp"}, "%!PS-Adobe\n% hand-made\n", {"(% hand-made)B\n"}, {}, 1, true},
};

// The row's name becomes the last part of the test's name, so GoogleTest requires it to be unique
// in the table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Options, OptionEffect, testing::ValuesIn(Effects),
                         [](const testing::TestParamInfo<Effect>& p) { return p.param.name; });

// The job opens with a Ctrl-D on a line of its own and closes with one that has no newline after
// it; both ends are compared exactly.
TEST(OptionRun, ControlDBeforeAndAfterTheJob) {
  WorkDir dir;
  RunResult r = RunZebo({"-cd"}, RunOptions().StdinData("Hello\n").Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 can match at the very start only, which makes it a prefix test. The same
  // form is used in the tests below.
  EXPECT_EQ(r.out.rfind("\x04\n%!PS-Adobe-3.0\n", 0), 0u) << r.out.substr(0, 40);
  // Guards the subtraction below: with fewer than 7 bytes size() - 7 would wrap round and substr
  // would throw.
  ASSERT_GE(r.out.size(), 7u);
  // The 7 bytes are the six of "%%EOF\n" and the Ctrl-D.
  EXPECT_EQ(r.out.substr(r.out.size() - 7), "%%EOF\n\x04");
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 1);
}

TEST(OptionRun, ErrorHandlerIsInstalledAheadOfTheDocument) {
  WorkDir dir;
  RunResult r = RunZebo({"-eh"}, RunOptions().StdinData("Hello\n").Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  // A DSC job of its own, with the handler as its resource.
  EXPECT_EQ(r.out.rfind("%!PS-Adobe-3.0 ExitServer\n%%Title: ZEBO Extended Error Handler\n", 0),
            0u);
  // The greeting comes straight after the header comments, hence one string across the line ends.
  EXPECT_NE(r.out.find("\n%%EndComments\n(ZEBO Extended Error Handler ) print flush\n"),
            std::string::npos);
  // The two searches bracket the handler. The second text runs on into the header of the real
  // document, so finding it also shows that nothing stands between the handler's job and the
  // document.
  size_t begin = r.out.find("%%BeginResource: procset ZEBOErrorHandler 8.10 0\nuserdict /$brkpage");
  size_t end = r.out.find("%%EndResource\n} ifelse\n%!PS-Adobe-3.0\n");
  // Both positions must be real before they are compared: npos is the largest size_t, so a missing
  // end would pass the comparison below.
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(begin, end);
  GsResult gs = RunGs(r.out);
  // Under RunGs exitserver is granted, and Ghostscript's own notice lands in the middle of the
  // handler's message. The next test uses RunGsAsIs, where it is refused.
  EXPECT_NE(gs.output.find("ZEBO Extended Error Handler %%[ exitserver: permanent state may be changed ]%%\ninstalled.\n"), std::string::npos)
      << gs.output;
  EXPECT_EQ(gs.pages, 1);
}

// Ghostscript refuses exitserver: the handler is left out, says so, and
// the document prints every page, with or without the Ctrl-D between.
TEST(OptionRun, ErrorHandlerLeftOutWhereExitserverIsRefused) {
  // "-cd-" is the run without the Ctrl-D and "-cd" the one with it. The trace names the option in
  // a failure, which the loop would otherwise hide.
  for (const char* ctrl_d : {"-cd-", "-cd"}) {
    SCOPED_TRACE(ctrl_d);
    RunResult r = RunZebo({"-eh", ctrl_d}, RunOptions().StdinData(Pages(2)));
    ASSERT_EQ(r.status, 0) << r.err;
    GsResult gs = RunGsAsIs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    EXPECT_NE(gs.output.find("ZEBO Extended Error Handler not installed - exitserver refused!!!\n"),
              std::string::npos)
        << gs.output;
    EXPECT_EQ(gs.pages, 2);
  }
}

// Every paper tray, also those Ghostscript lacks, is asked for through
// statusdict: the job prints all its pages on Ghostscript as it is.
TEST(OptionRun, TraysNamedByPaperPrintEveryPage) {
  const char* codes[] = {"a4", "lt", "lg", "ex", "co", "mo", "d1"};
  // The 7 here and in the modulus below is the length of `codes`; a code added to the list needs
  // both changed.
  for (size_t i = 0; i < 7; ++i) {
    // Each tray is paired with the next, wrapping at the end: the first round gives "-tya4,1,lt",
    // the last "-tyd1,1,a4". The first tray serves one page and the second the rest, so two pages
    // are enough to ask for both, and over the loop every code is tried in both places.
    std::string tray = std::string("-ty") + codes[i] + ",1," + codes[(i + 1) % 7];
    SCOPED_TRACE(tray);
    RunResult r = RunZebo({tray}, RunOptions().StdinData(Pages(2)));
    ASSERT_EQ(r.status, 0) << r.err;
    GsResult gs = RunGsAsIs(r.out);
    EXPECT_TRUE(gs.ok) << gs.output;
    EXPECT_EQ(gs.pages, 2);
  }
}

TEST(OptionRun, OutputFileOnlyAfterTheRedirectionIsCancelled) {
  WorkDir dir;
  // Standard output is redirected in these runs: -of alone is ignored.
  RunResult r = RunZebo({"-ofout.ps"}, RunOptions().StdinData("Hello\n").Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_FALSE(FileExists(dir.path + "/out.ps"));

  // The order matters: -of- lifts the redirection rule for the -of that follows it.
  r = RunZebo({"-of-", "-ofout.ps"}, RunOptions().StdinData("Hello\n").Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  // The document goes to one place only, so standard output must stay empty once the file receives
  // it.
  EXPECT_EQ(r.out, "");
  std::string doc = ReadFileBytes(dir.path + "/out.ps");
  EXPECT_EQ(doc.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_TRUE(RunGs(doc).ok);
  EXPECT_EQ(r.err.find("ignored"), std::string::npos) << r.err;
}

// The -of that redirected standard output sets aside is named once, with
// the way to keep it; total quiet leaves it out.
TEST(OptionRun, IgnoredOutputIsNamed) {
  // The whole message is spelled out, newline included, so that Count below finds complete
  // warnings and not parts of them.
  const std::string warning = "ZEBO V8.10:Output |lp -d q ignored: standard output is redirected, and the document "
                              "goes there (put -of- before the -of to send it to |lp -d q instead)\n";
  struct Case {
    std::vector<std::string> args;
    int warnings;
  };
  // In the second case two outputs are given and the warning names the last, once; -qu does not
  // silence it. In the third -qut does, although it comes after the -of.
  for (const Case& c : {Case{{"-of|lp -d q"}, 1}, Case{{"-qu", "-ofa.ps", "-of|lp -d q"}, 1},
                        Case{{"-of|lp -d q", "-qut"}, 0}}) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    RunResult r = RunZebo(c.args, RunOptions().StdinData("Hello\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.err, warning), c.warnings) << r.err;
    // The warning holds the word "ignored" once, so equal counts show that no differently worded
    // warning, for instance about a.ps, came with it.
    EXPECT_EQ(Count(r.err, "ignored"), c.warnings) << r.err;
    EXPECT_TRUE(RunGs(r.out).ok);
  }
}

// Two levels are told apart: -qu keeps the closing line with the page count, while -qut leaves the
// message stream empty and must still produce a document that prints.
TEST(OptionRun, QuietLeavesOneLinePerFile) {
  WorkDir dir;
  RunResult r = RunZebo({"-qu"}, RunOptions().StdinData(Pages(2)).Cwd(dir.path));
  ASSERT_EQ(r.status, 0);
  // The propeller still turns; no page or file progress is shown.
  EXPECT_NE(r.err.find("stdin - 2 pages\n\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Processing"), std::string::npos) << r.err;
  r = RunZebo({"-qut"}, RunOptions().StdinData(Pages(2)).Cwd(dir.path));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(RunGs(r.out).ok);
}

TEST(OptionRun, DeleteInputRemovesPrintedFilesOnly) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/a.txt", "Hello\n");
  RunResult r = RunZebo({"-dl", "a.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(FileExists(dir.path + "/a.txt"));
  // The text is looked for in the output as well, so that a file removed before it was read would
  // not pass.
  EXPECT_NE(r.out.find("(Hello)B"), std::string::npos);
}

// The same two pages are reversed from a file and from standard input, with all other settings
// alike, so the differing sort method in the messages can come only from the source.
TEST(OptionRun, StandardInputIsNeverSortedInMemory) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/a.txt", Pages(2));
  RunResult file = RunZebo({"-in", "a.txt"}, RunOptions().Cwd(dir.path).MessagesTerminal());
  RunResult in =
      RunZebo({"-in"}, RunOptions().StdinData(Pages(2)).Cwd(dir.path).MessagesTerminal());
  ASSERT_EQ(file.status, 0);
  ASSERT_EQ(in.status, 0);
  EXPECT_NE(file.err.find("Memory Sort"), std::string::npos) << file.err;
  EXPECT_NE(in.err.find("Fast File Sort"), std::string::npos) << in.err;
}

TEST(OptionRun, OptionsEndAtTheFirstFileName) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/file1.txt", "Hello\n");
  RunResult r = RunZebo({"-tr", "file1.txt", "-nb"}, RunOptions().Cwd(dir.path));
  // The unmatched name fails the run, yet file1.txt is still converted and its document written,
  // which the search of r.out below relies on.
  EXPECT_EQ(r.status, 1) << "a name that matches no file fails the run";
  EXPECT_NE(r.err.find("ZEBO V8.10:No file matching \"-nb\"\n"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("2 F\n"), std::string::npos) << "-nb was a file name: the banner is on";
}

TEST(OptionRun, HelpAndFontListEndTheRun) {
  WorkDir dir;
  // -x is an argument the program refuses, as the RefusedArgument cases show, so the missing
  // complaint proves that reading stopped at -he. Like -LS-, -he ends with status 1, whereas
  // --help ends with 0.
  RunResult help = RunZebo({"-he", "-x"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(help.status, 1);
  EXPECT_NE(help.out.find("ZEBO V8.10: "), std::string::npos) << help.out.substr(0, 200);
  EXPECT_EQ(help.err.find("Invalid argument"), std::string::npos) << "nothing after -he is read";
  RunResult fonts = RunZebo({"-LS-"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(fonts.status, 1);
  EXPECT_NE(fonts.out.find("ZCMI\t\tZapfChancery-MediumItalic\n"), std::string::npos) << fonts.out;
}

// With options but no file names, and a terminal in place of piped input, there is nothing to
// convert. The message is compared whole, so nothing else may be written to the error stream.
TEST(OptionRun, OptionsOnlyAtATerminal) {
  WorkDir dir;
  RunResult r = RunZebo({"-tr"}, RunOptions().StdinTerminal().Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ZEBO V8.10:No files specified and no stdin available.\n"
            "\nZEBO V8.10:Enter \"zebo -he\" for help.\n");
}

TEST(OptionRun, LongHelpAndVersionAnswerBeforeAnyArgumentFile) {
  WorkDir dir;
  // A trap: reading this file fails with a syntax error at its first character. A clean answer
  // therefore shows that the file was not read, and the run at the end of the test shows that the
  // trap works.
  WriteFileBytes(dir.path + "/zebo.cfg", "# not an argument file\n");
  const std::string help = ReadFileBytes(FixturePath("console/help.txt"));
  // The first list names its type because bare inner braces alone would give the loop no element
  // type to deduce. The second has an option ahead of --help and a file that does not exist after
  // it; neither may change the answer.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-tr", "--help", "x.txt"}}) {
    RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
    EXPECT_EQ(r.status, 0) << args.size();
    EXPECT_EQ(r.out, help);
    EXPECT_EQ(r.err, "");
  }
  RunResult v = RunZebo({"--version"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(v.status, 0);
  // A build without FreeType and fontconfig (or with them but without
  // HarfBuzz's subsetter), without libpaper, or without the
  // syntax-highlighting library, says so on a second line.
  std::string lacks;
  // The subsetter's text is used only when system fonts are present, so the two font notes do not
  // appear together.
  if (!kHaveSystemFonts) lacks = "no system fonts (built without FreeType and fontconfig)";
  else if (!kHaveFontSubsets) lacks = FontSubsetsVersion();
#ifndef ZEBO_HAVE_LIBPAPER
  // Notes are joined by "; ", with none ahead of the first. A build without libpaper and
  // libdeflate expects "no paper sizes but zebo's own (built without libpaper); PDF streams
  // compressed by zlib (built without libdeflate)". The comparison is exact, so these blocks must
  // stay in the order in which the program lists its notes.
  lacks += std::string(lacks.empty() ? "" : "; ") + "no paper sizes but zebo's own (built without libpaper)";
#endif
#ifndef ZEBO_HAVE_HIGHLIGHT
  lacks += std::string(lacks.empty() ? "" : "; ") + "no syntax highlighting (built without KF5SyntaxHighlighting)";
#endif
#ifndef ZEBO_HAVE_LIBDEFLATE
  lacks += std::string(lacks.empty() ? "" : "; ") + "PDF streams compressed by zlib (built without libdeflate)";
#endif
  EXPECT_EQ(v.out, lacks.empty() ? "zebo 8.10\n" : "zebo 8.10\n" + lacks + "\n");
  EXPECT_EQ(v.err, "");
  // After the options they are input names; -he still reads the files first.
  RunResult late = RunZebo({"a.txt", "--version"}, RunOptions().Cwd(dir.path));
  // a.txt does not exist, but the argument file is read first and its error ends the run before
  // any input is looked for.
  EXPECT_EQ(late.status, 1) << "the argument file's syntax error";
  EXPECT_NE(late.err.find("Syntax error in config file on line 1, column 1."), std::string::npos) << late.err;
}

TEST(OptionRun, DashIsStandardInputAndDoubleDashEndsTheOptions) {
  WorkDir dir;
  WriteFileBytes(dir.path + "/a.txt", "from a\n");
  // A file whose name is also an option: its text in the output, along with a banner, shows that
  // -nb was taken as a name.
  WriteFileBytes(dir.path + "/-nb", "a file called -nb\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> texts;  // in document order
    bool banner;
  };
  // "-" still means standard input after "--", as the fourth case shows. In the last case "--" is
  // followed by no name, and standard input is read as if no "--" were there.
  const Case cases[] = {
      {{"-nb", "-", "a.txt"}, {"(from stdin)B", "(from a)B"}, false},
      {{"-nb", "a.txt", "-"}, {"(from a)B", "(from stdin)B"}, false},
      {{"--", "-nb"}, {"(a file called -nb)B"}, true},
      {{"-tr", "--", "-nb", "-", "a.txt"}, {"(a file called -nb)B", "(from stdin)B", "(from a)B"}, true},
      {{"-nb", "--"}, {"(from stdin)B"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    RunResult r = RunZebo(c.args, RunOptions().StdinData("from stdin\n").Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    size_t at = 0;
    for (const std::string& t : c.texts) {
      // The search resumes from the previous hit, so the texts must appear in the order given.
      // After a miss `at` is npos, and the texts that follow fail as well.
      at = r.out.find(t, at);
      EXPECT_NE(at, std::string::npos) << t;
    }
    // "Page: 1)B" is the end of the banner's string, so its presence must equal the expected flag
    // in both directions.
    EXPECT_EQ(r.out.find("Page: 1)B") != std::string::npos, c.banner) << "-nb is a name after --";
    EXPECT_TRUE(RunGs(r.out).ok);
  }
  // Named among files, standard input still never goes to the page block.
  RunResult rev = RunZebo({"-in", "a.txt", "-"},
                          RunOptions().StdinData(Pages(3)).Cwd(dir.path).MessagesTerminal());
  ASSERT_EQ(rev.status, 0) << rev.err;
  EXPECT_NE(rev.err.find("a.txt <= Memory Sort\n"), std::string::npos) << rev.err;
  EXPECT_NE(rev.err.find("stdin <= Fast File Sort\n"), std::string::npos) << rev.err;
  // One page of a.txt and three of standard input.
  EXPECT_EQ(RunGs(rev.out).pages, 4);
}

class RefusedArgument : public testing::TestWithParam<std::string> {};

// The refused argument stands between two valid options, so neither an option already accepted nor
// one still to come may let output through. The message must repeat the argument in full, even
// those of tens of thousands of characters.
TEST_P(RefusedArgument, EndsWithTheMessageAndNoOutput) {
  const std::string& arg = GetParam();
  WorkDir dir;
  RunResult r = RunZebo({"-cp2", arg, "-nb"}, RunOptions().StdinData("Hello\n").Cwd(dir.path));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ZEBO V8.10:Invalid argument => \"" + arg +
                       "\"\n\nZEBO V8.10:Enter \"zebo -he\" for help.\n");

  // Nothing is opened for output either, and total quiet hides no error.
  RunResult quiet =
      RunZebo({"-of-", "-ofout.ps", "-qut", arg}, RunOptions().StdinData("Hello\n").Cwd(dir.path));
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.out, "");
  // Equal to the message of the first run, although -qut was read before the argument was refused.
  EXPECT_EQ(quiet.err, r.err);
  // The output file was named ahead of the refused argument, so its absence shows that it is not
  // created while the arguments are being read.
  EXPECT_FALSE(FileExists(dir.path + "/out.ps"));
}

// Cases are named by position, because the arguments hold characters that test names may not; one
// inserted in the middle renumbers those after it. Several values sit just past a power-of-two
// limit: 65536 for -lp and 4294967296, or 2 to the 32nd, for -pr. The 40000 parentheses are below
// 65536 as typed but double to 80000 once each gets its backslash.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedArgument,
    testing::Values("-x", "--x", "-cp0", "-apx", "-tyA4", "-ty1,5,a4", "-pr5-3", "-shl6", "-ma",
                    "-fo0", "-wm", "-up3", "-" + std::string(139, 'c'),
                    // Longer than a printer's string once escaped.
                    "-fn" + std::string(65536, 'n'), "-ga" + std::string(40000, '('),
                    // A tray switch without its tray; numbers beyond their setting.
                    "-ty1,3", "-tyco,2", "-cp70000", "-mal3277", "-fo6554", "-ll65537", "-tb65537",
                    "-lp65536", "-pr4294967296"),
    [](const testing::TestParamInfo<std::string>& p) { return "Case" + std::to_string(p.index); });

TEST(OptionRun, LongNameThatFitsTheBannerIsShownWhole) {
  WorkDir dir;
  // Round brackets are needed: they mean 136 copies of 'n', while braces would make a string of
  // two characters.
  const std::string name(136, 'n');
  // Legal paper in landscape has the room for it in the banner.
  RunResult r = RunZebo({"-fn" + name, "-szlg", "-ro"}, RunOptions().StdinData("Hello\n").Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  // The opening parenthesis and the text after the name pin both ends, so a name cut short on
  // either side would not match.
  EXPECT_NE(r.out.find("(" + name + "       Page: 1)B\n"), std::string::npos);
}

TEST(OptionRun, EscapedBannerTextIsPrintedInFull) {
  WorkDir dir;
  // Every byte escapes to four characters: the banner text outgrows 140.
  const std::string name(100, '\xC4');
  std::string escaped;
  // 0xC4 is 304 in octal, and "\\304" in the source is a backslash and three digits. The 100 bytes
  // of the name thus become 400 characters in the document.
  for (int i = 0; i < 100; ++i) escaped += "\\304";
  RunResult r = RunZebo({"-fn" + name, "-szlg", "-ro"}, RunOptions().StdinData("Hello\n").Cwd(dir.path));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(" + escaped + "       Page: 1)B\n"), std::string::npos);
  // Matching text alone would not show that the escapes are well formed, so Ghostscript has to
  // accept the long string too.
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
}

}  // namespace
