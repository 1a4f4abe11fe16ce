// Stands in for the PC font text until it is committed; removed then.
#include "texts.h"

__attribute__((weak)) extern const char* const IBMPCFont[] = {nullptr};
