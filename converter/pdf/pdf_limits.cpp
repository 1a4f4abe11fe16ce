// When a run writes PDF, and what PDF output refuses: everything the PDF
// writer does not draw yet stops the run before the output is opened, so
// no PDF is left that lacks what the options asked for.
#include <strings.h>

#include <cstring>

#include "complex_text.h"
#include "pdf_writer.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// The fonts PDF readers must have, in the Latin text fonts' encoding.
bool StandardTextFont(const char* name) {
  static const char* const kFonts[] = {
      "Courier",   "Courier-Bold",      "Courier-Oblique", "Courier-BoldOblique",
      "Helvetica", "Helvetica-Bold",    "Helvetica-Oblique", "Helvetica-BoldOblique",
      "Times-Roman", "Times-Bold",      "Times-Italic",    "Times-BoldItalic"};
  for (const char* f : kFonts)
    if (strcmp(f, name) == 0) return true;
  return false;
}

// What the run asks for that PDF output cannot do yet, or null.
const char* Unsupported() {
  if (Cfg.bIBMPCFont) return "the PC font yet: choose another font with -fo";
  for (int i = 0; i < 2; ++i)
    if (!StandardTextFont(Cfg.Font[i]))
      return "fonts other than Courier, Helvetica and Times yet: choose one of them with -fo";
  if (!Cfg.bISO8859 || Cfg.bUtf8Input) return "encodings other than ISO 8859-1 yet (-en)";
  if (Cfg.PagesUp != 1) return "2-up and 4-up pages yet (-up)";
  if (Cfg.bBannerOn && Cfg.bGaudyMode) return "the gaudy banner yet (-ga, -g1)";
  if (Cfg.bBackText) return "the watermark yet (-wm)";
  if (Cfg.bPrintName) return "the identification tag yet (-id)";
  if (Cfg.bManMode) return "man page mode yet (-mo)";
  if (Cfg.bWrapMark) return "the mark of wrapped lines yet (-wwm)";
  if (Cfg.bPrintInv) return "reverse order yet (-in)";
  if (Cfg.bDuplex) return "duplex printing yet (-dp)";
  if (Cfg.Copies > 1) return "copies yet (-cp)";
  if (Cfg.bManualFeed || Cfg.bManualFeedPage1 || Cfg.bTray)
    return "printer controls (-mf, -ty)";
  if (Cfg.bExtendErr || Cfg.bControlD || Cfg.bPSTiming)
    return "PostScript job controls (-eh, -cd, -pt)";
  if (!Cfg.PPFName.empty() && Cfg.PPFName[0] != '$') return "a printer preparation file (-pp)";
  if (Cfg.bLandscape && Cfg.bTurnedLater) return "a page turned by a later filter yet";
  return nullptr;
}

}  // namespace

bool PdfOutputAsked() {
  const std::string& name = Cfg.OName;
  if (Cfg.bPdf) return true;
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".pdf") == 0;
}

void RefusePdfGlyphs() {
  // The PDF writer neither reorders lines nor draws shaped clusters yet.
  if (ComplexText) {
    Say("%sPDF output does not support right-to-left or shaped text yet (Arabic, Hebrew, Indic, Thai...)\n",
        Out.VerString);
    MyExit(1, 0);
  }
  if (Glyphs.Slots <= 4) return;
  Say("%sPDF output does not support characters beyond ISO 8859-1 yet: this text has some "
      "(-enb reads it byte by byte)\n",
      Out.VerString);
  MyExit(1, 0);
}

void RefusePdfLimits() {
  const char* what = Unsupported();
  if (!what) return;
  Say("%sPDF output does not support %s\n", Out.VerString, what);
  MyExit(1, 0);
}
