// optfix's line conversion in both modes on any line.
#include <cstdint>
#include <string>

#include "optfix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  ConvertLine(line, true);
  ConvertLine(line, false);
  return 0;
}
