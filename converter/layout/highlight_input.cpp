// The input lines the highlighter sees: each is taken from the line
// input's buffer, read ahead until it shows the line's end, before the
// line engine reads it.
#include "highlight.h"
#include "line_input.h"
#include "zebo.h"

namespace {

using lineinput::InBase;
using lineinput::InBuf;
using lineinput::InLen;
using lineinput::InPos;

// The bytes that end a line for the engine: line feed, form feed, carriage
// return (a carriage return and its line feed end one line).
inline bool EndsLine(unsigned char c) { return c == 10 || c == 12 || c == 13; }

// The first line, as far as a language is told from it.
constexpr size_t kFirstLine = 256;

}  // namespace

void BeginHighlight() {
  Hl.bOn = false;
  Hl.NextLine = 0;
  Hl.Used = 0;
  Hl.Line.clear();
  // Man page and mail modes keep their own fonts; the count of pages needs
  // no styles.
  if (!Cfg.bHighlight || Job.bCounting || Cfg.bManMode || Cfg.bMailMode) return;
  lineinput::Lookahead(kFirstLine);
  Hl.bOn = ChooseLanguage(Cfg.HighlightLang.c_str(), Job.FNameRaw.c_str(), InBuf + InPos,
                          InLen - InPos);
}

// The line is read from the input's buffer, which is read ahead until it
// shows the line's end. A line longer than the buffer is highlighted a
// buffer at a time, each as a line.
void HighlightInput() {
  size_t end = InPos;
  for (;;) {
    while (end < InLen && !EndsLine(InBuf[end])) ++end;
    const size_t seen = end - InPos;
    if (end < InLen || InLen - InPos >= lineinput::kInCap) break;
    lineinput::Lookahead(seen + 1);  // moves the text to the buffer's start
    end = InPos + seen;
    if (end == InLen) break;  // the input ends in this line
  }
  HighlightText(InBuf + InPos, end - InPos, Job.bUtf8File);
  Hl.Used = 0;
  // A carriage return's line feed is taken with it: the next line begins
  // after whichever the engine stops at.
  Hl.NextLine = InBase + end + (end < InLen);
}
