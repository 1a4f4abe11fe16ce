// The metric clones of the printer fonts that are embedded in a PDF.
#include <cstring>

#include "printer_font_files.h"

// Looks a printer font's PostScript name up in a fixed table and gives its clone's name, so
// "Palatino-Roman" yields "P052-Roman". The result is a string literal: it outlives every call and
// must not be freed. The font must not be null, since strcmp reads it.
const char* PrinterFontClone(const char* font) {
  static const char* const kClones[][2] = {
      {"AvantGarde-Book", "URWGothic-Book"},
      {"AvantGarde-BookOblique", "URWGothic-BookOblique"},
      {"AvantGarde-Demi", "URWGothic-Demi"},
      {"AvantGarde-DemiOblique", "URWGothic-DemiOblique"},
      {"Bookman-Demi", "URWBookman-Demi"},
      {"Bookman-DemiItalic", "URWBookman-DemiItalic"},
      {"Bookman-Light", "URWBookman-Light"},
      {"Bookman-LightItalic", "URWBookman-LightItalic"},
      {"Helvetica-Narrow", "NimbusSansNarrow-Regular"},
      {"Helvetica-Narrow-Bold", "NimbusSansNarrow-Bold"},
      {"Helvetica-Narrow-BoldOblique", "NimbusSansNarrow-BoldOblique"},
      {"Helvetica-Narrow-Oblique", "NimbusSansNarrow-Oblique"},
      {"NewCenturySchlbk-Bold", "C059-Bold"},
      {"NewCenturySchlbk-BoldItalic", "C059-BdIta"},
      {"NewCenturySchlbk-Italic", "C059-Italic"},
      {"NewCenturySchlbk-Roman", "C059-Roman"},
      {"Palatino-Bold", "P052-Bold"},
      {"Palatino-BoldItalic", "P052-BoldItalic"},
      {"Palatino-Italic", "P052-Italic"},
      {"Palatino-Roman", "P052-Roman"},
      {"ZapfChancery-MediumItalic", "Z003-MediumItalic"},
      {"Symbol", "StandardSymbolsPS"},
      {"ZapfDingbats", "D050000L"},
  };
  // Whole names are compared, case included: "Helvetica-Narrow" matches its row, while plain
  // "Helvetica" matches none. No printer name is listed twice, so the order of the rows doesn't
  // matter.
  for (const auto& c : kClones)
    if (strcmp(c[0], font) == 0) return c[1];
  // FindPrinterFontFile turns this null into its "no clone of" reason.
  return nullptr;
}
