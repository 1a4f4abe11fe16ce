// Reverse page order. The pages of one input file are collected in a memory
// block or in a temporary file and written back last first when the file
// is done.
//
// Page sizes and offsets are 64-bit throughout, so a page of any size is
// moved intact. The temporary file is made by mkstemp in $TMPDIR (default
// /tmp) under a name no other run can have, and its name is removed at once:
// it is read back through the descriptor that made it and is gone however
// the run ends, even when the process is killed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform.h"
#include "zebo.h"

namespace {

// The temporary file of the current input, and the name it was made under,
// for messages.
FILE* SortFP = nullptr;
char SortName[4096] = "";

// The block GetSortMemory allocated; only this one may grow or be freed.
char* OwnedBlock = nullptr;

// The fast method copies a page through a buffer of at most this size.
constexpr uint64_t CopyPiece = 1 << 20;

char SortBuf[1 << 16];  // stream buffer of the temporary file

void CloseSortFile() {
  if (!SortFP) return;
  if (Out.FileOut == SortFP) Out.FileOut = Out.OutputFP;
  fclose(SortFP);
  SortFP = nullptr;
}

[[noreturn]] void SortFileFailed(const char* what, int err) {
  Say("\n%s%s the temporary sort file %s %s (%s)\n", Out.VerString, what, ArrowR, SortName,
      strerror(err ? err : EIO));
  MyExit(1, 0);
}

[[noreturn]] void SortFileLost() {
  Say("%sCan not find the temporary sort file %s %s\n", Out.VerString, ArrowR, SortName);
  MyExit(1, 0);
}

void ShowReversing(uint32_t page) {
  if (!Cfg.bQuiet) Say("\rReversing  Page %-5u ", page);
}

// One piece of a line of the temporary file into buf: up to the line feed,
// at most max bytes. Returns its length, 0 at the end of the file.
size_t ReadPiece(FILE* fp, char* buf, size_t max) {
  size_t n = 0;
  int c;
  while (n < max && (c = getc_unlocked(fp)) != EOF) {
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return n;
}

// The next piece of the slow method's scan; the end of the file here means
// the wanted page or its end marker is missing.
size_t NextPiece(char* buf, bool& at_line_start, bool& line_start) {
  size_t n = ReadPiece(SortFP, buf, 511);
  if (n == 0) {
    if (ferror(SortFP)) SortFileFailed("Could not read", errno);
    Say("\n%sThe temporary sort file %s %s ends before the end of page %u\n", Out.VerString,
        ArrowR, SortName, Job.PagesLeft);
    MyExit(1, 0);
  }
  line_start = at_line_start;
  at_line_start = buf[n - 1] == '\n';
  return n;
}

bool IsMarker(const char* buf, size_t n, bool line_start, const char* marker) {
  return line_start && n >= 4 && memcmp(buf, marker, 4) == 0;
}

// A page going back into the document opens a page section when it takes
// the first slot of a sheet; label is its page number.
void BeginPageOut(uint32_t label) {
  char buf[64];
  size_t n = SheetComment(label, buf, sizeof buf);
  if (n) fwrite(buf, 1, n, Out.OutputFP);
}

}  // namespace

void GetSortMemory(int64_t SourceSize) {
  if (SourceSize <= 5000)
    Job.MemReq = 10000;
  else if (SourceSize > INT64_MAX / 2)
    Job.MemReq = INT64_MAX;  // no such block can be had
  else
    Job.MemReq = 2 * SourceSize;
  // Standard input has no size to take the block's from, even when named
  // among files ("-"): its pages go through the temporary file.
  if (!Cfg.bMemSortAllow || Job.InputFP == stdin) return;
  if (static_cast<uint64_t>(Job.MemReq) > SIZE_MAX) return;
  char* block = static_cast<char*>(malloc(static_cast<size_t>(Job.MemReq)));
  if (!block) return;
  free(OwnedBlock);
  OwnedBlock = Job.Block = Job.BlockPoint = block;
  Job.BlockTop = block + Job.MemReq;
  Job.bMemSort = 1;
}

// The output of a file can be larger than the block sized from its input
// (short lines, form feeds, banners): the block then doubles, and the page
// pointers move with it.
bool GrowSortBlock(size_t len) {
  if (!OwnedBlock || Job.Block != OwnedBlock) return false;
  size_t used = static_cast<size_t>(Job.BlockPoint - Job.Block);
  size_t cap = static_cast<size_t>(Job.BlockTop - Job.Block);
  if (len > SIZE_MAX / 2 - used) return false;
  size_t need = used + len + 1;  // StringOut always leaves the last byte free
  size_t grown_cap = cap > SIZE_MAX / 2 ? need : std::max(2 * cap, need);
  char* grown = static_cast<char*>(malloc(grown_cap));
  if (!grown) return false;
  memcpy(grown, Job.Block, used);
  for (pm* node = Job.PPtrM_curr; node; node = node->prevpageptr)
    node->pageptr = grown + (node->pageptr - Job.Block);
  free(Job.Block);
  OwnedBlock = Job.Block = grown;
  Job.BlockPoint = grown + used;
  Job.BlockTop = grown + grown_cap;
  Job.MemReq = static_cast<int64_t>(grown_cap);
  return true;
}

void AddPage() {
  pm* node = new (std::nothrow) pm{Job.BlockPoint, Job.PPtrM_curr, Job.PageNo_PS};
  if (!node) {
    Say("%sCouldn't get memory at page %u for linked list.\n%sTry printing in sections with -v or "
        "use the -if argument.\n",
        ZEBO_VERSION, Job.PagesPrinted - 1,
        ZEBO_VERSION);
    MyExit(1, 0);
  }
  Job.PPtrM_curr = node;
}

void AddPageOffset() {
  pf* node = new (std::nothrow) pf{Job.TotalFileBytes, Job.PPtrF_curr, Job.PageNo_PS};
  if (!node) {
    Say("%sCouldn't get memory at page %u for linked list.\n%sTry printing in sections with -v or "
        "use the -io argument.\n",
        ZEBO_VERSION, Job.PagesPrinted - 1,
        ZEBO_VERSION);
    MyExit(1, 0);
  }
  uint64_t size = Job.PPtrF_curr ? Job.TotalFileBytes - Job.PPtrF_curr->offset : 0;
  Job.MaxPageBytes = std::max(Job.MaxPageBytes, size);
  Job.PPtrF_curr = node;
}

void MemReverse() {
  AddPage();  // marks the end of the last page
  uint32_t display = Job.PagesPrinted;
  while (Job.PPtrM_curr->prevpageptr) {
    pm* head = Job.PPtrM_curr;
    pm* prev = head->prevpageptr;
    ShowReversing(display--);
    SpinProp();
    BeginPageOut(prev->pageno);
    fwrite(prev->pageptr, 1, static_cast<size_t>(head->pageptr - prev->pageptr), Out.OutputFP);
    SheetPageEnds();
    delete head;
    Job.PPtrM_curr = prev;
  }
  delete Job.PPtrM_curr;
  Job.PPtrM_curr = nullptr;
  SayInfo("%u Pages ", Job.PageNo_PS);
  free(OwnedBlock);
  OwnedBlock = nullptr;
  Job.Block = Job.BlockPoint = Job.BlockTop = nullptr;
  Job.bMemSort = 0;
}

void OpenSortFile() {
  int fd = MakeTempFile("TEMP_PS", SortName, sizeof SortName);
  if (fd < 0) SortFileFailed("Can not create", errno);
  SortFP = fdopen(fd, "w+b");
  if (!SortFP) {
    int err = errno;
    close(fd);
    SortFileFailed("Can not create", err);
  }
  setvbuf(SortFP, SortBuf, _IOFBF, sizeof SortBuf);
  Out.FileOut = SortFP;
}

void ReversePages() {
  if (!SortFP) SortFileLost();
  errno = 0;
  if (fflush(SortFP) != 0 || ferror(SortFP)) SortFileFailed("Could not write", errno);
  if (fseeko(SortFP, 0, SEEK_SET) != 0) SortFileFailed("Could not read", errno);
  if (Cfg.bNewRev)
    RevPagesN();
  else
    RevPagesO();
  CloseSortFile();
  Out.FileOut = Out.OutputFP;
  SayInfo("%u Pages ", Job.PageNo_PS);
}

void RevPagesN() {
  uint32_t display = Job.PagesPrinted;
  AddPageOffset();  // marks and measures the end of the last page
  size_t size = static_cast<size_t>(std::max<uint64_t>(1, std::min(Job.MaxPageBytes, CopyPiece)));
  std::unique_ptr<char[]> buf(new (std::nothrow) char[size]);
  if (!buf) {
    Say("%sCouldn't get memory for fast file sort.\n%sTry using the slow file sort (\"-io\" "
        "argument).\n",
        ZEBO_VERSION, ZEBO_VERSION);
    MyExit(1, 0);
  }
  while (Job.PPtrF_curr->prevpageptr) {
    pf* head = Job.PPtrF_curr;
    pf* prev = head->prevpageptr;
    ShowReversing(display--);
    SpinProp();
    if (fseeko(SortFP, static_cast<off_t>(prev->offset), SEEK_SET) != 0)
      SortFileFailed("Could not read", errno);
    BeginPageOut(prev->pageno);
    for (uint64_t left = head->offset - prev->offset; left > 0;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(left, size));
      errno = 0;
      if (fread(buf.get(), 1, n, SortFP) != n) SortFileFailed("Could not read", errno);
      fwrite(buf.get(), 1, n, Out.OutputFP);
      left -= n;
    }
    SheetPageEnds();
    delete head;
    Job.PPtrF_curr = prev;
  }
  delete Job.PPtrF_curr;
  Job.PPtrF_curr = nullptr;
}

