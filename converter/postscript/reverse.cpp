// Reverse page order. The pages of one input file are collected while it is
// converted and written back last first when it is done. StartPage marks
// where each page begins (a node of the memory method's page list, an entry
// in a block of the fast method's, or the slow method's "--SP" line) and
// EndPage where it ends in the slow method ("--EP"); StringOutN collects
// what lies between, in the memory block or in the temporary file.
//
// Page sizes and offsets are 64-bit throughout, so a page of any size is
// moved intact. The temporary file is made by mkstemp in $TMPDIR (default
// /tmp) under a name no other run can have, and its name is removed at once:
// the output writer writes the pages to its descriptor, they are read back
// through the same descriptor, and it is gone however the run ends, even
// when the process is killed.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform.h"
#include "zebo.h"

namespace {

// The temporary file of the current input: the descriptor its pages are
// written to (by the output writer) and read back from, and the name it
// was made under, for messages.
int SortFd = -1;
std::string SortName;

// The block GetSortMemory allocated; only this one may grow or be freed.
char* OwnedBlock = nullptr;

// The most the block may take, set with it: a quarter of the memory.
uint64_t SortBudget = 0;

// The window of either method when the pages are read back.
char SortBuf[1 << 16];

void CloseSortFile() {
  if (Out.Writer.Diverted() && Out.Writer.Target() == SortFd) Out.Writer.DropDivert();
  if (SortFd >= 0) close(SortFd);
  SortFd = -1;
}

[[noreturn]] void SortFileFailed(const char* what, int err) {
  Say("\n%s%s the temporary sort file %s %s (%s)\n", Out.VerString, what, ArrowR, SortName.c_str(),
      strerror(err ? err : EIO));
  MyExit(1, 0);
}

[[noreturn]] void SortFileLost() {
  Say("%sCan not find the temporary sort file %s %s\n", Out.VerString, ArrowR, SortName.c_str());
  MyExit(1, 0);
}

void ShowReversing(uint32_t page) {
  if (!Cfg.bQuiet) Say("\rReversing  Page %-5u ", page);
}

// No memory for a page-list node.
// Deliberate, as the program has always written it: the bare version; -v, -if and -io are gone.
[[noreturn]] void NoListMemory(const char* option) {
  Say("%sCouldn't get memory at page %u for linked list.\n%sTry printing in sections with -v or "
      "use the %s argument.\n",
      ZEBO_VERSION, Job.PagesPrinted - 1, ZEBO_VERSION, option);
  MyExit(1, 0);
}

[[noreturn]] void PageMissing() {
  Say("\n%sThe temporary sort file %s %s ends before the end of page %u\n", Out.VerString, ArrowR,
      SortName.c_str(), Job.PagesLeft);
  MyExit(1, 0);
}

// Reads n bytes of the temporary file at `at`; they are there, so a short
// read is an error.
void ReadAt(char* buf, size_t n, uint64_t at) {
  for (size_t done = 0; done < n;) {
    ssize_t got = pread(SortFd, buf + done, n - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) SortFileFailed("Could not read", got < 0 ? errno : EIO);
    done += static_cast<size_t>(got);
  }
}

// The slow method reads the temporary file backwards, a window at a time,
// and finds the pages' marks last first: each byte is read once to find
// the marks and once more to copy it, whatever the number of pages. The
// window is small and fixed, so the memory is too.
constexpr size_t ScanSize = 1 << 15;
char* const ScanBuf = SortBuf;
static_assert(ScanSize <= sizeof SortBuf, "the window fits the buffer");

// The backward scan: the file's bytes [lo, hi) are in ScanBuf, and every
// line start from `at` on has been looked at.
struct BackScan {
  uint64_t size, lo, hi, at;
};

// Whether the line that starts at `at` begins with the mark.
bool MarkAt(const BackScan& s, uint64_t at, const char* mark) {
  if (at + 4 > s.size) return false;
  char head[4];
  const char* p = ScanBuf + (at - s.lo);
  if (at + 4 > s.hi) {
    ReadAt(head, 4, at);  // the line begins at the window's end
    p = head;
  }
  return memcmp(p, mark, 4) == 0;
}

// Moves to the line start before s.at that begins with a page mark: true,
// and *start set for "--SP", clear for "--EP"; false at the start of the
// file. Marks count only at the start of a line: a part of a long line
// that happens to begin with "--EP" is page text.
bool PrevMark(BackScan& s, bool* start) {
  for (;;) {
    if (s.at == 0) return false;
    // A line feed below `limit` starts a line below s.at.
    const uint64_t limit = s.at - 1;
    if (limit <= s.lo) {
      if (s.lo == 0) {
        s.at = 0;  // the first line of the file
      } else {
        s.hi = s.lo;
        s.lo = s.hi > ScanSize ? s.hi - ScanSize : 0;
        ReadAt(ScanBuf, static_cast<size_t>(s.hi - s.lo), s.lo);
        continue;
      }
    } else {
      const void* nl = memrchr(ScanBuf, '\n', static_cast<size_t>(limit - s.lo));
      if (!nl) {
        s.at = s.lo + 1;  // no line starts in the window after its first byte
        continue;
      }
      s.at = s.lo + static_cast<uint64_t>(static_cast<const char*>(nl) - ScanBuf) + 1;
    }
    if (MarkAt(s, s.at, "--SP") || MarkAt(s, s.at, "--EP")) {
      *start = MarkAt(s, s.at, "--SP");
      return true;
    }
  }
}

// The old slow method read the file in pieces of at most 511 bytes of a
// line and turned the propeller once for each piece it wrote: so it still
// turns. `run` carries a line that goes on in the next part of the page.
void SpinPieces(const char* text, size_t n, size_t& run) {
  const char* end = text + n;
  for (const char* p = text; p < end;) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!nl) {
      run += static_cast<size_t>(end - p);
      return;
    }
    const size_t len = run + static_cast<size_t>(nl - p) + 1;
    for (size_t pieces = (len + 510) / 511; pieces > 0; --pieces) SpinProp();
    run = 0;
    p = nl + 1;
  }
}

