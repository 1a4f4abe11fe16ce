// Writing the document: the page output path, header, setup and pages.
#pragma once

#include "zebo.h"

// Page output
// "y (" of a line, without printf: its length, and the text of that length.
size_t BaselineLength(int32_t y);
size_t FormatBaseline(int32_t y, char* buf, size_t len);
void StringOut(const char* text);
void StringOutN(const char* text, size_t len);
// StringOutN of len bytes that the caller composes where they go, at the
// pointer returned, before any other output; len is at most
// OutputWriter::kCapacity.
char* PageBytes(size_t len);
// Room for up to `most` bytes of page output where they go, of which
// PageDone takes those composed there (as StringOutN of them); nullptr
// when there is not that much room, and StringOutN is the way.
char* PageRoom(size_t most);
void PageDone(size_t len);

// Reverse page order: the pages of each input collected in a memory block
// or a temporary file and written back last first. Collected only when
// reverse order is asked and the page writer does not reverse its pages
// itself.
bool ReverseCollects();
void GetSortMemory(int64_t SourceSize);
void AddPage();
void AddPageOffset();
bool GrowSortBlock(size_t len);  // room for len more bytes in the page block, if it can be had
void MoveSortToFile();  // the block's pages go on in the fast method's temporary file
void MemReverse();
void ReversePages();
void RevPagesN();
void RevPagesO();
void OpenSortFile();      // the temporary file becomes FileOut, or the run ends
void ReleaseSortState();  // frees the block, the page lists and the temporary file

// Document header, geometry, pages, banners, fonts
void DoProlog(const char* title);  // title: the first input's name
void DoTrailer();
// A PostScript input copied unchanged into the document, as a page section
// of its own; a read error is kept in Job.ReadErr.
void StreamFile(FILE* fp, const char* name);
void GetReady();
void DoPage();
void CountFilePages();  // Job.FilePages of the open input, which is then read from its start
void StartPage();
void EndPage();
// On a swapped landscape page the text block moves by the difference of the
// top and bottom margins: this much, else 0.
int32_t SwapShift();

// Page sections, one per sheet
size_t SheetComment(uint32_t label, char* buf, size_t size);
void SheetPageEnds();
void EndFileSheets();
void CloseSheets();
// Runs of several fonts (ps_runs.cpp): a line of runs, written as the
// PostScript writer's RunLine (w: that writer, for the pieces of a run
// longer than a string); the gaudy banner's file-name operand, "(name)" or
// the name in runs; the gaudy comment and the watermark in runs with the
// procedures that show them, when they hold characters of other fonts
// (false: nothing written).
// With `right`, the line is set flush right (PageWriter::EndNextLineAt):
// its lead at the left as "y (text)B", the rest as "{runs} x y RL", which
// the setup's procedure measures and shows ending at x.
struct RightEnd {
  size_t lead = 0;
  int32_t right = -1;  // below 0: none
};
void WriteRunLine(PageWriter& w, int32_t y, const FontRun* runs, size_t n, unsigned base,
                  const RightEnd* right = nullptr);
std::string GaudyName(const std::string& shown);
void WriteMixedGaudy(OutputWriter& o);
bool WriteMixedWatermark(OutputWriter& o);
uint16_t LoadFonts();
uint16_t LoadFontCode(const char* code);  // LoadFonts on a code of any length, kept in FontCode when it fits
