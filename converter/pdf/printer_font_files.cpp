// fontconfig's sorted fonts for the clone's PostScript name: the first
// that has the name and CFF outlines (the fonts' Type 1 files have the
// same name, and HarfBuzz reads only OpenType).
#include <cstring>

#include "font_libraries.h"
#include "printer_font_files.h"

namespace {

// Compares only the object's first value, exactly; s is read only after the lookup reports a
// match, as it is null otherwise.
bool Has(const FontLibraries& lib, FcPattern* f, const char* object, const char* value) {
  FcChar8* s = nullptr;
  return lib.FcPatternGetString(f, object, 0, &s) == FcResultMatch &&
         strcmp(reinterpret_cast<const char*>(s), value) == 0;
}

}  // namespace

// Writes *file only on success and *why only on failure.
bool FindPrinterFontFile(const char* font, std::string* file, std::string* why) {
  const char* clone = PrinterFontClone(font);
  // Without a clone the libraries aren't loaded, so a null here has two causes, which the message
  // tells apart by clone.
  const FontLibraries* libraries = clone ? LoadFontLibraries() : nullptr;
  if (!libraries) {
    *why = clone ? std::string("system fonts not loaded: ") + FontLibrariesError()
                 : std::string("no clone of ") + font;
    return false;
  }
  const FontLibraries& lib = *libraries;
  FcConfig* config = lib.FcInitLoadConfigAndFonts();
  bool found = false;
  if (config) {
    FcPattern* pat = lib.FcPatternCreate();
    lib.FcPatternAddString(pat, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(clone));
    lib.FcPatternAddString(pat, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("CFF"));
    lib.FcConfigSubstitute(config, pat, FcMatchPattern);
    lib.FcDefaultSubstitute(pat);
    FcResult result;
    // FcFalse keeps fonts that add no new characters; trimming could drop the clone behind another
    // font with the same coverage.
    FcFontSet* set = lib.FcFontSort(config, pat, FcFalse, nullptr, &result);
    lib.FcPatternDestroy(pat);
    for (int i = 0; set && i < set->nfont && !found; ++i) {
      FcPattern* f = set->fonts[i];
      FcChar8* path = nullptr;
      // The sort ranks by closeness and returns other fonts too, so name and format are checked
      // again.
      if (Has(lib, f, FC_POSTSCRIPT_NAME, clone) && Has(lib, f, FC_FONTFORMAT, "CFF") &&
          lib.FcPatternGetString(f, FC_FILE, 0, &path) == FcResultMatch) {
        *file = reinterpret_cast<const char*>(path);
        found = true;
      }
    }
    if (set) lib.FcFontSetDestroy(set);
    lib.FcConfigDestroy(config);
  }
  // A configuration that failed to load ends here too, with the same message.
  if (!found) *why = std::string("the system has no OpenType font ") + clone + " for " + font;
  return found;
}
