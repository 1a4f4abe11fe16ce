// ProcessArg with every option code and any value.
#include <cstdint>
#include <cstring>
#include <string>

#include "options.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sandbox sb;
  Cfg.bNoDisplay = 1;
  // Each argument: one byte choosing the option (he and ls, which only
  // print their screen and end, are left out), then its value up to NUL.
  size_t i = 0;
  while (i < size) {
    const OptionRow& row = OptionTable[2 + data[i++] % (OptionCount - 2)];
    char arg[140] = {'-', row.code[0], row.code[1]};
    size_t n = 3;
    while (i < size && data[i] && n < sizeof arg - 1) arg[n++] = static_cast<char>(data[i++]);
    if (i < size && !data[i]) ++i;
    arg[n] = '\0';
    if (ExitLevel([&] { ProcessArg(arg); }) >= 0) break;
  }
  ExitLevel([] { GetReady(); });
  return 0;
}
