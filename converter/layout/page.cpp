// Page framing: each page and second column begins with DoPage, physical
// pages open with StartPage and close with EndPage. All of it goes through
// StringOut so that reverse order can move whole pages. A page that takes
// the first slot of a sheet opens the sheet's page section.
#include <cstring>

#include "platform.h"
#include "zebo.h"

namespace {

// The gaudy banner draws its own frame round the text; without a banner on
// the page the box is drawn as usual.
bool BoxedByBanner() { return Job.bGaudyMode && Job.bBannerOn; }

// The box and the shaded bands of a column.
void ColumnDecorations() {
  if (Cfg.bBoxPage && !BoxedByBanner()) StringOut("BoxPage\n");
  if (Cfg.bShade) StringOut("ShadePage\n");
}

}  // namespace

int32_t SwapShift() {
  const bool swapped_landscape = Job.bSwapThisPage && Cfg.bLandscape;
  return swapped_landscape ? static_cast<int32_t>(Lay.Top) - Lay.Bot : 0;
}

void StartPage() {
  if (!Cfg.bQuiet) Say("\rProcessing Page %-5u ", Job.PageNo_PS);
  Job.PagesPrinted++;
  Job.bStartPageIssued = 1;
  char* buf = Out.MiscBuf;
  if (Cfg.bPrintInv) {
    // The sheets are known only when the pages are written back in reverse
    // order: the write-out puts the page comments in. The slow method's
    // marker carries the page number for it, before the count it seeks by.
    if (Job.bMemSort) {
      AddPage();
    } else if (Cfg.bNewRev) {
      AddPageOffset();
    } else {
      snprintf(buf, 1024, "%s %u %u\n", "--SP", Job.PageNo_PS, Job.PagesPrinted);
      StringOut(buf);
    }
  } else {
    size_t n = SheetComment(Job.PageNo_PS, buf, 1024);
    if (n) StringOutN(buf, n);
  }
  if (Cfg.bPSTiming) {
    // The name may be long; the call is written in pieces.
    snprintf(buf, 1024, "(Start Page %u of ", Job.PageNo_PS);
    StringOut(buf);
    StringOutN(Job.FNamePS.data(), Job.FNamePS.size());
    StringOut(") prtime\n");
  }
  if (Cfg.bManualFeed || (Cfg.bManualFeedPage1 && Job.PageNo_PS == 1)) StringOut("MB\n");
  if (Cfg.bTray) {
    bool second = Cfg.TraySwPage != 0 && Cfg.TraySwPage < Job.PagesPrinted;
    // A tray named by its paper is a procedure in statusdict, which some
    // interpreters lack for some papers: then nothing changes.
    const char* name = second ? Cfg.PaperTray2 : Cfg.PaperTray1;
    if (Cfg.bTrayName)
      snprintf(buf, 1024, "statusdict /%s known { statusdict begin %s end } if\n", name, name);
    else
      snprintf(buf, 1024, "%d SPT\n", second ? Cfg.Tray2 : Cfg.Tray1);
    StringOut(buf);
  }
  // The box and the shaded bands start from THeight and BotLine, so on a
  // swapped landscape page these follow the moved text block.
  uint16_t theight = static_cast<uint16_t>(Job.THeight + SwapShift());
  snprintf(buf, 1024,
           "/LeftMarg %u def\n/YDec %ld def\n/THeight %u def\n/BotLine %u def\n/TWidth %u def\n"
           "/PWidth %u def\n",
           Job.XLine, static_cast<long>(Lay.YDecrement), theight, Job.BottomLine, Lay.Width,
           Lay.GWidth);
  StringOut(buf);
  StringOut("StartPage\n");
  ColumnDecorations();
  if (Cfg.bBackText) StringOut("WM\n");
  if (Job.bBannerOn) InsertBanner();
  if (!Lay.TMString.empty()) StringOut("TM\n");
  StringOut("0 F\n");
  // A mail header block that runs over the page break stays bold.
  if (Cfg.bMailMode && Job.bMailBold) StringOut("1 F\n");
}

void EndPage() {
  // A failed write ends the run at the page where it happened.
  if (Out.OutputFP && ferror(Out.OutputFP)) CheckOutput();
  Job.bStartPageIssued = 0;
  StringOut("EndPage\n");
  if (Cfg.bManualFeed || (Cfg.bManualFeedPage1 && Job.PageNo_PS == 2)) StringOut("ME\n");
  if (Cfg.bPrintInv && !Job.bMemSort && !Cfg.bNewRev) StringOut("--EP\n");
  if (!Cfg.bPrintInv) SheetPageEnds();
}

void DoPage() {
  Job.PageNo_Doc++;
  if (Cfg.bRanging && Job.PageNo_PS > Cfg.HighPage && !Job.bCounting) {
    Job.bSkipToEnd = 1;
    return;
  }
  Job.LineNoOnPage = 0;
  const Layout& p = Lay;
  if (Cfg.bTwoCol && Job.Column == 1 && Job.PageNo_Doc > 1) {
    Job.Column = 2;
    // Each column has both margins inside its half of the paper, in the
    // order of the page: with swapped margins the second column moves with
    // the first.
    Job.XLine = static_cast<uint16_t>(Job.XLine + Lay.Width + p.Left + p.Right);
    if (Job.bPrintPage) {
      // The second column is on the same sheet: no page comment of its own.
      char* buf = Out.MiscBuf;
      snprintf(buf, 1024, "/LeftMarg %d def\n", Job.XLine);
      StringOut(buf);
      ColumnDecorations();
    }
  } else {
    Job.Column = 1;
    Job.PageNo_PS++;
    // The first-page gaudy banner ends with page 1 whether or not page 1 was
    // printed, so the page breaks never depend on the page selection.
    if (Cfg.bGaudy1 && Job.PageNo_PS > 1) {
      Job.bGaudyMode = 0;
      Job.bBannerOn = 0;
      Job.THeight = Lay.GHeight;
    }
    Job.bSwapThisPage = Cfg.bSwap && (Job.PageNo_PS % 2 == Cfg.SwapEO);
    strcpy(Job.SwapText, Job.bSwapThisPage ? "true" : "false");
    if (!Job.bSwapThisPage) {
      Job.XLine = p.Left;
      Job.BottomLine = p.Bot;
    } else if (!Cfg.bLandscape) {
      Job.XLine = p.Right;
      Job.BottomLine = p.Bot;
    } else {
      Job.XLine = p.Left;
      Job.BottomLine = p.Top;
    }
    if (Job.bCounting) {
      // Every page counts; none is written (bPrintPage stays 0).
    } else if (Cfg.bRanging || Cfg.bPrint2nd) {
      if (Job.bPrintPage && Job.bStartPageIssued) EndPage();
      Job.bPrintPage = PageSelected(Job.PageNo_PS);
      if (Job.bPrintPage)
        StartPage();
      else if (!Cfg.bQuiet)
        Say("\rSkipping   Page %-5u ", Job.PageNo_PS);
    } else {
      if (Job.bStartPageIssued) EndPage();
      StartPage();
    }
  }
  Job.YLine = static_cast<int32_t>(Job.THeight) + SwapShift();
}
