// Reverse page order (being written): until then pages keep their order.
#include "platform.h"
#include "zebo.h"

void GetSortMemory(int64_t SourceSize) { (void)SourceSize; }
void AddPage() {}
void AddPageOffset() {}
void MemReverse() {}
void ReversePages() {}
void RevPagesN() {}
void RevPagesO() {}
void OpenSortFile() { Out.FileOut = Out.OutputFP; }
void ReleaseSortState() {}
