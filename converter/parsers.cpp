// Option value parsers and the refusal of an argument.
#include "platform.h"
#include "zebo.h"

void BadArg(const char* argum) {
  Say("%sInvalid argument %s \"%s\"\n", Out.VerString, ArrowR, argum);
  MyExit(1, 1);
}
