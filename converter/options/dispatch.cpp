// Applying one argument: its row of the option table, then the value form
// or the minus form.
#include <cstdio>

#include "options.h"
#include "platform.h"
#include "settings_write.h"
#include "zebo.h"

const OptionRow* FindOption(const char* argum) {
  // Bit 0x20 folds capitals to small letters and leaves digits alone. A
  // code cut short by the terminator can match nothing: no code holds 0x20.
  if (!argum[0] || !argum[1]) return nullptr;
  const char a = static_cast<char>(argum[1] | 0x20), b = static_cast<char>(argum[2] | 0x20);
  for (const OptionRow& row : OptionTable)
    if (row.code[0] == a && row.code[1] == b) return &row;
  return nullptr;
}

void WarnIgnoredOutput() {
  if (Out.IgnoredOutput.empty() || Out.OutputFP != stdout || Cfg.bNoDisplay) return;
  const char* name = Out.IgnoredOutput.c_str();
  Say("%sOutput %s ignored: standard output is redirected, and the document goes there (put -of- "
      "before the -of to send it to %s instead)\n",
      Out.VerString, name, name);
}

void ProcessArg(const char* argum) {
  const OptionRow* row = FindOption(argum);
  if (!row) BadArg(argum);
  const char first = argum[3];
  // A letter in either case; nothing else folds onto a small letter.
  const OptionArg arg{argum, argum + 3, first, static_cast<char>(first | 0x20)};
  // A minus sign as the first value character selects the minus form; what
  // follows it is ignored.
  (first == '-' ? row->minus : row->value)(arg);
}
