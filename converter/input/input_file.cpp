// One input opened and checked: PostScript inputs copied unchanged or
// converted as asked, and the input refused when it cannot be read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// Reads one answer letter; the end of standard input counts as "skip".
int ReadAnswer() {
  fflush(Out.Display);
  int c = getchar();
  return c == EOF ? 'S' : c;
}

}  // namespace

void ReadFailed(const char* name, int err) {
  Say("%sCould not read %s: %s\n", Out.VerString, name, strerror(err));
  Job.bRunFailed = 1;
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

// Opens the input and decides whether it is to be converted: false when it
// cannot be opened, is the output, or was skipped or copied as PostScript.
bool OpenToConvert(const char* name) {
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
