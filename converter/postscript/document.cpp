// The beginning of the document: output, preparation file, error handler,
// header comments, prolog and setup; and its trailer. Written straight to
// the output, never through the page path, so reverse order never moves it.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "complex_text.h"
#include "highlight.h"
#include "platform.h"
#include "texts.h"
#include "unicode.h"
#include "zebo.h"

namespace {

void WriteText(const char* text) { Out.Writer.Write(text); }

const char* TF(Flag f) { return f ? "true" : "false"; }

// The procedure set as a DSC resource: name, version, revision.
const char ProcSet[] = "ZEBO " ZEBO_VERSION " 0";

// The preparation file, opened before the output so that a wrong name
// stops the run before anything is written. Only a regular file is taken:
// a device or a FIFO could fill the disk or block for ever.
FILE* OpenPreparationFile() {
  if (Cfg.PPFName.empty()) return nullptr;
  if (Cfg.PPFName[0] == '$') return FindFile("ppf");
  bool irregular = false;
  FILE* in = OpenRegular(Cfg.PPFName.c_str(), &irregular);
  if (!in) {
    Say("%sCannot open the Printer Preparation File %s: %s\n", Out.VerString, Cfg.PPFName.c_str(),
        irregular ? "not a regular file" : strerror(errno));
    MyExit(1, 1);
  }
  return in;
}

void SendPreparationFile(FILE* in) {
  if (!in) return;
  char last;
  int err = CopyStream(in, &last);
  if (err) {
    Say("%sCould not read the Printer Preparation File %s: %s\n", Out.VerString,
        Cfg.PPFName[0] == '$' ? "zebo.ppf" : Cfg.PPFName.c_str(), strerror(err));
    MyExit(1, 0);
  }
}

// The paper as the document asks for it: on an interpreter that has
// setpagedevice (found with where, so a Level 1 printer skips it). Written
// first in the setup, so the duplex request that follows stands.
void RequestPaper(OutputWriter& o, const PaperSize& paper) {
  o.Printf("%%%%BeginFeature: *PageSize %s\n"
          "/setpagedevice where { pop 1 dict dup /PageSize [%u %u] put setpagedevice } if\n"
          "%%%%EndFeature\n",
          paper.keyword, paper.mediawidth, paper.mediaheight);
}

// Two-sided printing as the document asks for it on an interpreter that has
// setpagedevice. A spooler that turns the document into something else (a
// PDF, a raster) keeps this request, where the statusdict operators that
// DM calls are run, if at all, only by the printer.
void RequestDuplex(OutputWriter& o) {
  if (!Cfg.bDuplex) return;
  o.Printf("%%%%BeginFeature: *Duplex %s\n"
          "/setpagedevice where { pop 2 dict dup /Duplex true put dup /Tumble %s put "
          "setpagedevice } if\n"
          "%%%%EndFeature\n",
          Cfg.bTumble ? "DuplexTumble" : "DuplexNoTumble", TF(Cfg.bTumble));
}

void WriteSetup() {
  OutputWriter& o = Out.Writer;
  RequestPaper(o, Cfg.Paper);
  RequestDuplex(o);
  for (int i = 0; i < 2; ++i) {
    if (strcmp(Cfg.Font[i], "IBMPCFont") == 0) continue;
    o.Printf("%s /ZEBO%s /%s %s\n", Lay.ReEncArray, Cfg.Font[i], Cfg.Font[i], Lay.ReEncFunc);
  }
  if (Cfg.bGaudyMode) o.Printf("%s /ZEBOTimes-Roman /Times-Roman %s\n", Lay.ReEncArray, Lay.ReEncFunc);
  if (Cfg.Copies > 1) o.Printf("/#copies %d def\n", Cfg.Copies);
  // The tag's Helvetica shows ASCII as it is. Under -enu a tag whose names
  // decode to letters beyond ASCII gets it re-encoded, as the document's
  // fonts are, so that they print.
  const bool tag_letters =
      Lay.bUtf8Texts && std::any_of(Lay.TMString.begin(), Lay.TMString.end(),
                                    [](char c) { return static_cast<unsigned char>(c) > 127; });
  if (tag_letters) o.Printf("%s /ZEBOHelvetica /Helvetica %s\n", Lay.ReEncArray, Lay.ReEncFunc);
  std::string tag = Lay.TMString;
  ConvertText(tag);
  o.Printf("/TMStr (%s) def\n%s DM\n/DanishFix %s def\n/PrintCZ %s def\n", tag.c_str(),
          Cfg.bDuplex ? (Cfg.bTumble ? "true true" : "false true") : "false", TF(Cfg.bDanishFix),
          TF(Cfg.bPrintCZ));
  if (Cfg.bBackText) {
    // The size fits the text's columns on the page, a wide character two.
    // Under -enu the columns come from the glyph plan, which is made from
    // the inputs after GetReady: so the size is worked out here.
    size_t len = Lay.bUtf8Texts ? WatermarkColumns() : Lay.BackText.size();
    size_t size = len ? 1200 / len : 200;
    if (size > 200) size = 200;
    std::string back = Lay.BackText;  // escaped for the string
    ConvertText(back);
    // Times-Bold re-encoded under the name ZEBOTimes-Bold, which WM uses; the
    // operands go new name first, as for the document fonts above.
    o.Printf("/BackText (%s) def /BackSize %u def\n%s /ZEBOTimes-Bold /Times-Bold %s\n",
            back.c_str(), static_cast<unsigned>(size * 20), Lay.ReEncArray, Lay.ReEncFunc);
    if (Lay.bUtf8Texts) WriteMixedWatermark(o);
  }
  o.Write("/LandMode ");
  if (Cfg.bLandscape && Cfg.bTurnedLater)
    o.Write("true def\n/Landscape{}def\n");
  else if (Cfg.bLandscape)
    o.Printf("true def\n/Landscape{90 rotate 0 -%u translate}def\n", Lay.PaperH);
  else
    o.Write("false def\n");
  if (Cfg.bShade) o.Printf("/Shade .%.2u def\n/NLine %u def\n", Cfg.Shade, Cfg.ShadeLines);
  o.Printf("/PgsUp %d def\n/CurPg 1 def\n/Scale %s def\n/PgHeight %d def\n/PgWidth %d def\n",
          Cfg.PagesUp, Lay.ScaleUp, Lay.PaperH, Lay.PaperW);
  WriteExtraFonts(o);
  WriteHighlightFonts(o);
  o.Printf("/TMFSize %u def\n3 TMFSize /%sHelvetica\n2 200 /%s%s\n1 %u /%s%s\n0 %u /%s%s\n",
          2u * Cfg.IDFontSizeBy10, tag_letters ? "ZEBO" : "", Lay.FontPrefix[0], Cfg.Font[0], 2u * Cfg.FontSizeBy10,
          Lay.FontPrefix[0], Cfg.Font[0], 2u * Cfg.FontSizeBy10, Lay.FontPrefix[1], Cfg.Font[1]);
  uint16_t slots = static_cast<uint16_t>(4u + WriteExtraSlots(o));
  slots = static_cast<uint16_t>(slots + WriteHighlightSlots(o, slots));
  o.Printf("%u SetUpFonts\n", static_cast<unsigned>(slots));
  if (Cfg.bBannerOn && Cfg.bGaudyMode) {
    o.Printf("%s %s GaudyInit\n", TF(Cfg.bTwoCol), TF(Cfg.bBoxPage));
    if (Lay.bUtf8Texts) WriteMixedGaudy(o);
  }
  o.Printf("/Flush %s def\n", TF(Cfg.bFlushPage));
  // The mark of a wrapped line, at four fifths of the body size.
  if (Cfg.bWrapMark) o.Printf("%s%u WrapMarkInit\n", WrapMarkProcs, 8u * Cfg.FontSizeBy10 / 5u);
  if (RightLinesByWidth) o.Write(RightLineProcs);
  // With the Danish fix the PC font's cent and yen show o-slash and
  // O-slash, and give those back as text.
  if (Cfg.bDanishFix && Cfg.bIBMPCFont)
    o.Write("/IBMPCFont findfont /FontInfo get /GlyphNames2Unicode get\n"
          "dup /cent 16#00F8 put /yen 16#00D8 put\n");
  if (Cfg.bPSTiming) o.Write("(End of Setup) prtime\n");
  o.Write("%%EndSetup\n");
}

// The creation date in the 24-character form of ctime, with English names
// whatever the locale. A time the C library cannot break down is shown as
// the start of 1970 rather than left unwritten.
void FormatCreated(char* buf, size_t size) {
  static const char kDays[] = "SunMonTueWedThuFriSat";
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  time_t t = static_cast<time_t>(Out.Elapsedtime);
  struct tm tmv = {};
  if (!localtime_r(&t, &tmv)) {
    t = 0;
    gmtime_r(&t, &tmv);
  }
  snprintf(buf, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays + 3 * tmv.tm_wday,
           kMonths + 3 * tmv.tm_mon, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec,
           tmv.tm_year + 1900);
}

// The printer's fonts the document uses, each once, in the order met.
void WriteNeededFonts(OutputWriter& o) {
  const char* fonts[16];
  size_t n = 0;
  auto need = [&](const char* font) {
    for (size_t i = 0; i < n; ++i)
      if (strcmp(fonts[i], font) == 0) return;
    fonts[n++] = font;
  };
  for (int i = 1; i >= 0; --i)
    if (strcmp(Cfg.Font[i], "IBMPCFont") != 0) need(Cfg.Font[i]);
  need("Helvetica");  // the tag's font slot
  if (Cfg.bIBMPCFont) {
    need("Courier");  // the PC font borrows from these three
    need("Symbol");
    need("Times-Roman");
  }
  if (Cfg.bGaudyMode) {
    need("Times-Roman");
    need("Times-Bold");
    need("Helvetica-Bold");
  }
  if (Cfg.bBackText) need("Times-Bold");
  if (Cfg.bWrapMark) need("Symbol");
  const char* companions[3];
  size_t k;
  NeedHighlightFonts(companions, &k);
  for (size_t i = 0; i < k; ++i) need(companions[i]);
  for (size_t i = 0; i < n; ++i)
    o.Printf("%s font %s\n", i ? "%%+" : "%%DocumentNeededResources:", fonts[i]);
}

// Header comments after DSC 3.0: the page count and the trailer come at
// the end; the bounding box and the medium are the paper's.
void WriteHeader(OutputWriter& o, const char* title) {
  const PaperSize& paper = Cfg.Paper;
  char created[48];
  FormatCreated(created, sizeof created);
  // 2-up turns the pages on the sheet: a portrait job reads in landscape.
  bool turned = Cfg.bLandscape != (Cfg.PagesUp == 2);
  o.Printf("%%!PS-Adobe-3.0\n%%%%Title: %s\n%%%%Creator: %s[%s@%s]\n%%%%CreationDate: %s"
          "%%%%Pages: (atend)\n%%%%BoundingBox: 0 0 %u %u\n"
          "%%%%DocumentMedia: %s %u %u 0 () ()\n%%%%Orientation: %s\n%%%%LanguageLevel: 1\n",
          DscText(title).c_str(), Out.VerString, DscText(Lay.UserID.c_str()).c_str(),
          DscText(Lay.Host.c_str()).c_str(), created, paper.mediawidth, paper.mediaheight, paper.name,
          paper.mediawidth, paper.mediaheight, turned ? "Landscape" : "Portrait");
  if (Cfg.bDuplex) o.Printf("%%%%Requirements: duplex%s\n", Cfg.bTumble ? "(tumble)" : "");
  WriteNeededFonts(o);
  o.Printf("%%%%DocumentSuppliedResources: procset %s\n", ProcSet);
  if (Cfg.bIBMPCFont) o.Write("%%+ font IBMPCFont\n");
  WriteSuppliedFontNames(o);
  o.Write("%%EndComments\n");
}

}  // namespace

