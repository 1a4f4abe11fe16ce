// The fonts of highlighted text: the body font's bold, oblique and bold
// oblique companions, each a font slot after the others. A printer font's
// companions are re-encoded as the body font is; the PC font's are copies
// of it whose letters come from Courier of that weight and slant, its drawn
// characters its own.
#include <cstring>
#include <string>

#include "highlight.h"
#include "texts.h"
#include "zebo.h"

namespace {

// A family's faces by style: plain, bold, oblique (or italic), both.
struct Family {
  const char* face[4];
};
constexpr Family kFamilies[] = {
    {{"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
    {{"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
    {{"Helvetica-Narrow", "Helvetica-Narrow-Bold", "Helvetica-Narrow-Oblique",
      "Helvetica-Narrow-BoldOblique"}},
    {{"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}},
    {{"AvantGarde-Book", "AvantGarde-Demi", "AvantGarde-BookOblique", "AvantGarde-DemiOblique"}},
    {{"Bookman-Light", "Bookman-Demi", "Bookman-LightItalic", "Bookman-DemiItalic"}},
    {{"NewCenturySchlbk-Roman", "NewCenturySchlbk-Bold", "NewCenturySchlbk-Italic",
      "NewCenturySchlbk-BoldItalic"}},
    {{"Palatino-Roman", "Palatino-Bold", "Palatino-Italic", "Palatino-BoldItalic"}},
    {{"IBMPCFont", "IBMPCFont-Bold", "IBMPCFont-Oblique", "IBMPCFont-BoldOblique"}},
};
constexpr size_t kPCFamily = 8;

// The slot of the first companion (bold); the others follow it.
uint16_t FirstSlot = 0;

bool IsPCFont() { return strcmp(Cfg.Font[1], "IBMPCFont") == 0; }

// The face of the body font's family with the style's weight and slant
// added to its own; the body font itself for a font without companions.
const char* Face(unsigned style) {
  for (const Family& f : kFamilies)
    for (unsigned b = 0; b < 4; ++b)
      if (strcmp(f.face[b], Cfg.Font[1]) == 0) return f.face[b | style];
  return Cfg.Font[1];
}

// The printer's font a companion is made from: its face, or for the PC
// font the Courier its letters come from.
const char* BaseFont(unsigned style) {
  if (!IsPCFont()) return Face(style);
  unsigned b = 0;
  while (strcmp(kFamilies[kPCFamily].face[b], Face(style)) != 0) ++b;
  return kFamilies[0].face[b];
}

// A base font the setup does not re-encode already.
bool NewBase(unsigned style) {
  const char* base = BaseFont(style);
  if (strcmp(base, Cfg.Font[0]) == 0 || strcmp(base, Cfg.Font[1]) == 0) return false;
  for (unsigned s = 1; s < style; ++s)
    if (strcmp(BaseFont(s), base) == 0) return false;
  return true;
}

}  // namespace

void NeedHighlightFonts(const char* names[3], size_t* n) {
  *n = 0;
  if (!Cfg.bHighlight) return;
  for (unsigned s = 1; s <= kStyleFonts; ++s)
    if (NewBase(s)) names[(*n)++] = BaseFont(s);
}

void WriteHighlightFonts(OutputWriter& o) {
  if (!Cfg.bHighlight) return;
  for (unsigned s = 1; s <= kStyleFonts; ++s)
    if (NewBase(s)) o.Printf("%s /ZEBO%s /%s %s\n", Lay.ReEncArray, BaseFont(s), BaseFont(s), Lay.ReEncFunc);
  if (!IsPCFont()) return;
  o.Write(HighlightFontProcs);
  for (unsigned s = 1; s <= kStyleFonts; ++s) o.Printf("/%s /ZEBO%s PCVariant\n", Face(s), BaseFont(s));
}

uint16_t WriteHighlightSlots(OutputWriter& o, uint16_t first) {
  if (!Cfg.bHighlight) return 0;
  FirstSlot = first;
  for (unsigned s = 1; s <= kStyleFonts; ++s)
    o.Printf("%u %u /%s%s\n", first + s - 1, 2u * Cfg.FontSizeBy10, IsPCFont() ? "" : Lay.FontPrefix[1],
             Face(s));
  return kStyleFonts;
}

uint16_t UseHighlightSlots(uint16_t first) {
  if (!Cfg.bHighlight) return 0;
  FirstSlot = first;
  return kStyleFonts;
}

const char* HighlightFace(unsigned style) { return Face(style); }

const char* HighlightLetters(unsigned style) { return BaseFont(style); }

uint16_t StyleSlot(uint8_t style) {
  return style ? static_cast<uint16_t>(FirstSlot + style - 1) : uint16_t{0};
}
