// The line engine and the escaping on any bytes under any text settings.
#include <cstdint>
#include <cstring>
#include <string>

#include "run.h"
#include "sandbox.h"

namespace {

// The text settings of the input's first six bytes.
void Configure(const uint8_t* data) {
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
}

// The lines of `text` under those settings, with UTF-8 input or without.
std::string LinesOf(const uint8_t* data, const std::string& text, bool utf8, bool* exited) {
  Sandbox sb;
  Configure(data);  // prepares the decoding: the data asks for UTF-8
  Cfg.bUtf8Input = utf8;
  std::string lines;
  *exited = ExitLevel([&] { lines = sb.Lines(text); }) > 0;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  std::string text(reinterpret_cast<const char*>(data + 6), size - 6);
  {
    Sandbox sb;
    Configure(data);
    if (ExitLevel([&] { sb.Lines(text); }) > 0) return 0;
    // Escaping in place needs four times the room.
    std::string esc = text;
    esc.resize(4 * esc.size() + 1);
    ConvertChar(&esc[0]);
  }
  // With the ISO 8859-1 vector, the text's bytes read as Latin-1 and
  // written out in UTF-8 print the same under -enu as they do without it
  // (bytes 128 to 159, which UTF-8 holds as C1 controls, lose their top bit).
  if ((data[1] >> 7) && (data[0] >> 6 & 1) && !(data[0] >> 5 & 1)) {
    std::string iso;
    for (unsigned char c : text) iso += static_cast<char>(c >= 0x80 && c < 0xA0 ? c & 0x7F : c);
    std::string utf8 = Latin1ToUtf8(iso);
    bool iso_exit = false, utf8_exit = false;
    std::string want = LinesOf(data, iso, false, &iso_exit);
    std::string got = LinesOf(data, utf8, true, &utf8_exit);
    if (iso_exit != utf8_exit || want != got) __builtin_trap();
  }
  return 0;
}
