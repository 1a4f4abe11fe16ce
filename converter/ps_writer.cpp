// The PostScript document behind the page writer's calls: the prolog's
// procedures do the drawing, so a page is its variables, StartPage, the
// decorations' procedure names, one "y (text)B" a line and EndPage. Page
// output goes through StringOut (PageBytes) so that reverse order can
// collect it; a page that takes the first slot of a sheet opens the
// sheet's page section.
#include <cstdio>
#include <cstring>

#include "decimal.h"
#include "platform.h"
#include "zebo.h"

namespace {

// Where the escaped text from `from` holds kMaxString characters, or its end:
// an escape is a backslash and either one character or three octal digits.
size_t PieceEnd(const char* text, size_t from, size_t len) {
  size_t i = from;
  for (size_t n = 0; n < kMaxString && i < len; ++n)
    i += text[i] != '\\' ? 1 : (text[i + 1] >= '0' && text[i + 1] <= '7') ? 4 : 2;
  return i;
}

// A line's baseline, text and end are composed where they go, in one piece.
static_assert(OutputWriter::kCapacity >= 16 + kMaxString + 3, "a whole line fits the buffer");

class PostScriptWriter final : public PageWriter {
 public:
  void BeginDocument(const char* title) override { DoProlog(title); }
  void EndDocument() override { DoTrailer(); }
  void BeginPage(const PageFrame& frame) override;
  void BeginColumn(uint16_t left) override;
  void EndPage() override;
  void EndFile() override { EndFileSheets(); }
  void Line(int32_t y, const char* text, size_t len) override;
  void ShowOn(const char* text, size_t len, bool overstrike) override;
  void Font(unsigned slot) override;
  void Decoration(Decor what, int32_t a, int32_t b) override;
};

// Where the page begins: its sheet's section, or under reverse order,
// where the sheets are known only when the pages are written back, the
// slow method's marker, which carries the page number for the write-out
// before the count it seeks by.
void PageSection(char* buf) {
  if (Cfg.bPrintInv) {
    if (Job.bMemSort || Cfg.bNewRev) return;
    snprintf(buf, 1024, "%s %u %u\n", "--SP", Job.PageNo_PS, Job.PagesPrinted);
    StringOut(buf);
    return;
  }
  size_t n = SheetComment(Job.PageNo_PS, buf, 1024);
  if (n) StringOutN(buf, n);
}

// The printer's paper handling for the page: manual feed, the tray.
void PaperHandling(char* buf) {
  if (Cfg.bManualFeed || (Cfg.bManualFeedPage1 && Job.PageNo_PS == 1)) StringOut("MB\n");
  if (!Cfg.bTray) return;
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

void PostScriptWriter::BeginPage(const PageFrame& f) {
  char* buf = Out.MiscBuf;
  PageSection(buf);
  if (Cfg.bPSTiming) {
    // The name may be long; the call is written in pieces.
    snprintf(buf, 1024, "(Start Page %u of ", Job.PageNo_PS);
    StringOut(buf);
    StringOut(Job.FNamePS);
    StringOut(") prtime\n");
  }
  PaperHandling(buf);
  snprintf(buf, 1024,
           "/LeftMarg %u def\n/YDec %ld def\n/THeight %u def\n/BotLine %u def\n/TWidth %u def\n"
           "/PWidth %u def\n",
           f.Left, static_cast<long>(f.YDecrement), f.THeight, f.BottomLine, f.Width, f.GWidth);
  StringOut(buf);
  StringOut("StartPage\n");
}

void PostScriptWriter::BeginColumn(uint16_t left) {
  char* buf = Out.MiscBuf;
  snprintf(buf, 1024, "/LeftMarg %d def\n", left);
  StringOut(buf);
}

void PostScriptWriter::EndPage() {
  StringOut("EndPage\n");
  if (Cfg.bManualFeed || (Cfg.bManualFeedPage1 && Job.PageNo_PS == 2)) StringOut("ME\n");
  if (Cfg.bPrintInv && !Job.bMemSort && !Cfg.bNewRev) StringOut("--EP\n");
  if (!Cfg.bPrintInv) SheetPageEnds();
}

// "y (text)B": a text longer than a string can hold goes on in further
// strings, each shown from where the one before it ended.
void PostScriptWriter::Line(int32_t y, const char* text, size_t len) {
  const size_t hl = BaselineLength(y);
  if (len <= kMaxString) {
    char* at = PageBytes(hl + len + 3);
    FormatBaseline(y, at, hl);
    memcpy(at + hl, text, len);
    memcpy(at + hl + len, Lay.LineStr, 3);
    return;
  }
  char head[16];
  StringOutN(head, FormatBaseline(y, head, hl));
  size_t end = PieceEnd(text, 0, len);
  StringOutN(text, end);
  StringOutN(Lay.LineStr, 3);
  ShowOn(text + end, len - end, Cfg.bManMode);
}

void PostScriptWriter::ShowOn(const char* text, size_t len, bool overstrike) {
  for (size_t end = 0; end < len;) {
    size_t from = end;
    end = PieceEnd(text, from, len);
    StringOutN("(", 1);
    StringOutN(text + from, end - from);
    if (overstrike)
      StringOutN(")WS\n", 4);
    else
      StringOutN(")S\n", 3);
  }
}

void PostScriptWriter::Font(unsigned slot) {
  char buf[16];
  size_t n = decimal::Digits(slot);
  decimal::Write(slot, n, buf);
  memcpy(buf + n, " F\n", 3);
  StringOutN(buf, n + 3);
}

void PostScriptWriter::Decoration(Decor what, int32_t a, int32_t b) {
  switch (what) {
    case Decor::kBoxPage:
      StringOut("BoxPage\n");
      break;
    case Decor::kShadePage:
      StringOut("ShadePage\n");
      break;
    case Decor::kWatermark:
      StringOut("WM\n");
      break;
    case Decor::kTag:
      StringOut("TM\n");
      break;
    case Decor::kGaudyBanner: {
      // The banner's first operands are made once a file (MakeBanner).
      char tail[48];
      snprintf(tail, sizeof tail, "%u) %s %ld Gaudy\n", static_cast<unsigned>(a), Job.SwapText,
               static_cast<long>(b));
      StringOut(Job.Banner.c_str());
      StringOut(tail);
      break;
    }
  }
}

}  // namespace

PageWriter* PostScriptPages() {
  static PostScriptWriter writer;
  return &writer;
}
