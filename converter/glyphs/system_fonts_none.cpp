// A build without fontconfig and FreeType finds no system font: characters
// that no resident font has print as "?".
#include "unicode.h"

// Satisfies the system font interface without keeping state: a search opens as nullptr, no face
// covers a character, and reading or placing a glyph fails.
const bool kHaveSystemFonts = false;

const char* SystemFontsVersion() { return "no system fonts (built without FreeType and fontconfig)"; }
// Never nullptr, which would mean that the fonts load.
const char* SystemFontsUnavailable() { return SystemFontsVersion(); }

struct FontSearch {};

FontSearch* OpenFontSearch(const char*) { return nullptr; }
void CloseFontSearch(FontSearch*) {}
int CoveringFace(FontSearch*, uint32_t) { return -1; }
// One cell of a 1000-unit em, as AppendProc's 600 per column.
int32_t SpaceAdvance(FontSearch*) { return 600; }

// The reference must outlive the call, hence one static empty face for every index, even -1.
const SystemFace& FaceOf(const FontSearch*, int) {
  static const SystemFace none;
  return none;
}

// Like the three below, leaves its outputs untouched.
bool ReadGlyphOutline(FontSearch*, int, uint32_t, int, GlyphOutline*) { return false; }
bool PlaceGlyph(FontSearch*, int, uint32_t, int, GlyphPlace*) { return false; }
bool ReadClusterOutline(FontSearch*, int, const ClusterGlyph*, size_t, int, GlyphOutline*) { return false; }
bool PlaceCluster(FontSearch*, int, const ClusterGlyph*, size_t, int, std::vector<ClusterPart>*, double*) {
  return false;
}
