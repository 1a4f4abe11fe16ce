// Line decorations applied to a collected line before it is escaped: the
// bold mail header lines and the line number field.
#include <cstring>

#include "decimal.h"
#include "zebo.h"

namespace {

// A field name is one or more words joined by "-", each a capital letter
// and small letters; a header line has one followed by ": ".
bool BeginsWithFieldName(const char* text) {
  const char* p = text;
  for (;;) {
    if (*p < 'A' || *p > 'Z') return false;
    ++p;
    while (*p >= 'a' && *p <= 'z') ++p;
    if (*p != '-') break;
    ++p;
  }
  return p[0] == ':' && p[1] == ' ';
}

}  // namespace

void CheckMailHeader(uint16_t bwrap) {
  const char* text = Out.TextBuf;
  bool header;
  if (Job.LineNoOnPage <= 1 && Job.PageNo_Doc <= 1) {
    header = true;  // the envelope line
  } else {
    header = Job.bMailBoldNextLine || BeginsWithFieldName(text);
    Job.bMailBoldNextLine = 0;
    if (header) {
      size_t n = static_cast<size_t>(Out.TextPtr - Out.TextBuf);  // NUL bytes included
      if ((n > 0 && text[n - 1] == ',') || strncmp(text, "Received: ", 10) == 0)
        Job.bMailBoldNextLine = 1;
    }
  }
  if (header) {
    if (!Job.bMailBold) {
      Out.Pages->Font(1);
      Job.bMailBold = 1;
    }
    if (bwrap) Job.bMailBoldNextLine = 1;
  } else if (Job.bMailBold) {
    Out.Pages->Font(0);
    Job.bMailBold = 0;
  }
}

void InsertLineNumbers() {
  // The option allows at most 6 digits and a 32-bit number has at most 10,
  // so the field and its blank fit; the line engine keeps that much room.
  char field[16];
  size_t flen;
  if (Job.bWrapping) {
    if (Job.bCounting) return;
    flen = Job.LineNumberWidth + 1u;
    memset(field, ' ', flen);
  } else {
    Job.CurrentLineNumber++;
    uint32_t v = static_cast<uint32_t>(Job.CurrentLineNumber);
    size_t n = decimal::Digits(v);
    if (n > Job.LineNumberWidth) Job.LineNumberWidth = static_cast<uint16_t>(n);
    if (Job.bCounting) return;  // the count of pages needs the width, not the text
    size_t pad = Job.LineNumberWidth - n;
    memset(field, '0', pad);
    decimal::Write(v, n, field + pad);
    flen = pad + n;
    field[flen++] = ' ';
  }
  size_t len = static_cast<size_t>(Out.TextPtr - Out.TextBuf);
  memmove(Out.TextBuf + flen, Out.TextBuf, len + 1);
  memcpy(Out.TextBuf, field, flen);
  Out.TextPtr += flen;
}
