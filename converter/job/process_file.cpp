// Converting one input: the per-file reset, the page output target, the
// line engine, reverse order and the file's report.
#include <cstdio>

#include "platform.h"
#include "zebo.h"

namespace {

void ResetFileState() {
  Job.CurrentLineNumber = 0;
  Job.TotalFileBytes = 0;
  Job.MaxPageBytes = 0;
  Job.bMemSort = 0;
  Job.PagesPrinted = Job.PageNo_Doc = Job.PageNo_PS = 0;
  Job.bSkipToEnd = 0;
  Job.Column = 1;
  Job.XLine = Lay.Left;
  Job.PPtrM_curr = nullptr;
  Job.PPtrF_curr = nullptr;
  // A file that stopped at its last selected page can leave a line behind.
  ResetLine();
  Job.bWasteRest = 0;
  // A page break or form feed at the end of the last file is not this file's.
  Job.bFFJustSent = Job.bFullPageFF = 0;
  Job.Unprintable = 0;
  Job.ReadErr = 0;
  if (Cfg.bGaudy1) Job.bGaudyMode = Job.bBannerOn = 1;
}

// Under -dl an input is deleted only when it was printed whole: it read
// well to its end and no page of it was left out by a selection.
void DeleteWhenPrinted(const char* name) {
  if (Job.ReadErr)
    Say("%s not deleted: it could not be read to its end\n", name);
  else if (Cfg.bRanging || Cfg.bPrint2nd)
    Say("%s not deleted: only selected pages were printed\n", name);
  else
    RememberDeletion(name);
}

// The input as messages name it: the name given, or "stdin".
const char* Shown(const char* name) { return name ? name : Job.FNamePS.c_str(); }

const char* EncodingName(InputEncoding enc) {
  switch (enc) {
    case kUtf8:
      return "UTF-8";
    case kUtf16LE:
      return "UTF-16LE";
    case kUtf16BE:
      return "UTF-16BE";
    default:
      return "bytes";
  }
}

// The reverse-order method, the banner, the file's progress line and
// where its pages go.
void PrepareOutput(const char* name) {
  const bool collect = ReverseCollects();
  if (collect) GetSortMemory(Job.FndFile.fsize);
  if (Job.bBannerOn) MakeBanner();
  if (!Cfg.bQuiet) {
    SayInfo("Input filename %s %s ", ArrowR, Shown(name));
    if (Job.bEncodingDetected) SayInfo("(%s, detected) ", EncodingName(Job.Encoding));
    if (!collect)
      SayInfo("\n");
    else if (Job.bMemSort)
      SayInfo("%s Memory Sort\n", ArrowL);
    else if (Cfg.bNewRev)
      SayInfo("%s Fast File Sort\n", ArrowL);
    else
      SayInfo("%s Slow File Sort\n", ArrowL);
  }
  if (collect && !Job.bMemSort) OpenSortFile();
}

// What was read before an error is printed; the file's part of the
// document is ended as usual.
void CloseInput(const char* name) {
  if (Job.ReadErr) ReadFailed(Shown(name), Job.ReadErr);
  if (Cfg.bDeleteInput) NoteInputRead(Job.InputFP);
  if (Job.InputFP != stdin) fclose(Job.InputFP);
  Job.InputFP = nullptr;
}

// The collected pages go to the output last first, which then takes the
// page output again.
void FinishReversed() {
  if (!ReverseCollects()) return;
  if (Job.bMemSort)
    MemReverse();
  else
    ReversePages();
}

// The file's report, its deletion under -dl, and its closing line.
void ReportAndDelete(const char* name) {
  if (!Cfg.bQuiet) {
    if (Cfg.bPrint2nd || Cfg.bRanging)
      SayInfo("processed - %u pages printed.\n", Job.PagesPrinted);
    else
      SayInfo("Done!\n");
    if (Job.WrapCount)
      SayInfo("%u Line(s) wrapped that were >%u characters...\n", Job.WrapCount, Lay.MaxLineLength);
    else if (Job.TrunCount)
      SayInfo("%u Line(s) truncated after %u characters...\n", Job.TrunCount, Lay.MaxLineLength);
  }
  // A warning, which a log gets too.
  if (Job.Unprintable)
    Say("%lu UTF-8 character(s) not in the printer's character set, printed as \"?\"\n",
        static_cast<unsigned long>(Job.Unprintable));
  if (Cfg.bDeleteInput && name) DeleteWhenPrinted(name);
  if (Cfg.bQuiet)
    SayInfo("%s - %u pages\n", Shown(name), Job.PageNo_PS);
  else
    SayInfo("%s", SLine);
}

}  // namespace

void ProcessFile(const char* name) {
  if (!Out.bPrologDone)
    Out.Pages->BeginDocument(!Cfg.Title.empty() ? Cfg.Title.c_str() : name ? name : "stdin");
  ResetFileState();
  if (!OpenToConvert(name)) return;
  if (Cfg.bPageOfTotal && Job.bBannerOn) CountFilePages();
  PrepareOutput(name);
  DoPage();
  Job.TrunCount = Job.WrapCount = 0;
  ReadFile();
  CloseInput(name);
  if (Job.bStartPageIssued) EndPage();
  FinishReversed();
  Out.Pages->EndFile();
  CheckOutput();
  ReportAndDelete(name);
  if (Cfg.bGaudy1) Job.THeight = static_cast<uint16_t>(Lay.GHeight - Lay.BannerGap);
  if (Job.bMemSort) ReleaseSortState();
}
