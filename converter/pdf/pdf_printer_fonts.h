// The standard printer fonts beyond those PDF readers have (AvantGarde,
// Bookman, Helvetica-Narrow, NewCenturySchlbk, Palatino, ZapfChancery),
// embedded from the system's metric clones as subsets of the glyphs the
// document shows.
#pragma once

#include <cstdint>

#include "pdf_file.h"

// Whether the font is one of them.
bool PdfEmbedsFont(const char* font);
// Why it cannot be embedded on this system (no clone's file, no
// subsetter), or nullptr when it can; the file found is kept for the end.
const char* PdfEmbeddedFontMissing(const char* font);
// The font's objects: its dictionary as object n, in the document's 8-bit
// set with every code named, the ToUnicode map `to_unicode`, its
// descriptor and the subset of the glyphs of the codes used. False, with
// the reason in *why, when the subset cannot be cut.
bool WritePdfEmbeddedFont(PdfFile& file, uint32_t n, const char* font, bool european,
                          uint32_t to_unicode, const bool used[256], std::string* why);
