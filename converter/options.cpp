// Option recognition and dispatch.
#include "platform.h"
#include "texts.h"
#include "zebo.h"

void ProcessArg(char* argum) { BadArg(argum); }
