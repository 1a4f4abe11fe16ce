// The fonts of a PDF's slots beyond the document's four: the resident
// fonts' copies (the standard fonts with an encoding of their own) and the
// glyphs drawn from the system's fonts, each face embedded as a Type 0
// font whose subset holds the glyphs the text uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "page_writer.h"

// An object these fonts need: a dictionary, or a stream with its data
// (which the writer compresses) and its dictionary's entries beside
// /Length and /Filter.
struct PdfObject {
  std::string dict;
  bool stream = false;
  std::string data;
};

// Plans the fonts of the glyph plan's slots beyond the fourth, numbering
// their objects from `first`: once the inputs are scanned, before any
// output. False, with the reason in *why, when a face cannot be embedded.
bool PlanPdfExtraFonts(uint32_t first, std::string* why);
// The objects in their numbers' order, and the page resources' entries for
// them (" /F4 12 0 R ...").
const std::vector<PdfObject>& PdfExtraObjects();
// Frees their data once written (a CJK face's subset is megabytes).
void ReleasePdfExtraObjects();
const std::string& PdfExtraResources();
// Whether a font among them is an OpenType one with CFF outlines, which
// PDF embeds from version 1.6 on.
bool PdfExtraNeedsOpenType();
// Where a line's runs stand: its baseline, and while it is known (the runs
// before in fonts whose widths are known; resident copies only in a
// monospaced font, `mono`) the current point's x,
// both in the page's units. A glyph that the PostScript slants is slanted
// by a shear in the text matrix, which needs the point's x; unknown, the
// glyph stays upright.
struct PdfPen {
  double x = 0;
  int32_t y = 0;
  bool known = false, mono = false;
};
// Appends to the page's content the drawing of a run of a slot beyond the
// fourth (r.own false) from the current point, ending with the text state
// as it was but for the font, which the caller sets again; moves the pen.
void ShowPdfRun(const FontRun& r, std::string* content, PdfPen* pen);
