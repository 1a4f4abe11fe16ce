// Page sections: one "%%Page:" comment per sheet, that is per showpage.
// The printer fills the slots of a 2-up or 4-up sheet and prints it after
// its last slot; the converter counts the same way, in the order the pages
// reach the document (after reverse order), so it knows where each sheet
// begins. Every section closes its own sheet, and the empty back side of
// duplex printing is a section of its own that sets the printer's side
// flag itself, so that any subset of sections prints in any order after
// the prolog and setup. A PostScript input copied unchanged is a section
// of its own too.
#include <cstdio>

#include "decimal.h"
#include "platform.h"

#include "zebo.h"

namespace {

void SheetPrinted() {
  Job.SheetSlot = 1;
  if (Cfg.bDuplex) Job.bOddSide ^= 1;
}

// After an odd number of duplex sides, an empty back side: FP prints it
// once OSP says so.
void BlankBackSide() {
  if (!Job.bOddSide) return;
  Job.bOddSide = 0;
  char buf[64];
  snprintf(buf, sizeof buf, "%%%%Page: - %lu\n/OSP true def FP\n",
           static_cast<unsigned long>(++Job.SheetNo));
  StringOut(buf);
}

}  // namespace

// The comment that opens a sheet, when the next page takes its first slot;
// the label is that page's number. Returns the length written into buf, 0
// when the page goes onto the sheet already begun.
size_t SheetComment(uint32_t label, char* buf, size_t size) {
  if (Job.SheetSlot != 1 || size < 32) return 0;
  decimal::Text t(buf);
  t << "%%Page: " << label << " " << ++Job.SheetNo << "\n";
  return t.Length();
}

// A page has ended (EndPage): the sheet is printed after its last slot.
void SheetPageEnds() {
  if (Job.SheetSlot < Cfg.PagesUp)
    ++Job.SheetSlot;
  else
    SheetPrinted();
}

// The end of a file's pages. EndDoc prints a partly filled sheet when Flush
// is set; the empty back side that then completes the sheet follows as a
// section of its own.
void EndFileSheets() {
  StringOut("EndDoc\n");
  if (!Cfg.bFlushPage) return;
  if (Job.SheetSlot > 1) SheetPrinted();
  BlankBackSide();
}

// Before the trailer, and before a copied PostScript file, which must not
// run inside an open sheet: the last section prints its own sheet.
void CloseSheets() {
  if (Job.SheetSlot > 1) {
    StringOut("FP\n");
    SheetPrinted();
  }
  BlankBackSide();
}

// A PostScript input copied unchanged. The copy is a page section of its own, nested as a document: tools that
// read the page structure skip its comments, and its last line ends before
// the comment that follows it. A read error is kept in ReadErr for
// CheckFile to report.
void StreamFile(FILE* fp, const char* name) {
  if (Out.Pages != PostScriptPages()) {  // a PDF cannot hold PostScript as it is
    Say("%sPDF output cannot copy the PostScript input %s unchanged\n", Out.VerString, name);
    fclose(fp);
    MyExit(1, 0);
  }
  CloseSheets();
  OutputWriter& o = Out.Writer;
  o.Printf("%%%%Page: - %lu\n%%%%BeginDocument: %s\n", static_cast<unsigned long>(++Job.SheetNo),
           DscWord(name).c_str());
  char last;
  Job.ReadErr = CopyStream(fp, &last);
  if (last != '\n') o.Put('\n');
  o.Write("%%EndDocument\n");
}
