// A build without HarfBuzz's subsetter embeds no font of the system's.
#include "font_subset.h"

// Both subset calls fail at once, and their reason is the same fixed text that serves as the
// version.
const bool kHaveFontSubsets = false;
const char* FontSubsetsVersion() { return "no font subsets in PDF (built without HarfBuzz)"; }
// Never nullptr, which would mean that the subsetter loads.
const char* FontSubsetsUnavailable() { return FontSubsetsVersion(); }

bool SubsetFace(const std::string&, int, const std::vector<uint32_t>&, const std::vector<uint32_t>&,
                FontSubset*, std::string* why) {
  *why = FontSubsetsVersion();
  return false;
}

// The NamedSubset is left untouched; `why` must not be null.
bool SubsetNamedGlyphs(const std::string&, const std::string[256], const bool[256], NamedSubset*,
                       std::string* why) {
  *why = FontSubsetsVersion();
  return false;
}
