// When a run writes PDF, and what PDF output refuses: everything the PDF
// writer does not draw yet stops the run before the output is opened, so
// no PDF is left that lacks what the options asked for.
#include <strings.h>

#include <cstring>

#include "pdf_cid_fonts.h"
#include "pdf_printer_fonts.h"
#include "pdf_writer.h"
#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// The fonts PDF readers must have, in the Latin text fonts' encoding. Symbol
// and ZapfDingbats, which readers have too, are embedded all the same: the
// text's names are mostly not theirs, and a reader gives those codes no
// width, where the printer shows the .notdef glyph's.
bool StandardTextFont(const char* name) {
  static const char* const kFonts[] = {
      "Courier",   "Courier-Bold",      "Courier-Oblique", "Courier-BoldOblique",
      "Helvetica", "Helvetica-Bold",    "Helvetica-Oblique", "Helvetica-BoldOblique",
      "Times-Roman", "Times-Bold",      "Times-Italic",    "Times-BoldItalic"};
  for (const char* f : kFonts)
    if (strcmp(f, name) == 0) return true;
  return false;
}

bool SymbolFont(const char* name) { return strcmp(name, "Symbol") == 0 || strcmp(name, "ZapfDingbats") == 0; }

// What the run asks for that PDF output cannot do yet, or null.
const char* Unsupported() {
  // The other printer fonts are embedded where the system has their
  // clones. Those whose own encoding the European table changes are the
  // Latin ones: a symbol font's is not known here.
  for (int i = 0; i < 2; ++i)
    if (!StandardTextFont(Cfg.Font[i]) && strcmp(Cfg.Font[i], "IBMPCFont") != 0 &&
        (!PdfEmbedsFont(Cfg.Font[i]) || PdfEmbeddedFontMissing(Cfg.Font[i]) ||
         (!Cfg.bISO8859 && SymbolFont(Cfg.Font[i]))))
      return "fonts other than Courier, Helvetica and Times yet: choose one of them with -fo";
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
  std::string why;
  if (Glyphs.Slots <= 4) return;
  // The copies of the resident fonts for the characters beyond the set
  // are named, not embedded.
  for (int role = 0; role < kRoles; ++role)
    if (Glyphs.ResidentSlot[role] && PdfEmbedsFont(Cfg.Font[role == kBodyRole ? 1 : 0])) {
      Say("%sPDF output does not support the characters beyond ISO 8859-1 that %s has yet "
          "(-enb reads the text byte by byte)\n",
          Out.VerString, Cfg.Font[role == kBodyRole ? 1 : 0]);
      MyExit(1, 0);
    }
  if (PlanPdfExtraFonts(PdfExtraFontsFirst(), &why)) return;
  Say("%sPDF output cannot embed the fonts for the characters beyond ISO 8859-1: %s "
      "(-enb reads the text byte by byte)\n",
      Out.VerString, why.c_str());
  MyExit(1, 0);
}

void RefusePdfLimits() {
  const char* what = Unsupported();
  if (!what) return;
  Say("%sPDF output does not support %s\n", Out.VerString, what);
  MyExit(1, 0);
}
