// ProcessArg with every option code and any value.
#include <cstdint>
#include <cstring>
#include <string>

#include "sandbox.h"
#include "texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sandbox sb;
  Cfg.bNoDisplay = 1;
  // Each argument: one byte choosing the option (he and ls, which only
  // print their screen and end, are left out), then its value up to NUL.
  size_t i = 0;
  while (i < size) {
    int index = 2 + data[i++] % (ArgCount - 2);
    char arg[140] = {'-', ArgTable[index][0], ArgTable[index][1]};
    size_t n = 3;
    while (i < size && data[i] && n < sizeof arg - 1) arg[n++] = static_cast<char>(data[i++]);
    if (i < size && !data[i]) ++i;
    arg[n] = '\0';
    if (ExitLevel([&] { ProcessArg(arg); }) >= 0) break;
  }
  ExitLevel([] { GetReady(); });
  return 0;
}
