// The look of each printer's font as fontconfig is asked for it, so that
// glyphs drawn for a text come from the font's own clone where the system
// has one: the family by the name fontconfig's metric aliases know, the
// weight and the slant from the rest of the PostScript name.
#include <cstring>

#include "unicode.h"

namespace {

struct FamilyName {
  const char* prefix;  // of the PostScript names
  const char* family;  // as fontconfig is asked for it
  bool monospaced;
};

// Longer prefixes first: Helvetica-Narrow before Helvetica.
constexpr FamilyName kFamilyNames[] = {
    {"AvantGarde", "ITC Avant Garde Gothic", false},
    {"Bookman", "ITC Bookman", false},
    {"Courier", "Courier", true},
    {"Helvetica-Narrow", "Helvetica Narrow", false},
    {"Helvetica", "Helvetica", false},
    {"IBMPCFont", "Courier", true},
    {"NewCenturySchlbk", "New Century Schoolbook", false},
    {"Palatino", "Palatino", false},
    {"Symbol", "Symbol", false},
    {"Times", "Times", false},
    {"ZapfChancery", "ITC Zapf Chancery", false},
    {"ZapfDingbats", "Dingbats", false},
};

}  // namespace

FontStyle StyleOfFont(const char* font) {
  FontStyle style{"monospace", kRegularWeight, kUpright, true};
  const char* rest = font;
  for (const FamilyName& f : kFamilyNames) {
    size_t n = strlen(f.prefix);
    if (strncmp(font, f.prefix, n) == 0 && (font[n] == '\0' || font[n] == '-')) {
      style.family = f.family;
      style.monospaced = f.monospaced;
      rest = font + n;
      break;
    }
  }
  if (strstr(rest, "Bold"))
    style.weight = kBoldWeight;
  else if (strstr(rest, "Demi"))
    style.weight = kDemiWeight;
  else if (strstr(rest, "Light"))
    style.weight = kLightWeight;
  else if (strstr(rest, "Book"))
    style.weight = kBookWeight;
  else if (strstr(rest, "Medium"))
    style.weight = kMediumWeight;
  if (strstr(rest, "Italic"))
    style.slant = kItalic;
  else if (strstr(rest, "Oblique"))
    style.slant = kOblique;
  return style;
}
