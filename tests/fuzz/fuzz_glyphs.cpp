// Counting the characters of any bytes cut into blocks anywhere, and glyph
// procedures written from any outline: the same counts as in one block, and
// no write beyond the room the writer sized for itself. The check of UTF-8
// text finds any bytes valid exactly when the careful decoder decodes them
// all, and then counts as the scan does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t cut = data[0] % size;
  const uint8_t* text = data + 1;
  size_t n = size - 1;

  CharCounts whole, parts;
  CountUtf8(whole, text, n, true);
  size_t used = CountUtf8(parts, text, cut < n ? cut : n, false);
  CountUtf8(parts, text + used, n - used, true);
  if (whole.used != parts.used) abort();
  for (uint32_t cp : CharsByCount(whole))
    if (CharCount(whole, cp) != CharCount(parts, cp) || CharColumns(cp) > 2) abort();

  bool valid = true;
  for (size_t i = 0, step; i < n && valid; i += step) valid = Utf8Decode(text + i, n - i, &step) >= 0;
  CharCounts checked, counted;
  checked.first_lead = counted.first_lead = static_cast<uint8_t>(0xC2 + data[0] % 31);
  bool beyond = false;
  size_t end = CheckUtf8(checked, text, n, n, &beyond);
  if ((end == SIZE_MAX) == valid) abort();
  if (valid) {
    CountUtf8(counted, text, n, true);
    if (end != n || checked.used != counted.used) abort();
    for (uint32_t cp : CharsByCount(counted))
      if (CharCount(checked, cp) != CharCount(counted, cp)) abort();
  }

  // The bytes as an outline: each byte an operation, its points from the
  // bytes that follow, coordinates of any size.
  GlyphOutline g;
  g.cp = static_cast<uint32_t>(data[0]) << 12;
  g.columns = data[0] % 3;
  for (size_t i = 1; i < size; ++i) {
    g.ops.push_back("mlc"[data[i] % 3]);
    int32_t v = static_cast<int32_t>(data[i] * 0x01010101u);
    g.pts.push_back(v);
    g.pts.push_back(-v / 3);
  }
  std::string proc;
  AppendGlyphProc(g, &proc);
  if (proc.empty() || proc.front() != '{' || proc.back() != '}') abort();
  std::string fonts = Type3FontsText({g}, "ZEBOU");
  if (fonts.find("definefont") == std::string::npos) abort();
  return 0;
}
