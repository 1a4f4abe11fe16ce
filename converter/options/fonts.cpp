// Font codes to font names.
#include <cstring>
#include <string>

#include "platform.h"
#include "settings_write.h"
#include "texts.h"
#include "zebo.h"

uint16_t LoadFontCode(const char* code) {
  // Kept whole, so that a code too long for FontCode is shown as given when
  // it is refused; no table entry is that long.
  std::string upper = code;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper.size() < sizeof Cfg.FontCode) memcpy(Cfg.FontCode, upper.c_str(), upper.size() + 1);
  if (upper.empty()) return Cfg.bIBMPCFont;

  if (Cfg.bManMode && upper[0] != 'C') {
    Say("\n%sOnly font Courier[Bold] is supported in man page mode\n", Out.VerString);
    MyExit(1, 1);
  }
  const FontEntry* found = nullptr;
  if (upper.size() < sizeof Cfg.FontCode)
    for (const FontEntry& f : FontList)
      if (upper == f.FontIndex) {
        found = &f;
        break;
      }
  if (!found) {
    Say("\n%sFontcode \"%s\" is not valid!\n\nRefer to the ZEBO manual <=|\n         *OR*      "
        "        |==> to see valid codes!\n     Type \"zebo -ls\"     <=|\n",
        Out.VerString, upper.c_str());
    MyExit(1, 0);
  }
  snprintf(Cfg.Font[1], sizeof Cfg.Font[1], "%s", found->FontName);
  snprintf(Cfg.Font[0], sizeof Cfg.Font[0], "%s", FontList[found->HeadFontNum].FontName);
  Cfg.bIBMPCFont = strcmp(Cfg.Font[1], "IBMPCFont") == 0;
  return Cfg.bIBMPCFont;
}

uint16_t LoadFonts() { return LoadFontCode(Cfg.FontCode); }