// Writes the bytes [from, to) of the temporary file to the output: from
// the window when they are in it, else read again in pieces.
void CopyOut(const BackScan& s, uint64_t from, uint64_t to) {
  size_t run = 0;
  if (from >= s.lo && to <= s.hi) {
    const char* text = ScanBuf + (from - s.lo);
    const size_t n = static_cast<size_t>(to - from);
    Out.Writer.Write(text, n);
    SpinPieces(text, n, run);
    return;
  }
  for (uint64_t at = from; at < to;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(to - at, 4096));
    ReadAt(Out.StreamBuf, n, at);
    Out.Writer.Write(Out.StreamBuf, n);
    SpinPieces(Out.StreamBuf, n, run);
    at += n;
  }
}

// The line of a "--SP" mark at `at` into Out.MiscBuf, as "--SP label count"
// and its line feed; returns its length.
size_t MarkLine(const BackScan& s, uint64_t at) {
  char* line = Out.MiscBuf;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(s.size - at, 511));
  if (at + n <= s.hi)
    memcpy(line, ScanBuf + (at - s.lo), n);
  else
    ReadAt(line, n, at);
  const char* nl = static_cast<const char*>(memchr(line, '\n', n));
  if (!nl) PageMissing();
  const size_t len = static_cast<size_t>(nl - line) + 1;
  line[len] = '\0';
  return len;
}

// Where the fast method's k-th page of a block begins.
uint64_t PageStart(const pf* block, uint32_t k) { return block->base + block->offset[k]; }

// The pages' block may take a quarter of the memory the run can have: of
// the physical memory, or of the address space or data size the process
// is held to when either is limited (ulimit -v, -d). Beyond that the pages
// go through the temporary file, which needs no more memory for a larger
// input, rather than into memory that the system may have only by swapping
// or that an allocation at a later page could not get.
uint64_t MemoryBudget() {
  uint64_t memory = UINT64_MAX;
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page > 0) memory = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit;
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      memory = std::min<uint64_t>(memory, limit.rlim_cur);
  }
  return memory / 4;
}

// A page of the fast method's list, beginning at `at` in the temporary file.
void PushPageOffset(uint64_t at, uint32_t pageno) {
  pf* top = Job.PPtrF_curr;
  if (top) Job.MaxPageBytes = std::max(Job.MaxPageBytes, at - PageStart(top, top->count - 1));
  if (!top || top->count == pf::kMarks || at - top->base > UINT32_MAX) {
    top = new (std::nothrow) pf{at, top, 0, {}, {}};
    if (!top) NoListMemory("-io");
    Job.PPtrF_curr = top;
  }
  top->offset[top->count] = static_cast<uint32_t>(at - top->base);
  top->pageno[top->count] = pageno;
  top->count++;
}

