// Converting one input: the per-file reset, PostScript inputs, the page
// output target, the line engine, reverse order and the file's report.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform.h"
#include "zebo.h"

namespace {

// Clears the counters, flags and line position in Job that one input leaves behind, so ProcessFile
// must call it before it opens or measures the next one.
void ResetFileState() {
  Job.CurrentLineNumber = 0;
  Job.TotalFileBytes = 0;
  Job.MaxPageBytes = 0;
  Job.bMemSort = 0;
  Job.PagesPrinted = Job.PageNo_Doc = Job.PageNo_PS = 0;
  Job.bSkipToEnd = 0;
  Job.Column = 1;
  Job.XLine = Cfg.PInfo.Left;
  Job.PPtrM_curr = nullptr;
  Job.PPtrF_curr = nullptr;
  // A file that stopped at its last selected page can leave a line behind.
  ResetLine();
  Job.bWasteRest = 0;
  Job.Unprintable = 0;
  if (Cfg.bGaudy1) Cfg.bGaudyMode = Cfg.bBannerOn = 1;
}

// Reads one answer letter; the end of standard input counts as "skip".
int ReadAnswer() {
  fflush(Out.Display);
  int c = getchar();
  return c == EOF ? 'S' : c;
}

}  // namespace

// Copies the rest of fp to the output in blocks of 4096 and closes it, so the caller must not use
// fp again. A short block ends the loop: for 8192 bytes the third read gives 0 and writes nothing.
void StreamFile(FILE* fp) {
  size_t n;
  do {
    n = fread(Out.StreamBuf, 1, 4096, fp);
    fwrite(Out.StreamBuf, 1, n, Out.OutputFP);
  } while (n == 4096);
  fclose(fp);
}

// Returns 1 with fp open at its start when the file is to be converted, or 0 with fp closed when
// it was skipped or copied through.
uint16_t CheckFile(FILE* fp, const char* name) {
  char head[4];
  size_t n = fread(head, 1, 4, fp);
  rewind(fp);
  // Only the bytes before a zero byte are searched, and only the first percent sign counts: "ab%!"
  // is taken as PostScript, "abc%" and "%a%!" are not. An empty file gives length 0 and is
  // converted.
  size_t len = 0;
  while (len < n && head[len]) ++len;
  const char* pct = static_cast<const char*>(memchr(head, '%', len));
  if (!pct || pct + 1 >= head + len || pct[1] != '!') return 1;
  Say("\aFile '%s' is already PostScript.\n", name);
  for (;;) {
    // A preset action answers without a prompt; with none set, an unknown letter, or the newline
    // after it, asks again.
    int answer = Cfg.DefAction;
    if (!answer) {
      Say("(S)kip, (O)utput unchanged, or (P)rocess? (S, O or P): ");
      answer = ReadAnswer();
    }
    switch (answer) {
      case 'S':
      case 's':
        Say("Skipping...\n");
        fclose(fp);
        return 0;
      case 'O':
      case 'o':
        Say("Output unchanged...");
        StreamFile(fp);
        Say("Done.\n");
        return 0;
      case 'P':
      case 'p':
        Say("Processing...\n");
        return 1;
      default:
        break;
    }
  }
}

void ProcessFile(const char* name) {
  if (!Out.bPrologDone) DoProlog();
  ResetFileState();
  if (name) {
    size_t len = strlen(name);
    if (len >= sizeof Job.FndFile.fname) {
      Say("%sCannot open %s for input\n", Out.VerString, name);
      return;
    }
    memcpy(Job.FNamePS, name, len + 1);
    if (Cfg.bUtf8Input) {
      // The banner shows a UTF-8 name with the document's own characters.
      std::string shown = name;
      Utf8DecodeText(shown);
      // Decoding never lengthens the name, since each sequence of two to four bytes becomes one
      // byte and a bad byte stays one. The file itself is still opened by the undecoded name.
      memcpy(Job.FNamePS, shown.c_str(), shown.size() + 1);
    }
    ConvertChar(Job.FNamePS);
    Job.InputFP = fopen(name, "rb");
    if (!Job.InputFP) {
      Say("%sCannot open %s for input\n", Out.VerString, name);
      return;
    }
    if (!CheckFile(Job.InputFP, name)) {
      Job.InputFP = nullptr;  // closed by CheckFile
      if (!Cfg.bQuiet) Say("%s", SLine);
      return;
    }
  } else {
    Job.InputFP = stdin;
    strcpy(Job.FNamePS, "stdin");
  }
  if (Cfg.bPrintInv) GetSortMemory(Job.FndFile.fsize);
  if (Cfg.bBannerOn) MakeBanner();
  if (!Cfg.bQuiet) {
    Say("Input filename %s %s ", ArrowR, name ? name : Job.FNamePS);
    if (!Cfg.bPrintInv)
      Say("\n");
    else if (Job.bMemSort)
      Say("%s Memory Sort\n", ArrowL);
    else if (Cfg.bNewRev)
      Say("%s Fast File Sort\n", ArrowL);
    else
      Say("%s Slow File Sort\n", ArrowL);
  }
  if (Cfg.bPrintInv && !Job.bMemSort)
    OpenSortFile();
  else
    Out.FileOut = Out.OutputFP;
  DoPage();
  Job.TrunCount = Job.WrapCount = 0;
  ReadFile();
  if (Job.InputFP != stdin) fclose(Job.InputFP);
  Job.InputFP = nullptr;
  // The last page must be closed before the reversal below, which works on finished pages.
  if (Job.bStartPageIssued) EndPage();
  if (Cfg.bPrintInv) {
    if (Job.bMemSort)
      MemReverse();
    else
      ReversePages();
  }
  // Written after the reversal, so it follows the file's pages in either order.
  StringOut("EndDoc\n");
  CheckOutput();
  if (!Cfg.bQuiet) {
    if (Cfg.bPrint2nd || Cfg.bRanging)
      Say("processed - %u pages printed.\n", Job.PagesPrinted);
    else
      Say("Done!\n");
    if (Job.WrapCount)
      Say("%u Line(s) wrapped that were >%u characters...\n", Job.WrapCount, Cfg.MaxLineLength);
    else if (Job.TrunCount)
      Say("%u Line(s) truncated after %u characters...\n", Job.TrunCount, Cfg.MaxLineLength);
    if (Job.Unprintable)
      Say("%lu UTF-8 character(s) not in the printer's character set, printed as \"?\"\n",
          static_cast<unsigned long>(Job.Unprintable));
  }
  // Standard input has no name, so there is nothing to delete.
  if (Cfg.bDeleteInput && name) {
    if (remove(name) != 0)
      Say("Could not delete %s\n", name);
    else
      Say("%s deleted\n", name);
  }
  if (Cfg.bQuiet)
    Say("%s - %u pages\n", name ? name : Job.FNamePS, Job.PageNo_PS);
  else
    Say("%s", SLine);
  if (Cfg.bGaudy1) Geo.THeight = static_cast<uint16_t>(Geo.GHeight - Geo.BannerGap);
  // The memory sort is released last, once MemReverse and the report have used its state.
  if (Job.bMemSort) ReleaseSortState();
}
