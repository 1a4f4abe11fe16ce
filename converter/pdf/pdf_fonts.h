// The document's text fonts in a PDF: the standard fonts by name, in the
// document's 8-bit set (ISO 8859-1 or the European table), the PC font's
// code page 437, and a map of each back to Unicode.
#pragma once

#include <cstdint>
#include <string>

// The Encoding dictionary of the text fonts: ISO 8859-1 gives all 256
// names of the PostScript re-encoding vector; the European table lists
// the codes it changes in the font's own (standard) encoding.
std::string PdfEncoding(bool european);
// The names it gives each code (empty: the font's own encoding's), and
// with `full` every code named, the European table's others as the
// standard encoding names them; the Encoding dictionary of such names.
void PdfEncodingNames(bool european, bool full, std::string names[256]);
std::string PdfDifferences(const std::string names[256]);

// What each code of the sets shows, in Unicode (0: nothing).
void IsoUnicode(uint16_t map[256]);
void EuropeanUnicode(uint16_t map[256]);
void PcFontUnicode(uint16_t map[256]);

// The ToUnicode CMap of a map (the stream's data).
std::string PdfToUnicode(const uint16_t map[256]);
