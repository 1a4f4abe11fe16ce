// The line engine and the escaping on any bytes under any text settings.
#include <cstdint>
#include <cstring>
#include <string>

#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  Sandbox sb;
  uint8_t f = data[0];
  Cfg.bWrapLine = f & 1;
  Cfg.bManMode = (f >> 1) & 1;
  Cfg.bLineNumbers = (f >> 2) & 1;
  Cfg.bMailMode = (f >> 3) & 1;
  Cfg.bSpaceTabs = (f >> 4) & 1;
  Cfg.bIBMPCFont = (f >> 5) & 1;
  Cfg.bISO8859 = (f >> 6) & 1;
  Cfg.bTwoCol = (f >> 7) & 1;
  Cfg.LineNumberWidth = static_cast<uint16_t>(1 + data[1] % 6);
  Cfg.bLineLimitSpecified = 1;
  Cfg.MaxLineLength = static_cast<uint16_t>(data[2] | (data[3] << 8));
  if (Cfg.MaxLineLength == 0) Cfg.MaxLineLength = 1;
  Cfg.TabSpace = static_cast<uint16_t>(1 + data[4] % 16);
  Cfg.LinesPerPage = data[5] ? data[5] : 65535;
  // UTF-8 input takes the decoding paths: the letters of the set in runs,
  // sixteen bytes at a time, and the rest one character at a time.
  Cfg.bUtf8Input = data[1] >> 7;
  if (Cfg.bUtf8Input) Utf8Prepare();
  std::string text(reinterpret_cast<const char*>(data + 6), size - 6);
  if (ExitLevel([&] { sb.Lines(text); }) > 0) return 0;
  // Escaping in place needs four times the room.
  std::string esc = text;
  esc.resize(4 * esc.size() + 1);
  ConvertChar(&esc[0]);
  return 0;
}
