// A build without FriBidi and HarfBuzz: right-to-left text prints in the
// order it was typed, and no script is shaped.
#include "complex_text.h"

bool ComplexText = false;
bool RightLinesByWidth = false;

const char* ComplexTextUnavailable() {
  return "no right-to-left or shaped text (built without FriBidi and HarfBuzz)";
}
void PlanComplexText(const std::vector<uint32_t>&, InputsReader) {}
uint32_t CharOfPlace(uint32_t, int* face) {
  *face = -1;
  return 0;
}
bool ShapeRun(int, const uint32_t*, size_t, std::vector<ShapedPiece>*) { return false; }
bool ReadShapedOutline(FontSearch*, const DrawnGlyph&, GlyphOutline*) { return false; }
bool PlaceShaped(FontSearch*, const DrawnGlyph&, std::vector<ClusterPart>*, double*, std::u32string*) {
  return false;
}
bool WriteComplexLine(size_t) { return false; }
int VisualOrder(const uint32_t*, size_t, bool, std::vector<int>*, std::vector<uint8_t>*) { return -1; }
void ReleaseComplexText() {}
