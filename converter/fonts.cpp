// Font codes to font names.
#include "platform.h"
#include "texts.h"
#include "zebo.h"

uint16_t LoadFonts() { return Cfg.bIBMPCFont; }