template <class Node>
void FreeList(Node*& head) {
  while (head) {
    Node* prev = head->prevpageptr;
    delete head;
    head = prev;
  }
}

// The block is written once from end to end, a page at a time: in large
// pages, where the system has them on request, it costs a small part of
// the page faults (nearly a third of the time of a -in run on 21 MB).
void AdviseLargePages(char* block, size_t size) {
#ifdef MADV_HUGEPAGE
  const uintptr_t page = 4096;
  uintptr_t lo = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  uintptr_t hi = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

void ReleaseBlock() {
  if (Out.Writer.HoldsKept()) Out.Writer.Flush();  // pages written from the block
  free(OwnedBlock);
  OwnedBlock = nullptr;
  Job.Block = Job.BlockPoint = Job.BlockTop = nullptr;
  Job.bMemSort = 0;
}

// A page going back into the document opens a page section when it takes
// the first slot of a sheet; label is its page number.
void BeginPageOut(uint32_t label) {
  char buf[64];
  size_t n = SheetComment(label, buf, sizeof buf);
  if (n) Out.Writer.Write(buf, n);
}

}  // namespace

bool ReverseCollects() { return Cfg.bPrintInv && !Out.Pages->ReversesPages(); }

void GetSortMemory(int64_t SourceSize) {
  if (SourceSize <= 5000)
    Job.MemReq = 10000;
  else if (SourceSize > INT64_MAX / 2)
    Job.MemReq = INT64_MAX;  // no such block can be had
  else
    Job.MemReq = 2 * SourceSize;
  // Standard input has no size to take the block's from, even when named
  // among files ("-"): its pages go through the temporary file. Held by
  // the -enu scan, it is a stream with no descriptor of its own.
  const bool standard_input = Job.InputFP == stdin || (Job.InputFP && fileno(Job.InputFP) < 0);
  if (!Cfg.bMemSortAllow || standard_input) return;
  SortBudget = MemoryBudget();
  if (static_cast<uint64_t>(Job.MemReq) > SortBudget) {
    Say("%sThe pages of %s would take more than a quarter of the memory: Fast File Sort\n",
        Out.VerString, Job.FNameRaw.c_str());
    return;
  }
  if (static_cast<uint64_t>(Job.MemReq) > SIZE_MAX) return;
  char* block = static_cast<char*>(malloc(static_cast<size_t>(Job.MemReq)));
  if (!block) return;
  AdviseLargePages(block, static_cast<size_t>(Job.MemReq));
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
  if (grown_cap > SortBudget) return false;
  char* grown = static_cast<char*>(malloc(grown_cap));
  if (!grown) return false;
  AdviseLargePages(grown, grown_cap);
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
  if (!node) NoListMemory("-if");
  Job.PPtrM_curr = node;
}

void AddPageOffset() { PushPageOffset(Job.TotalFileBytes, Job.PageNo_PS); }

// The block is written to a new temporary file, which then holds what the
// fast method would have written up to here, and its pages' list becomes
// the fast method's, first page first. What follows goes to the file.
void MoveSortToFile() {
  Say("\n%sNo more memory for the pages of %s: the rest goes on in a Fast File Sort\n",
      Out.VerString, Job.FNameRaw.c_str());
  OpenSortFile();
  pm* first = nullptr;  // the memory list turned round
  while (Job.PPtrM_curr) {
    pm* node = Job.PPtrM_curr;
    Job.PPtrM_curr = node->prevpageptr;
    node->prevpageptr = first;
    first = node;
  }
  for (pm* node = first; node; node = node->prevpageptr)
    PushPageOffset(static_cast<uint64_t>(node->pageptr - Job.Block), node->pageno);
  FreeList(first);
  Out.Writer.Write(Job.Block, static_cast<size_t>(Job.BlockPoint - Job.Block));
  ReleaseBlock();
}

void MemReverse() {
  AddPage();  // marks the end of the last page
  uint32_t display = Job.PagesPrinted;
  for (const pm* head = Job.PPtrM_curr; head->prevpageptr; head = head->prevpageptr) {
    const pm* prev = head->prevpageptr;
    ShowReversing(display--);
    SpinProp();
    BeginPageOut(prev->pageno);
    Out.Writer.WriteKept(prev->pageptr, static_cast<size_t>(head->pageptr - prev->pageptr));
    SheetPageEnds();
  }
  FreeList(Job.PPtrM_curr);
  SayInfo("%u Pages ", Job.PageNo_PS);
  ReleaseBlock();
}

