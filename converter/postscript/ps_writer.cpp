// The PostScript document behind the page writer's calls: the prolog's
// procedures do the drawing, so a page is its variables, StartPage, the
// decorations' procedure names, one "y (text)B" a line and EndPage. Page
// output goes through StringOut (PageBytes) so that reverse order can
// collect it; a page that takes the first slot of a sheet opens the
// sheet's page section.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "decimal.h"
#include "platform.h"
#include "zebo.h"

namespace {

inline uint32_t Magnitude(int32_t y) {
  return y < 0 ? 0u - static_cast<uint32_t>(y) : static_cast<uint32_t>(y);
}

}  // namespace

// "%ld (" without going through printf: this runs once per line. Its
// length is known before it is written.
size_t BaselineLength(int32_t y) { return (y < 0) + decimal::Digits(Magnitude(y)) + 2; }

size_t FormatBaseline(int32_t y, char* buf, size_t len) {
  if (y < 0) buf[0] = '-';
  decimal::Write(Magnitude(y), len - 2 - (y < 0), buf + (y < 0));
  buf[len - 2] = ' ';
  buf[len - 1] = '(';
  return len;
}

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

// The baselines of a page come back on every page: each is formatted
// once, and kept by its value (251 is prime, so no line pitch below it
// puts two lines of one page on one entry).
class BaselineCache {
 public:
  // "y (" of y, kLength bytes long and valid for Length(y) of them.
  const char* Head(int32_t y, size_t* len) {
    Entry& e = entries_[static_cast<uint32_t>(y) % 251u];
    if (!e.len || e.y != y) {
      e.y = y;
      e.len = static_cast<uint8_t>(BaselineLength(y));
      FormatBaseline(y, e.text, e.len);
    }
    *len = e.len;
    return e.text;
  }

 private:
  struct Entry {
    int32_t y;
    uint8_t len;  // 0: empty
    char text[16];
  };
  Entry entries_[251] = {};
};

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
  void TextLine(int32_t y, const char* text, size_t len, bool plain) override;
  void Font(unsigned slot) override;
  void RunLine(int32_t y, const FontRun* runs, size_t n, unsigned base) override {
    const RightEnd end = right_;
    right_ = RightEnd();
    WriteRunLine(*this, y, runs, n, base, end.right >= 0 ? &end : nullptr);
  }
  void EndNextLineAt(size_t lead, int32_t right) override { right_ = {lead, right}; }
  void Decoration(Decor what, int32_t a, int32_t b) override;
  void Colour(uint32_t rgb) override;

 private:
  BaselineCache baselines_;
  RightEnd right_;  // the next line's, when it is set flush right
  std::string escaped_;  // a line escaped apart from the output (rare)
  // The colours of -hc as the document sets them, each formatted once: a
  // theme has a few dozen.
  std::vector<std::pair<uint32_t, std::string>> colours_;
};

// Where the page begins: its sheet's section, or under reverse order,
// where the sheets are known only when the pages are written back, the
// slow method's marker, which carries the page number for the write-out
// before the count it seeks by.
void PageSection(char* buf) {
  if (Cfg.bPrintInv) {
    if (Job.bMemSort || Cfg.bNewRev) return;
    decimal::Text t(buf);
    t << "--SP " << Job.PageNo_PS << " " << Job.PagesPrinted << "\n";
    StringOutN(buf, t.Length());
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
    StringOutN(Job.FNamePS.data(), Job.FNamePS.size());
    StringOut(") prtime\n");
  }
  PaperHandling(buf);
  // As "/LeftMarg %u def\n/YDec %ld def\n ... /PWidth %u def\n" gives it.
  decimal::Text t(buf);
  t << "/LeftMarg " << uint32_t{f.Left} << " def\n/YDec " << f.YDecrement << " def\n/THeight "
    << uint32_t{f.THeight} << " def\n/BotLine " << uint32_t{f.BottomLine} << " def\n/TWidth "
    << uint32_t{f.Width} << " def\n/PWidth " << uint32_t{f.GWidth} << " def\n";
  StringOutN(buf, t.Length());
  StringOutN("StartPage\n", 10);
}

void PostScriptWriter::BeginColumn(uint16_t left) {
  char* buf = Out.MiscBuf;
  decimal::Text t(buf);
  t << "/LeftMarg " << uint32_t{left} << " def\n";
  StringOutN(buf, t.Length());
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
  size_t hl;
  const char* head = baselines_.Head(y, &hl);
  if (len <= kMaxString) {
    char* at = PageBytes(hl + len + 3);
    // The whole entry where the line is that long: the text overwrites
    // what is past hl.
    if (hl + len + 3 >= 16)
      memcpy(at, head, 16);
    else
      memcpy(at, head, hl);
    memcpy(at + hl, text, len);
    memcpy(at + hl + len, Lay.LineStr, 3);
    return;
  }
  StringOutN(head, hl);
  size_t end = PieceEnd(text, 0, len);
  StringOutN(text, end);
  StringOutN(Lay.LineStr, 3);
  ShowOn(text + end, len - end, Cfg.bManMode);
}

// Escaped straight into the output, in the room the escaped line can take
// at most: the line is copied once. A line longer than a string, or one
// the room cannot take, is escaped apart first.
void PostScriptWriter::TextLine(int32_t y, const char* text, size_t len, bool plain) {
  if (plain) {
    Line(y, text, len);
    return;
  }
  size_t hl;
  const char* head = baselines_.Head(y, &hl);
  char* at = len <= kMaxString ? PageRoom(16 + 4 * len + 16) : nullptr;
  if (!at) {
    escaped_.resize(4 * len + 16);
    escaped_.resize(EscapeInto(text, len, &escaped_[0]));
    Line(y, escaped_.data(), escaped_.size());
    return;
  }
  memcpy(at, head, 16);
  size_t n = hl + EscapeInto(text, len, at + hl);
  memcpy(at + n, Lay.LineStr, 3);
  PageDone(n + 3);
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

// "r g b setrgbcolor", each part to the thousandth.
void PostScriptWriter::Colour(uint32_t rgb) {
  for (const auto& c : colours_)
    if (c.first == rgb) return StringOutN(c.second.data(), c.second.size());
  char buf[48];
  int n = snprintf(buf, sizeof buf, "%.3g %.3g %.3g setrgbcolor\n", (rgb >> 16 & 0xFF) / 255.0,
                   (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  colours_.emplace_back(rgb, std::string(buf, static_cast<size_t>(n)));
  StringOutN(buf, static_cast<size_t>(n));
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
    case Decor::kWrapMark: {
      char mark[20];
      decimal::Text t(mark);
      t << a << " WR\n";
      StringOutN(mark, t.Length());
      break;
    }
    case Decor::kGaudyBanner: {
      // The banner's first operands are made once a file (MakeBanner).
      char tail[48];
      decimal::Text t(tail);
      t << static_cast<uint32_t>(a);
      if (Cfg.bPageOfTotal) t << " of " << Job.FilePages;  // -pn
      t << ") ";
      t.Add(Job.SwapText, strlen(Job.SwapText)) << " " << b << " Gaudy\n";
      StringOutN(Job.Banner.data(), Job.Banner.size());
      StringOutN(tail, t.Length());
      break;
    }
  }
}

}  // namespace

PageWriter* PostScriptPages() {
  static PostScriptWriter writer;
  return &writer;
}
