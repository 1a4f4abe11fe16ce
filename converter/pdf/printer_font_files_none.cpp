// A build without fontconfig finds no printer font's clone to embed.
#include "printer_font_files.h"

bool FindPrinterFontFile(const char*, std::string*, std::string* why) {
  *why = "no system fonts (built without FreeType and fontconfig)";
  return false;
}
