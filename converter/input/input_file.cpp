// Converting one input: the per-file reset, PostScript inputs, the page
// output target, the line engine, reverse order and the file's report.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pdf_writer.h"
#include "platform.h"
#include "unicode.h"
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

// Reads one answer letter; the end of standard input counts as "skip".
int ReadAnswer() {
  fflush(Out.Display);
  int c = getchar();
  return c == EOF ? 'S' : c;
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

}  // namespace

void ReadFailed(const char* name, int err) {
  Say("%sCould not read %s: %s\n", Out.VerString, name, strerror(err));
  Job.bRunFailed = 1;
}

int CopyStream(FILE* in, char* last) {
  size_t n;
  *last = '\n';
  do {
    n = fread(Out.StreamBuf, 1, 4096, in);
    Out.Writer.Write(Out.StreamBuf, n);
    if (n) *last = Out.StreamBuf[n - 1];
  } while (n == 4096);
  int err = ferror(in) ? (errno ? errno : EIO) : 0;
  fclose(in);
  return err;
}

// The copy is a page section of its own, nested as a document: tools that
// read the page structure skip its comments, and its last line ends before
// the comment that follows it. A read error is kept in ReadErr for
// CheckFile to report.
void StreamFile(FILE* fp, const char* name) {
  if (Out.Pages == PdfPages()) {  // a PDF cannot hold PostScript as it is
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

bool IsPostScriptHead(const char* head, size_t n) {
  size_t len = 0;
  while (len < n && head[len]) ++len;
  const char* pct = static_cast<const char*>(memchr(head, '%', len));
  return pct && pct + 1 < head + len && pct[1] == '!';
}

uint16_t CheckFile(FILE* fp, const char* name) {
  char head[4];
  size_t n = fread(head, 1, 4, fp);
  if (ferror(fp)) {
    ReadFailed(name, errno ? errno : EIO);
    fclose(fp);
    return 0;
  }
  rewind(fp);
  if (!IsPostScriptHead(head, n)) return 1;
  // A notice only, unless the question follows.
  if (Cfg.DefAction)
    SayInfo("\aFile '%s' is already PostScript.\n", name);
  else
    Say("\aFile '%s' is already PostScript.\n", name);
  for (;;) {
    int answer = Cfg.DefAction;
    if (!answer) {
      Say("(S)kip, (O)utput unchanged, or (P)rocess? (S, O or P): ");
      answer = ReadAnswer();
    }
    switch (answer) {
      case 'S':
      case 's':
        SayInfo("Skipping...\n");
        fclose(fp);
        return 0;
      case 'O':
      case 'o':
        SayInfo("Output unchanged...");
        StreamFile(fp, name);
        if (Job.ReadErr)
          ReadFailed(name, Job.ReadErr);
        else
          SayInfo("Done.\n");
        return 0;
      case 'P':
      case 'p':
        SayInfo("Processing...\n");
        return 1;
      default:
        break;
    }
  }
}

namespace {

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

// Opens the input and decides whether it is to be converted: false when it
// cannot be opened, is the output, or was skipped or copied as PostScript.
bool OpenInput(const char* name) {
  if (!name) {
    Job.FNamePS = "stdin";
    Job.FNameRaw = "stdin";
    if (Out.bStdinClosed) {
      ReadFailed("stdin", EBADF);
      return false;
    }
    if (!IdentifyInput(stdin, "stdin")) return false;
    TakeEncoding(true);
    Job.InputFP = StdinForReading();
    return true;
  }
  Job.FNamePS = name;
  Job.FNameRaw = name;
  // The banner shows a UTF-8 name with the document's own characters.
  if (Utf8Name(name)) Utf8DecodeText(Job.FNamePS);
  ConvertText(Job.FNamePS);
  bool irregular = false;
  Job.InputFP = OpenRegular(name, &irregular);
  if (!Job.InputFP) {
    Say("%sCannot open %s for input: %s\n", Out.VerString, name,
        irregular ? "not a regular file" : strerror(errno));
    Job.bRunFailed = 1;
    return false;
  }
  if (!IdentifyInput(Job.InputFP, name)) {
    fclose(Job.InputFP);
    Job.InputFP = nullptr;
    return false;
  }
  TakeEncoding(false);
  if (!CheckFile(Job.InputFP, name)) {
    Job.InputFP = nullptr;  // closed by CheckFile
    if (!Cfg.bQuiet) SayInfo("%s", SLine);
    return false;
  }
  return true;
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
  if (!OpenInput(name)) return;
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
