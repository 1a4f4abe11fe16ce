// The files of the standard printer fonts that PDF readers need not have,
// found through fontconfig by the PostScript names of their metric
// clones (fonts-urw-base35).
#pragma once

#include <string>

// The clone's PostScript name for a printer font's, or nullptr for a
// font without one here (the fonts PDF readers have, the PC font).
const char* PrinterFontClone(const char* font);
// The clone's OpenType file with CFF outlines: false, with the reason in
// *why, when the build has no fontconfig or the system has no such file.
bool FindPrinterFontFile(const char* font, std::string* file, std::string* why);
