// Memory given back to the system: glibc keeps freed pages inside its
// heap, where they count as the process's own, until malloc_trim.
#include "platform.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void ReturnFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}