void OpenSortFile() {
  SortFd = MakeTempFile("TEMP_PS", &SortName);
  if (SortFd < 0) SortFileFailed("Can not create", errno);
  Out.Writer.Divert(SortFd);
}

void ReversePages() {
  if (SortFd < 0 || !Out.Writer.Diverted()) SortFileLost();
  if (!Out.Writer.Undivert()) SortFileFailed("Could not write", Out.Writer.DivertError());
  if (Cfg.bNewRev)
    RevPagesN();
  else
    RevPagesO();
  CloseSortFile();
  SayInfo("%u Pages ", Job.PageNo_PS);
}

// Each page is read where its offset says, in pieces of the buffer: one
// read for a page that fits it, with no seek, and no buffer of the page's
// size however large the page.
void RevPagesN() {
  uint32_t display = Job.PagesPrinted;
  AddPageOffset();  // marks and measures the end of the last page
  const pf* block = Job.PPtrF_curr;
  uint32_t k = block->count - 1;
  uint64_t window_lo = 0, window_hi = 0;  // the file's bytes in SortBuf
  for (uint64_t end = PageStart(block, k);;) {
    if (k == 0) {
      block = block->prevpageptr;
      if (!block) break;
      k = block->count;
    }
    --k;
    const uint64_t start = PageStart(block, k);
    ShowReversing(display--);
    SpinProp();
    BeginPageOut(block->pageno[k]);
    if (end - start <= sizeof SortBuf) {
      // Pages are read back a window at a time, the window ending where
      // the page ends: the pages before it follow from the same read.
      if (start < window_lo || end > window_hi) {
        window_lo = end > sizeof SortBuf ? end - sizeof SortBuf : 0;
        window_hi = end;
        ReadAt(SortBuf, static_cast<size_t>(window_hi - window_lo), window_lo);
      }
      Out.Writer.Write(SortBuf + (start - window_lo), static_cast<size_t>(end - start));
    } else {
      for (uint64_t at = start; at < end;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(end - at, sizeof SortBuf));
        // Read straight into the output's buffer where it has the room.
        char* room = Out.Writer.Reserve(n);
        ReadAt(room ? room : SortBuf, n, at);
        if (room)
          Out.Writer.Commit(n);
        else
          Out.Writer.Write(SortBuf, n);
        at += n;
      }
      window_lo = window_hi = 0;  // the window's bytes may have been read over
    }
    SheetPageEnds();
    end = start;
  }
  FreeList(Job.PPtrF_curr);
}

// Each page lies between the line "--SP label count" and the line "--EP";
// the count runs from 1 to PagesPrinted in the order the pages were made,
// so the scan from the end meets them last first.
void RevPagesO() {
  struct stat st;
  if (fstat(SortFd, &st) != 0) SortFileFailed("Could not read", errno);
  BackScan scan{static_cast<uint64_t>(st.st_size), 0, 0, 0};
  scan.lo = scan.hi = scan.at = scan.size;
  uint64_t end = 0;  // where the "--EP" line of the page sought begins
  bool have_end = false, start = false;
  for (Job.PagesLeft = Job.PagesPrinted; Job.PagesLeft != 0;) {
    if (!PrevMark(scan, &start)) PageMissing();
    if (!start) {
      if (have_end) PageMissing();  // the page between the two ends has no start
      end = scan.at;
      have_end = true;
      continue;
    }
    const size_t len = MarkLine(scan, scan.at);
    Job.PageCount = GetLastNum(Out.MiscBuf);
    if (!have_end || Job.PageCount != Job.PagesLeft) PageMissing();
    BeginPageOut(static_cast<uint32_t>(strtoul(Out.MiscBuf + 4, nullptr, 10)));
    CopyOut(scan, scan.at + len, end);
    SheetPageEnds();
    ShowReversing(Job.PagesLeft);
    --Job.PagesLeft;
    have_end = false;
  }
}

void ReleaseSortState() {
  ReleaseBlock();
  SortBudget = 0;
  FreeList(Job.PPtrM_curr);
  FreeList(Job.PPtrF_curr);
  CloseSortFile();
}
