// Page framing: each page and second column begins with DoPage, physical
// pages open with StartPage and close with EndPage; what they show goes to
// the page writer (Out.Pages).
#include <cstring>

#include "platform.h"
#include "zebo.h"

namespace {

// The gaudy banner draws its own frame round the text; without a banner on
// the page the box is drawn as usual.
bool BoxedByBanner() { return Job.bGaudyMode && Job.bBannerOn; }

// The box and the shaded bands of a column.
void ColumnDecorations() {
  if (Cfg.bBoxPage && !BoxedByBanner()) Out.Pages->Decoration(Decor::kBoxPage);
  if (Cfg.bShade) Out.Pages->Decoration(Decor::kShadePage);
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
  // Reverse order marks where the page begins before any of its output.
  if (Cfg.bPrintInv && Job.bMemSort)
    AddPage();
  else if (Cfg.bPrintInv && Cfg.bNewRev && ReverseCollects())
    AddPageOffset();
  // The box and the shaded bands start from THeight and BotLine, so on a
  // swapped landscape page these follow the moved text block.
  const PageFrame frame = {Job.XLine, Lay.YDecrement, static_cast<uint16_t>(Job.THeight + SwapShift()),
                           Job.BottomLine, Lay.Width, Lay.GWidth};
  PageWriter& w = *Out.Pages;
  w.BeginPage(frame);
  ColumnDecorations();
  if (Cfg.bBackText) w.Decoration(Decor::kWatermark);
  if (Job.bBannerOn) InsertBanner();
  if (!Lay.TMString.empty()) w.Decoration(Decor::kTag);
  w.Font(0);
  // A mail header block that runs over the page break stays bold.
  if (Cfg.bMailMode && Job.bMailBold) w.Font(1);
}

void EndPage() {
  // A failed write ends the run at the page where it happened.
  if (Out.Writer.Failed()) CheckOutput();
  Job.bStartPageIssued = 0;
  Out.Pages->EndPage();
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
      Out.Pages->BeginColumn(Job.XLine);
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