void DoProlog(const char* title) {
  FILE* ppf = OpenPreparationFile();
  OpenDocumentOutput(ppf);
  OutputWriter& o = Out.Writer;
  SendPreparationFile(ppf);
  if (Cfg.bExtendErr) o.Write(ErrorHandlerJob(Cfg.PrinterPassword).c_str());
  if (Cfg.bControlD) o.Write("\x04\n");
  WriteHeader(o, title);
  o.Write("%%BeginProlog\nsave /ZEBOJob exch def\n");
  if (Cfg.bPSTiming) WriteText(PSTiming);
  o.Printf("%%%%BeginResource: procset %s\n", ProcSet);
  WriteText(Prolog);
  WriteText(Cfg.bISO8859 && !Cfg.bIBMPCFont ? ReEncISO : ReEncEuro);
  if (Cfg.bGaudyMode) WriteText(Gaudy);
  o.Write("end\n%%EndResource\nStartZEBODoc\n");
  if (Cfg.bIBMPCFont) {
    o.Write("%%BeginResource: font IBMPCFont\n");
    WriteText(IBMPCFont);
    o.Write("%%EndResource\n");
  }
  WriteDrawnFonts(o);
  if (Cfg.bPSTiming) o.Write("(End of Prolog) prtime\n");
  o.Write("%%EndProlog\n%%BeginSetup\n");
  WriteSetup();
  Out.bPrologDone = 1;
  CheckOutput();
}

// What closes the document: the last sheet, the trailer with the page
// count, and the Ctrl-D that ends the job on a serial line.
void DoTrailer() {
  CloseSheets();
  OutputWriter& o = Out.Writer;
  o.Write("%%Trailer\n");
  if (Cfg.bPSTiming) o.Write("(End of ZEBO job) prtime\n");
  o.Printf("EndZEBODoc\nZEBOJob restore\n%%%%Pages: %lu\n%%%%EOF\n",
           static_cast<unsigned long>(Job.SheetNo));
  if (Cfg.bControlD) o.Put(4);
}