void RevPagesO() {
  char* buf = Out.MiscBuf;
  // Markers count only at the start of a line: a piece of a long line that
  // happens to begin with "--EP" is page text.
  bool at_line_start = true, line_start = true;
  for (Job.PagesLeft = Job.PagesPrinted; Job.PagesLeft != 0; --Job.PagesLeft) {
    for (;;) {
      size_t n = NextPiece(buf, at_line_start, line_start);
      if (!IsMarker(buf, n, line_start, "--SP")) continue;
      Job.PageCount = GetLastNum(buf);
      if (Job.PageCount == Job.PagesLeft) break;
    }
    BeginPageOut(static_cast<uint32_t>(strtoul(buf + 4, nullptr, 10)));  // "--SP page count"
    for (;;) {
      size_t n = NextPiece(buf, at_line_start, line_start);
      if (IsMarker(buf, n, line_start, "--EP")) break;
      fwrite(buf, 1, n, Out.OutputFP);
      SpinProp();
    }
    SheetPageEnds();
    if (fseeko(SortFP, 0, SEEK_SET) != 0) SortFileFailed("Could not read", errno);
    at_line_start = true;
    ShowReversing(Job.PagesLeft);
  }
}

void ReleaseSortState() {
  free(OwnedBlock);
  OwnedBlock = nullptr;
  Job.Block = Job.BlockPoint = Job.BlockTop = nullptr;
  Job.bMemSort = 0;
  while (Job.PPtrM_curr) {
    pm* prev = Job.PPtrM_curr->prevpageptr;
    delete Job.PPtrM_curr;
    Job.PPtrM_curr = prev;
  }
  while (Job.PPtrF_curr) {
    pf* prev = Job.PPtrF_curr->prevpageptr;
    delete Job.PPtrF_curr;
    Job.PPtrF_curr = prev;
  }
  CloseSortFile();
}
