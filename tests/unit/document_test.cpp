// The beginning of the document: output, preparation file, error handler,
// header comments, prolog texts and setup lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "run.h"
#include "options.h"
#include "sandbox.h"
#include "texts.h"

namespace {

// The same identity and clock on every machine.
void Pin() {
  // The Creator comment and the user tag are built from USER and HOSTNAME, so the expected texts
  // can spell out tester@testhost on whatever machine runs the tests.
  setenv("USER", "tester", 1);
  setenv("HOSTNAME", "testhost", 1);
  setenv("TZ", "UTC", 1);
  // A preparation file found through ZEBOPPF is written ahead of the header comments. A value left
  // over from the developer's shell could put such a file in front of the text these tests expect
  // first.
  unsetenv("ZEBOPPF");
  // Changing TZ with setenv alters the environment alone. tzset makes the C library take up the
  // new zone, which localtime_r is not required to do by itself.
  tzset();
  Out.Elapsedtime = 795002096;  // Sun Mar 12 09:54:56 1995 UTC
}

// DoProlog after GetReady, into a file; returns what it wrote.
std::string WriteProlog(Sandbox& sb) {
  // GetReady derives run state from the settings, so a test has to finish changing Cfg and the
  // environment before it calls this helper.
  GetReady();
  sb.OutputToFile();
  DoProlog("in.txt");
  return sb.OutputFile();
}

// Returns the text between the two setup markers, without the markers themselves. If either is
// missing, the result is a phrase that matches none of the expected texts, so the failed
// comparison shows what went wrong.
std::string SetupSection(const std::string& doc) {
  size_t begin = doc.find("%%BeginSetup\n");
  size_t end = doc.find("%%EndSetup\n");
  if (begin == std::string::npos || end == std::string::npos) return "(no setup section)";
  // 13 is the length of "%%BeginSetup" and its newline, so the result starts with the first line
  // of the paper request.
  begin += 13;
  return doc.substr(begin, end - begin);
}

// The header comments of a document with the default settings, and the
// prolog's first line.
const std::string kHeader =
    "%!PS-Adobe-3.0\n%%Title: in.txt\n%%Creator: ZEBO V8.10:[tester@testhost]\n"
    "%%CreationDate: Sun Mar 12 09:54:56 1995\n%%Pages: (atend)\n%%BoundingBox: 0 0 595 842\n"
    "%%DocumentMedia: a4 595 842 0 () ()\n%%Orientation: Portrait\n%%LanguageLevel: 1\n"
    "%%DocumentNeededResources: font Courier-Bold\n%%+ font Helvetica\n%%+ font Courier\n"
    "%%+ font Symbol\n%%+ font Times-Roman\n"
    "%%DocumentSuppliedResources: procset ZEBO 8.10 0\n%%+ font IBMPCFont\n%%EndComments\n"
    "%%BeginProlog\nsave /ZEBOJob exch def\n";

// The paper request that opens the setup, for A4.
const std::string kPaperA4 =
    "%%BeginFeature: *PageSize A4\n"
    "/setpagedevice where { pop 1 dict dup /PageSize [595 842] put setpagedevice } if\n"
    "%%EndFeature\n";

// Pins the whole setup, so an added, lost or reordered line fails here. Lengths are in twentieths
// of a point: the A4 height of 842 points becomes 16840, and a 10 point font becomes 200.
// Courier-Bold is the one font re-encoded.
TEST(DoProlog, DefaultSetupIsThePaperAndEighteenLines) {
  Sandbox sb;
  Pin();
  std::string doc = WriteProlog(sb);
  EXPECT_EQ(SetupSection(doc),
            kPaperA4 +
            "European /ZEBOCourier-Bold /Courier-Bold ReEncodeSmall\n"
            "/TMStr () def\n"
            "false DM\n"
            "/DanishFix false def\n"
            "/PrintCZ true def\n"
            "/LandMode false def\n"
            "/PgsUp 1 def\n"
            "/CurPg 1 def\n"
            "/Scale .7 def\n"
            "/PgHeight 16840 def\n"
            "/PgWidth 11840 def\n"
            "/TMFSize 80 def\n"
            "3 TMFSize /Helvetica\n"
            "2 200 /ZEBOCourier-Bold\n"
            "1 200 /ZEBOCourier-Bold\n"
            "0 200 /IBMPCFont\n"
            "4 SetUpFonts\n"
            "/Flush true def\n");
  EXPECT_EQ(Out.bPrologDone, 1);
  EXPECT_STREQ(Lay.FontPrefix[0], "ZEBO");
  EXPECT_STREQ(Lay.FontPrefix[1], "") << "the PC font is used under its own name";
}

// The first block has the PC font, whose text is carried as a resource of its own after the
// procset. The second drops it, which also changes the re-encoding text from ReEncEuro to
// ReEncISO. It adds the timing text before the procset and the gaudy text inside it, ahead of the
// closing "end".
TEST(DoProlog, HeaderAndPrologTextsInOrder) {
  {
    Sandbox sb;
    Pin();
    std::string doc = WriteProlog(sb);
    EXPECT_EQ(doc.substr(0, doc.find("%%BeginSetup\n")),
              kHeader + "%%BeginResource: procset ZEBO 8.10 0\n" + std::string(Prolog) + std::string(ReEncEuro) +
                  "end\n%%EndResource\nStartZEBODoc\n%%BeginResource: font IBMPCFont\n" +
                  std::string(IBMPCFont) + "%%EndResource\n%%EndProlog\n");
  }
  {
    Sandbox sb;
    Pin();
    Cfg.bPSTiming = 1;
    Cfg.bGaudyMode = 1;
    Cfg.bIBMPCFont = 0;
    strcpy(Cfg.Font[1], "Courier");
    std::string doc = WriteProlog(sb);
    // The comparison starts at the prolog because the header comments change with these fonts, and
    // HeaderCommentsFollowTheSettings covers them.
    size_t prolog = doc.find("%%BeginProlog\n");
    EXPECT_EQ(doc.substr(prolog, doc.find("%%BeginSetup\n") - prolog),
              "%%BeginProlog\nsave /ZEBOJob exch def\n" + std::string(PSTiming) +
                  "%%BeginResource: procset ZEBO 8.10 0\n" + std::string(Prolog) + std::string(ReEncISO) +
                  Gaudy + "end\n%%EndResource\nStartZEBODoc\n(End of Prolog) prtime\n"
                  "%%EndProlog\n");
  }
}

// The header comments that follow the settings: orientation as the sheet
// reads, the paper, the printer's fonts the document uses, the resources
// it carries, and outside texts kept to one line.
TEST(DoProlog, HeaderCommentsFollowTheSettings) {
  struct {
    const char* name;
    std::function<void()> set;
    std::vector<std::string> present;
    const char* title;
  } cases[] = {
      {"landscape", [] { Cfg.bLandscape = 1; }, {"%%Orientation: Landscape\n"}, "in.txt"},
      {"2-up turns the pages", [] { Cfg.PagesUp = 2; }, {"%%Orientation: Landscape\n"}, "in.txt"},
      {"2-up of landscape pages stands upright",
       [] { Cfg.PagesUp = 2, Cfg.bLandscape = 1; }, {"%%Orientation: Portrait\n"}, "in.txt"},
      {"4-up keeps the orientation", [] { Cfg.PagesUp = 4; }, {"%%Orientation: Portrait\n"},
       "in.txt"},
      {"letter",
       [] {
         // Letter is chosen through the option parser, so one option has to reach the bounding
         // box, the media comment and the PageSize request in the setup.
         char sz[] = "-szlt";
         ProcessArg(sz);
       },
       {"%%BoundingBox: 0 0 612 792\n%%DocumentMedia: letter 612 792 0 () ()\n",
        "%%BeginFeature: *PageSize Letter\n"
        "/setpagedevice where { pop 1 dict dup /PageSize [612 792] put setpagedevice } if\n"},
       "in.txt"},
      {"DL envelope",
       [] {
         // The media comment and the page size request name this paper differently, d1envelope and
         // EnvDL, so both names are checked.
         char sz[] = "-szd1";
         ProcessArg(sz);
       },
       {"%%BoundingBox: 0 0 312 624\n%%DocumentMedia: d1envelope 312 624 0 () ()\n",
        "*PageSize EnvDL\n"},
       "in.txt"},
      {"resident fonts of the gaudy banner and the watermark",
       [] {
         // Without the PC font the supplied resources shrink to the procset. The needed list gains
         // Times-Bold and Helvetica-Bold, and a font with several uses is still listed once.
         Cfg.bIBMPCFont = 0;
         strcpy(Cfg.Font[1], "Courier");
         Cfg.bGaudyMode = 1;
         Cfg.bBackText = 1;
         Cfg.BackText = "W";
       },
       {"%%DocumentNeededResources: font Courier\n%%+ font Courier-Bold\n%%+ font Helvetica\n"
        "%%+ font Times-Roman\n%%+ font Times-Bold\n%%+ font Helvetica-Bold\n"
        "%%DocumentSuppliedResources: procset ZEBO 8.10 0\n%%EndComments\n"},
       "in.txt"},
      {"both fonts the PC font",
       [] { strcpy(Cfg.Font[0], "IBMPCFont"); },
       {"%%DocumentNeededResources: font Helvetica\n%%+ font Courier\n"}, "in.txt"},
      {"outside texts on one line",
       [] { setenv("USER", "a\rb", 1); },
       {"%%Title: x?y.txt\n%%Creator: ZEBO V8.10:[a?b@testhost]\n"}, "x\ny.txt"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    // Pin has to run before the case's own settings: the last case replaces the USER that Pin
    // sets, and the other order would undo it.
    Pin();
    c.set();
    GetReady();
    sb.OutputToFile();
    DoProlog(c.title);
    std::string doc = sb.OutputFile();
    for (const std::string& text : c.present)
      EXPECT_NE(doc.find(text), std::string::npos) << c.name << ": " << text << "\n"
                                                   << doc.substr(0, doc.find("%%BeginProlog"));
  }
}

// Moves the settings away from their defaults together, so the optional lines appear and their
// order among the fixed ones is checked.
TEST(DoProlog, EverySetupLineInOrder) {
  Sandbox sb;
  Pin();
  Cfg.bIBMPCFont = 0;
  // Font[1] ends up in slot 0 of SetUpFonts, while Font[0] fills slots 1 and 2. Changing this
  // entry therefore turns the "0 140" line into ZEBOCourier and leaves the other two as
  // Courier-Bold.
  strcpy(Cfg.Font[1], "Courier");
  // Sizes are given in tenths of a point and written in twentieths: 70 is 7 points and becomes
  // 140. The 60 on the next line becomes a TMFSize of 120 in the same way.
  Cfg.FontSizeBy10 = 70;
  Cfg.IDFontSizeBy10 = 60;
  Cfg.bGaudyMode = 1;
  Cfg.bTwoCol = 1;
  Cfg.bBoxPage = 1;
  Cfg.Copies = 3;
  Cfg.bPrintName = 1;
  // DM takes the tumble flag first and the duplex flag second. Both are true here, so this test
  // cannot tell them apart; the "duplex without tumble" case in SetupLineVariants fixes the order
  // with "false true DM".
  Cfg.bDuplex = Cfg.bTumble = 1;
  Cfg.bPrintCZ = 0;
  Cfg.bBackText = 1;
  Cfg.BackText = "CONFIDENTIAL";  // 12 characters: 100 points
  // Landscape swaps the page measures, so PgHeight is 11840 and PgWidth 16840. The Landscape
  // procedure moves the rotated page back by the same 11840.
  Cfg.bLandscape = 1;
  Cfg.bShade = 1;
  // A percentage written as a two-digit fraction: 5 has to become .05, since .5 would be ten times
  // as dark. The 96 percent case below covers a value that needs no zero.
  Cfg.Shade = 5;
  Cfg.ShadeLines = 3;
  // Four pages on a sheet replace the paper's own scale, .7 for A4, with .49.
  Cfg.PagesUp = 4;
  Cfg.bFlushPage = 0;
  Cfg.bPSTiming = 1;
  std::string doc = WriteProlog(sb);
  EXPECT_EQ(SetupSection(doc),
            kPaperA4 +
            "%%BeginFeature: *Duplex DuplexTumble\n"
            "/setpagedevice where { pop 2 dict dup /Duplex true put dup /Tumble true put setpagedevice } if\n"
            "%%EndFeature\n"
            "ISOLatin1Encoding /ZEBOCourier-Bold /Courier-Bold NewEncode\n"
            "ISOLatin1Encoding /ZEBOCourier /Courier NewEncode\n"
            "ISOLatin1Encoding /ZEBOTimes-Roman /Times-Roman NewEncode\n"
            "/#copies 3 def\n"
            "/TMStr ([ tester@testhost ]) def\n"
            "true true DM\n"
            "/DanishFix false def\n"
            "/PrintCZ false def\n"
            "/BackText (CONFIDENTIAL) def /BackSize 2000 def\n"
            "ISOLatin1Encoding /ZEBOTimes-Bold /Times-Bold NewEncode\n"
            "/LandMode true def\n"
            "/Landscape{90 rotate 0 -11840 translate}def\n"
            "/Shade .05 def\n"
            "/NLine 3 def\n"
            "/PgsUp 4 def\n"
            "/CurPg 1 def\n"
            "/Scale .49 def\n"
            "/PgHeight 11840 def\n"
            "/PgWidth 16840 def\n"
            "/TMFSize 120 def\n"
            "3 TMFSize /Helvetica\n"
            "2 200 /ZEBOCourier-Bold\n"
            "1 140 /ZEBOCourier-Bold\n"
            "0 140 /ZEBOCourier\n"
            "4 SetUpFonts\n"
            "true true GaudyInit\n"
            "/Flush false def\n"
            "(End of Setup) prtime\n");
  EXPECT_STREQ(Lay.ScaleUp, ".49") << "kept for the rest of the run";
}

// Single lines of the setup that depend on one setting each.
TEST(DoProlog, SetupLineVariants) {
  // The watermark size is 1200 points divided by the number of characters, rounded down and held
  // to at most 200 points, then written in twentieths. 6 characters give 200 points and 4000; 7
  // give 171 and 3420. The escaped case has 5 characters before escaping and 8 after. It still
  // expects 4000, because the count is taken before escaping; 8 would give 150 points and 3000.
  struct {
    const char* name;
    std::function<void()> set;
    std::string present, absent;
  } cases[] = {
      {"one copy", [] { Cfg.Copies = 1; }, "/TMStr", "#copies"},
      {"duplex without tumble", [] { Cfg.bDuplex = 1; }, "\nfalse true DM\n", ""},
      {"both fonts IBMPCFont with the Danish fix",
       [] {
         // Neither font is re-encoded when both are the PC font, which is used under its own name,
         // so no ReEncodeSmall line may appear.
         Cfg.bDanishFix = 1;
         strcpy(Cfg.Font[0], "IBMPCFont");
       },
       "/DanishFix true def\n/PrintCZ true def\n"
       "/LandMode false def\n",
       "ReEncodeSmall"},
      {"both fonts IBMPCFont: the slots",
       [] { strcpy(Cfg.Font[0], "IBMPCFont"); },
       "2 200 /IBMPCFont\n1 200 /IBMPCFont\n0 200 /IBMPCFont\n", "ZEBO"},
      {"watermark of 1 character", [] { Cfg.bBackText = 1, Cfg.BackText = "X"; },
       "/BackText (X) def /BackSize 4000 def\n", ""},
      {"watermark of 6 characters", [] { Cfg.bBackText = 1, Cfg.BackText = "SECRET"; },
       "/BackSize 4000 def\n", ""},
      {"watermark of 7 characters", [] { Cfg.bBackText = 1, Cfg.BackText = "SECRETS"; },
       "/BackSize 3420 def\n", ""},
      {"watermark escaped", [] { Cfg.bBackText = 1, Cfg.BackText = "(a\\b)"; },
       "/BackText (\\(a\\\\b\\)) def /BackSize 4000 def\n"
       "European /ZEBOTimes-Bold /Times-Bold ReEncodeSmall\n",
       ""},
      {"tag escaped",
       [] {
         Cfg.bPrintName = 1;
         // An unbalanced parenthesis would leave the PostScript string open and swallow the code
         // after it, so the tag has to be escaped like the watermark.
         setenv("USER", "a(b", 1);
       },
       "/TMStr ([ a\\(b@testhost ]) def\n", ""},
      {"shading 96 percent, 2 lines",
       [] {
         Cfg.bShade = 1;
         Cfg.Shade = 96;
         Cfg.ShadeLines = 2;
       },
       "/Shade .96 def\n/NLine 2 def\n/PgsUp 1 def\n", ""},
      {"4-up on letter paper",
       [] {
         // .65 is the scale letter paper has by itself, as the 2-up case shows, so finding it here
         // would mean that 4-up had not replaced it.
         Cfg.PagesUp = 4;
         Cfg.Paper = TablePaper(PaperStats[1]);  // letter
       },
       "/PgsUp 4 def\n/CurPg 1 def\n/Scale .49 def\n/PgHeight 15840 def\n/PgWidth 12240 def\n",
       ".65"},
      {"2-up keeps the paper's scale",
       [] {
         Cfg.PagesUp = 2;
         Cfg.Paper = TablePaper(PaperStats[1]);  // letter
       },
       "/PgsUp 2 def\n/CurPg 1 def\n/Scale .65 def\n", ""},
      {"gaudy without banner: no GaudyInit",
       [] {
         // Times-Roman is still re-encoded for gaudy mode; just the GaudyInit call depends on the
         // banner.
         Cfg.bGaudyMode = 1;
         Cfg.bBannerOn = 0;
       },
       "European /ZEBOTimes-Roman /Times-Roman ReEncodeSmall\n", "GaudyInit"},
      {"gaudy, one column, no box", [] { Cfg.bGaudyMode = 1; }, "\nfalse false GaudyInit\n/Flush",
       ""},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Pin();
    c.set();
    std::string setup = SetupSection(WriteProlog(sb));
    EXPECT_NE(setup.find(c.present), std::string::npos) << c.name << "\n" << setup;
    // An empty text is found at position 0 of any string, so without this test the cases that name
    // nothing absent would fail.
    if (!c.absent.empty()) {
      EXPECT_EQ(setup.find(c.absent), std::string::npos) << c.name << "\n" << setup;
    }
  }
}

// Escaping can make the watermark four times longer than the 40 characters
// the option takes, and "##id" longer still: all of it is written.
TEST(DoProlog, LongEscapedWatermarkIsWrittenInFull) {
  Sandbox sb;
  Pin();
  setenv("USER", std::string(49, 'u').c_str(), 1);
  setenv("HOSTNAME", std::string(49, 'h').c_str(), 1);
  Cfg.bBackText = 1;
  // 36 bytes and "##id" make up the 40 characters the option takes. "##id" becomes the 99
  // characters of user, @ and host, and each \xC4 becomes the four characters \304, so 144 + 99 =
  // 243 characters are written.
  Cfg.BackText = std::string(36, '\xC4') + "##id";
  std::string setup = SetupSection(WriteProlog(sb));
  std::string escaped;
  for (int i = 0; i < 36; ++i) escaped += "\\304";
  escaped += std::string(49, 'u') + "@" + std::string(49, 'h');
  // 135 characters before escaping: 1200/135 = 8 points.
  EXPECT_NE(setup.find("/BackText (" + escaped + ") def /BackSize 160 def\n"), std::string::npos)
      << setup;
}

TEST(DoProlog, PreparationFileErrorHandlerAndCtrlDComeFirst) {
  Sandbox sb;
  Pin();
  std::string dir = sb.TempDir();
  std::string ppf(5000, 'p');  // not a multiple of any block size
  ppf += "\nend of preparation\n";
  WriteFileBytes(dir + "/zebo.ppf", ppf);
  // The variable names a directory, in which the file zebo.ppf is looked for.
  setenv("ZEBOPPF", dir.c_str(), 1);
  Cfg.bExtendErr = 1;
  Cfg.bControlD = 1;
  Cfg.PrinterPassword = 1234;
  GetReady();
  sb.OutputToFile();
  DoProlog("in.txt");
  unsetenv("ZEBOPPF");
  std::string doc = sb.OutputFile();
  std::string handler = ErrorHandlerJob(1234);
  // The 2 stands for the Ctrl-D and its newline. The cut ends with the header, so the rest of the
  // prolog plays no part in the comparison.
  EXPECT_EQ(doc.substr(0, ppf.size() + handler.size() + 2 + kHeader.size()),
            ppf + handler + "\x04\n" + kHeader);
}

TEST(DoProlog, PreparationFileChoices) {
  {
    Sandbox sb;  // found nowhere: nothing, silently
    Pin();
    std::string doc = WriteProlog(sb);
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the document begins with the header.
    EXPECT_EQ(doc.rfind(kHeader, 0), 0u);
    EXPECT_EQ(sb.Console(), "");
  }
  {
    Sandbox sb;  // none asked for, though one would be found
    Pin();
    WriteFileBytes(sb.TempDir() + "/zebo.ppf", "unwanted\n");
    setenv("ZEBOPPF", sb.TempDir().c_str(), 1);
    // An empty name turns the search off, while the default name is looked for and may be missing
    // without a message.
    Cfg.PPFName.clear();
    std::string doc = WriteProlog(sb);
    unsetenv("ZEBOPPF");
    EXPECT_EQ(doc.rfind(kHeader, 0), 0u);
  }
  {
    Sandbox sb;  // named and empty: adds nothing
    Pin();
    std::string path = sb.TempDir() + "/empty.ppf";
    WriteFileBytes(path, "");
    Cfg.PPFName = path;
    std::string doc = WriteProlog(sb);
    EXPECT_EQ(doc.rfind(kHeader, 0), 0u);
  }
  {
    Sandbox sb;  // named and missing: the run ends with the hint
    Pin();
    Cfg.PPFName = "/nonexistent/printer.ppf";
    GetReady();
    sb.OutputToFile();
    // A file the user named must exist, so DoProlog ends the run instead of returning, and
    // ExitLevel hands back the exit status.
    EXPECT_EQ(ExitLevel([] { DoProlog("in.txt"); }), 1);
    EXPECT_EQ(sb.Console(),
              "ZEBO V8.10:Cannot open the Printer Preparation File /nonexistent/printer.ppf: No "
              "such file or directory\n"
              "\nZEBO V8.10:Enter \"zebo -he\" for help.\n");
    // The run ended before the prolog was written, so the flag that the default setup test sees as
    // 1 is still 0.
    EXPECT_EQ(Out.bPrologDone, 0);
  }
}

TEST(DoProlog, OutputThatCannotBeOpenedEndsTheRun) {
  Sandbox sb;
  Pin();
  GetReady();
  sb.OutputToFile("/nonexistent/dir/out.ps");
  EXPECT_EQ(ExitLevel([] { DoProlog("in.txt"); }), 1);
  EXPECT_EQ(sb.Console(), "ZEBO V8.10:Can not open \xCD\x10 /nonexistent/dir/out.ps for output: No such file or directory\n");
}

TEST(DoProlog, OutputToStandardOutputIsNotOpened) {
  Sandbox sb;
  Pin();
  GetReady();
  // Opening this path would end the run, as the test above shows, so a finished prolog proves that
  // the name was not used.
  Cfg.OName = "/nonexistent/dir/never-opened";
  // A redirected standard output: OName is not opened.
  FILE* saved = Out.OutputFP;
  Out.OutputFP = stdout;
  testing::internal::CaptureStdout();
  DoProlog("in.txt");
  std::string written = testing::internal::GetCapturedStdout();
  // Put back before the checks, so that the sandbox and later tests do not go on with standard
  // output as their target.
  Out.OutputFP = saved;
  EXPECT_EQ(written.rfind(kHeader, 0), 0u);
  EXPECT_EQ(Out.Writer.Target(), STDOUT_FILENO);
}

TEST(DoProlog, CreationDateOfATimeThatCannotBeBrokenDown) {
  Sandbox sb;
  Pin();
  // 2 to the power 62 seconds lies so many years ahead that the year does not fit the int in
  // struct tm, and the conversion fails. The date then falls back to the start of 1970.
  Out.Elapsedtime = INT64_C(1) << 62;
  std::string doc = WriteProlog(sb);
  EXPECT_NE(doc.find("\n%%CreationDate: Thu Jan  1 00:00:00 1970\n%%Pages:"), std::string::npos)
      << doc.substr(0, 200);
}

TEST(DoProlog, WriteFailureEndsTheRunWithStatus1) {
  Sandbox sb;
  Pin();
  std::string in = sb.TempDir() + "/in.txt";
  WriteFileBytes(in, "text\n");
  // On Linux /dev/full opens normally and refuses writes with "No space left on device", so the
  // failure comes from writing and not from opening.
  sb.OutputToFile("/dev/full");
  EXPECT_EQ(sb.Run({in}), 1);
  EXPECT_NE(sb.Console().find("ZEBO V8.10:Could not write the output /dev/full: No space left on "
                              "device\n"),
            std::string::npos)
      << sb.Console();
}

}  // namespace
