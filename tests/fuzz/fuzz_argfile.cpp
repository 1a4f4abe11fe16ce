// The argument file parser on any file contents.
#include <cstdint>
#include <cstdio>
#include <string>

#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sandbox sb;
  Cfg.bNoDisplay = 1;
  std::string text(reinterpret_cast<const char*>(data), size);
  FILE* f = size ? fmemopen(&text[0], size, "rb") : fopen("/dev/null", "rb");
  if (!f) return 0;
  ExitLevel([&] { ParseConfig(f); });  // ParseConfig closes the file
  return 0;
}
