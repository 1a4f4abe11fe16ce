// The PostScript texts as files: each .ps file of converter/postscript/ps runs
// in Ghostscript on its own (with only what it needs from the others), and
// the program carries each one without its notes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "run.h"
#include "texts.h"

namespace {

std::string PsFile(const std::string& name) {
  return ReadFileBytes(std::string(SOURCE_DIR) + "/converter/postscript/ps/" + name);
}

// The file less the lines that are notes to its reader ("%% ..." and "%%").
std::string WithoutNotes(const std::string& file) {
  std::string text;
  for (size_t at = 0; at < file.size();) {
    size_t end = file.find('\n', at);
    end = end == std::string::npos ? file.size() : end + 1;
    const std::string line = file.substr(at, end - at);
    if (line.rfind("%% ", 0) != 0 && line != "%%\n") text += line;
    at = end;
  }
  return text;
}

// A copy of a resident font under another name, as the setup makes them.
std::string FontCopy(const std::string& copy, const std::string& font) {
  return "/" + font + " findfont dup length dict begin\n"
         "{ 1 index /FID ne { def } { pop pop } ifelse } forall\n"
         "currentdict end /" + copy + " exch definefont pop\n";
}

// The settings the gaudy banner and the watermark read from the page.
const char kPageSettings[] =
    "/LeftMarg 1000 def /PWidth 9000 def /THeight 15000 def /BotLine 1000 def\n"
    "/LandMode false def\n";

TEST(PsTexts, EmbeddedTextsAreTheFilesWithoutTheirNotes) {
  const struct {
    const char* file;
    const char* text;
  } cases[] = {
      {"timing.ps", PSTiming},          {"prolog.ps", Prolog},
      {"reencode_iso.ps", ReEncISO},    {"reencode_euro.ps", ReEncEuro},
      {"gaudy.ps", Gaudy},              {"gaudy_runs.ps", GaudyCommentRuns},
      {"watermark_runs.ps", WatermarkRuns}, {"wrap_mark.ps", WrapMarkProcs},
      {"ibm_pc_font.ps", IBMPCFont},
      {"error_handler.ps", Error_Handler},  {"type3_font.ps", Type3FontHead},
      {"highlight_fonts.ps", HighlightFontProcs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = PsFile(c.file);
    EXPECT_NE(file.find("\n%% "), std::string::npos) << "the file has notes";
    EXPECT_EQ(c.text, WithoutNotes(file));
  }
}

// Each file on its own, with the notes in it, and a check of what it
// defines; the re-encodings and the PC font define into the current
// dictionary, $ZEBO in a document.
TEST(PsTexts, EachFileRunsOnItsOwn) {
  const struct {
    const char* name;
    std::string document;
    std::vector<const char*> out;  // lines it prints
    int pages;           // pages it prints; -1: not counted
    bool error = false;  // it ends in an error, on purpose
  } cases[] = {
      {"timing", PsFile("timing.ps") + "(Here) prtime\n",
       {"Start of ZEBO job.  Start Prolog : 0\n", "Here : "}, 0},
      {"prolog",
       PsFile("prolog.ps") +
           "currentdict $ZEBO eq { (open\\n) print } if\n"
           "userdict /StartZEBODoc known { (start outside\\n) print } if\n"
           "[ /EndZEBODoc /FP /EndDoc /S /M /B /W /WS /F /GlyphUnicodes /SetUpFonts\n"
           "  /StartPage /EndPage /UpStart /M25Y /ShadePage /BoxPage /WM /TM /MB /ME /DM /SPT ]\n"
           "{ dup $ZEBO exch known { pop } { (missing ) print == } ifelse } forall\n"
           "(done\\n) print\n",
       {"open\n", "start outside\n", "done\n"}, 0},
      {"reencode_iso",
       PsFile("reencode_iso.ps") +
           "ISOLatin1Encoding /ZEBOCourier /Courier NewEncode\n"
           "/ZEBOCourier findfont /Encoding get dup 39 get == dup 45 get == 233 get ==\n",
       {"/quotesingle\n/hyphen\n/eacute\n"}, 0},
      {"reencode_euro",
       PsFile("reencode_euro.ps") +
           "European /ZEBOCourier /Courier ReEncodeSmall\n"
           "/ZEBOCourier findfont /Encoding get dup 39 get == dup 130 get == 65 get ==\n",
       {"/quotesingle\n/eacute\n/A\n"}, 0},
      // It takes Courier's letters through European, and its table for PDF
      // writers from GlyphUnicodes.
      {"ibm_pc_font",
       PsFile("prolog.ps") + PsFile("reencode_euro.ps") + "/DanishFix false def /PrintCZ false def\n" +
           PsFile("ibm_pc_font.ps") +
           "/IBMPCFont findfont 40 scalefont setfont 100 100 moveto\n"
           "(\\001\\202\\311\\333) dup show stringwidth pop ==\nshowpage\n",
       {"96.0\n"}, 1},
      // A copy of the PC font under its own name, sharing its glyphs, whose
      // letters come from the font given: 600 units wide as the PC font's.
      {"highlight_fonts",
       PsFile("prolog.ps") + PsFile("reencode_euro.ps") + "/DanishFix false def /PrintCZ false def\n" +
           PsFile("ibm_pc_font.ps") + "European /ZEBOCourier-Oblique /Courier-Oblique ReEncodeSmall\n" +
           PsFile("highlight_fonts.ps") + "/IBMPCFont-Oblique /ZEBOCourier-Oblique PCVariant\n"
           "/IBMPCFont-Oblique findfont dup /FontName get ==\n"
           "dup /CharProcs get /IBMPCFont findfont /CharProcs get eq ==\n"
           "40 scalefont setfont 100 100 moveto (A\\311) dup show stringwidth pop ==\nshowpage\n",
       {"/IBMPCFont-Oblique\ntrue\n48.0\n"}, 1},
      // The converter fills in the password; here a name stands for it.
      {"error_handler",
       "/@password@ 6173 def\n" + PsFile("error_handler.ps") + "nosuchoperator\n",
       {"]%%\ninstalled.\n", "%%[ Error: undefined; OffendingCommand: nosuchoperator ]%%\n"}, -1, true},
      {"error_handler, wrong password",
       "/@password@ 1234 def\n" + PsFile("error_handler.ps") + "(after\\n) print\n",
       {"ZEBO Extended Error Handler not installed - Bad Password!!!\n", "after\n"}, 0},
      {"gaudy",
       FontCopy("ZEBOTimes-Roman", "Times-Roman") + PsFile("gaudy.ps") + kPageSettings +
           "/PBox true def false true GaudyInit\n"
           "(Comment) (name.txt) [(2027/01/03)(23:22:30)] (7) false 16000 Gaudy showpage\n"
           "(done\\n) print\n",
       {"done\n"}, 1},
      // The arrow in Symbol, right of the column, leaving the graphics state as it was.
      {"wrap_mark",
       PsFile("wrap_mark.ps") +
           "/LeftMarg 1000 def /TWidth 9000 def 0.05 0.05 scale 160 WrapMarkInit\n"
           "/Courier findfont 200 scalefont setfont 5000 WR\n"
           "WRFont /FontName get == currentfont /FontName get == showpage\n",
       {"/Symbol\n/Courier\n"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GsResult r = RunGs(c.document);
    EXPECT_EQ(r.ok, !c.error) << r.output;
    EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
    for (const char* line : c.out) EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
    if (c.pages >= 0) {
      EXPECT_EQ(r.pages, c.pages) << r.output;
    }
  }
}

// A drawn font's entries: a glyph procedure of s, m, l and f draws its box.
TEST(PsTexts, Type3FontHeadDrawsAGlyph) {
  std::string doc =
      "16 dict begin\n"
      "/CharProcs 2 dict dup begin\n"
      "/.notdef {600 0 0 0 0 0 s} def\n"
      "/sq {600 0 100 0 500 400 s 100 0 m 400 0 l 0 400 l -400 0 l f} def\n"
      "end def\n" +
      PsFile("type3_font.ps") +
      "/FontBBox [100 0 500 400] def\n"
      "/Encoding 256 array def 0 1 255 { Encoding exch /.notdef put } for Encoding 65 /sq put\n"
      "currentdict end /ZEBOT3 exch definefont pop\n"
      "/ZEBOT3 findfont 100 scalefont setfont 100 100 moveto (A) show showpage\n";
  GsResult r = RunGs(doc);
  EXPECT_TRUE(r.ok) << r.output;
  double box[4] = {};
  ASSERT_EQ(sscanf(GsBbox(doc).c_str(), "%lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]), 4);
  const double want[4] = {110, 100, 150, 140};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], want[i], 0.2) << i;
}

// The gaudy banner's procedures take a name or a line in runs as they take
// a string.
class GaudyRuns : public testing::Test {
 protected:
  static std::string Start() {
    return FontCopy("ZEBOTimes-Roman", "Times-Roman") + PsFile("gaudy.ps") + kPageSettings +
           "/PBox false def false false GaudyInit\n";
  }
  // What FitName gives for the name in the room (in 1/20 point), as ==
  // prints it.
  static std::string Fit(const std::string& name, int room) {
    GsResult r = RunGs(Start() + "(<) print " + name + " ft2 " + std::to_string(room) +
                       " FitName ==only (>\\n) print\n");
    EXPECT_TRUE(r.ok) << r.output;
    size_t from = r.output.find('<'), to = r.output.find(">\n");
    return from == std::string::npos || to == std::string::npos ? r.output
                                                               : r.output.substr(from + 1, to - from - 1);
  }
};

TEST_F(GaudyRuns, FitNameCutsRunsAsItCutsAString) {
  const std::string name = "a/long/path/to/the/file/of/the/report.txt";
  // Room for about half of it.
  const std::string plain = Fit("(" + name + ")", 2000);
  ASSERT_EQ(plain.rfind("(...", 0), 0u) << plain;
  const std::string tail = plain.substr(4, plain.size() - 5);
  ASSERT_LT(tail.size(), name.size());
  EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
  // The same name in one run, and in two runs of the same font, cut at the
  // same character.
  const std::string one = "[/ZEBOTimes-Roman (...) /ZEBOTimes-Roman (" + tail + ")]";
  EXPECT_EQ(Fit("[/ZEBOTimes-Roman (" + name + ")]", 2000), one);
  const size_t half = name.size() / 2;
  const std::string two =
      "[/ZEBOTimes-Roman (" + name.substr(0, half) + ") /ZEBOTimes-Roman (" + name.substr(half) + ")]";
  const std::string cut = Fit(two, 2000);
  EXPECT_EQ(cut.rfind("[/ZEBOTimes-Roman (...) /ZEBOTimes-Roman (", 0), 0u) << cut;
  std::string shown;
  for (size_t at = 0; (at = cut.find('(', at)) != std::string::npos; at = cut.find(')', at))
    shown += cut.substr(at + 1, cut.find(')', at) - at - 1);
  EXPECT_EQ(shown, "..." + tail);
  // A name that fits comes back as it is, string or runs.
  EXPECT_EQ(Fit("(report.txt)", 2000), "(report.txt)");
  EXPECT_EQ(Fit("[/Courier (re) /ZEBOTimes-Roman (port.txt)]", 2000),
            "[/Courier (re) /ZEBOTimes-Roman (port.txt)]");
  // A cut in the first of two fonts keeps that font for the rest of it.
  const std::string mixed = Fit("[/Courier (aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa) /ZEBOTimes-Roman (bbbb)]", 3000);
  EXPECT_EQ(mixed.rfind("[/ZEBOTimes-Roman (...) /Courier (a", 0), 0u) << mixed;
  EXPECT_LT(mixed.size(), std::string("[/ZEBOTimes-Roman (...) /Courier (aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa) "
                                      "/ZEBOTimes-Roman (bbbb)]").size());
  const std::string end = ") /ZEBOTimes-Roman (bbbb)]";
  EXPECT_EQ(mixed.substr(mixed.size() - end.size()), end) << mixed;
}

// A line in runs of the box's font prints as the string of the same text,
// filled or outlined, at its size or made smaller to fit; a string after a
// line in runs of another font is in the box's font again.
TEST_F(GaudyRuns, BoxShowsRunsAsTheString) {
  auto box = [](const std::string& lines, const char* gray, int width) {
    return "0.05 0.05 scale " + lines + " 14 ft2 .9 " + gray + " 1000 15000 " + std::to_string(width) +
           " 1200 BOX showpage\n";
  };
  const std::string runs = "[/ZEBOTimes-Roman (Hello ) /ZEBOTimes-Roman (World)]";
  std::string doc = Start();
  for (const char* gray : {"0", "1"})
    for (int width : {6000, 1500}) doc += box("[(Hello World)]", gray, width) + box("[" + runs + "]", gray, width);
  doc += box("[[/Courier (xyz)] (def)]", "0", 6000) + box("[[/Courier (xyz)] [/ZEBOTimes-Roman (def)]]", "0", 6000);
  GsRendered r = GsRenderEach({doc}, 72);
  ASSERT_TRUE(r.ok) << r.output;
  ASSERT_EQ(r.pages.size(), 1u);
  ASSERT_EQ(r.pages[0].size(), 10u);
  const std::vector<std::string>& page = r.pages[0];
  for (size_t p = 0; p < 10; p += 2) EXPECT_TRUE(page[p] == page[p + 1]) << "pages " << p + 1 << " and " << p + 2;
  EXPECT_FALSE(page[0] == page[2]) << "the narrow box makes the line smaller";
  EXPECT_FALSE(page[0] == page[4]) << "outlined letters differ from filled ones";
  EXPECT_FALSE(page[8] == page[0]);
}

// With the comment in runs, every Gaudy call shows them in place of the
// comment string it gives.
TEST_F(GaudyRuns, CommentRunsTakeThePlaceOfTheComment) {
  const std::string call =
      "0.05 0.05 scale (Plain) (name.txt) [(2027/01/03)(23:22:30)] (7) false 16000 Gaudy showpage\n";
  std::string doc = Start() + call + "/GaudyRuns [/ZEBOTimes-Roman (Run) /Courier (Comment)] def\n" +
                    PsFile("gaudy_runs.ps") + call;
  GsResult r = RunGs(doc);
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.pages, 2);
  const std::string text = GsText(doc);
  // The comment comes first on each page, above the name.
  const size_t second = text.find("name.txt");
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_NE(text.substr(0, second).find("Plain"), std::string::npos) << text;
  EXPECT_EQ(text.find("Plain", second), std::string::npos) << text;
  EXPECT_NE(text.find("RunComment", second), std::string::npos) << text;
}

// The watermark in runs of the prolog's watermark font prints as the
// prolog's WM prints the string.
TEST(PsTexts, WatermarkRunsPrintAsTheString) {
  std::string doc = FontCopy("ZEBOTimes-Bold", "Times-Bold") + PsFile("prolog.ps") + kPageSettings +
                    "/BackSize 2000 def /BackText (DRAFT) def\n"
                    "0.05 0.05 scale WM showpage\n"
                    "/BackRuns [/ZEBOTimes-Bold (DR) /ZEBOTimes-Bold (AFT)] def\n" +
                    PsFile("watermark_runs.ps") + "0.05 0.05 scale WM showpage\n";
  GsRendered r = GsRenderEach({doc}, 36);
  ASSERT_TRUE(r.ok) << r.output;
  ASSERT_EQ(r.pages[0].size(), 2u);
  EXPECT_TRUE(r.pages[0][0] == r.pages[0][1]);
  GsGrayPage page = GsGrayOf(r.pages[0][0]);
  EXPECT_NE(page.pixels.find_first_not_of('\xff'), std::string::npos) << "the watermark printed";
}

}  // namespace
