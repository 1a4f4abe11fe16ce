// A gaudy banner whose comment or file names hold characters beyond the
// document's set: such texts in runs of one font each (Times-Roman for the
// set, its copy, drawn regular fonts). The prolog's BOX and FitName take
// runs as they take strings; the comment's runs go into the setup, with a
// Gaudy that hands them to BOX in place of the page's comment string. A
// page whose name fits the set passes it as a string, as before.
#include <string>

#include "texts.h"
#include "unicode.h"
#include "zebo.h"

std::string GaudyName(const std::string& shown) {
  std::string runs = OwnTextRuns(kNameText, RawName());
  return runs.empty() ? "(" + shown + ")" : runs;
}

void WriteMixedGaudy(OutputWriter& o) {
  const std::string comment = OwnTextRuns(kCommentText, RawWithId(Cfg.FileCommentRaw));
  if (comment.empty()) return;
  o.Printf("/GaudyRuns %s def\n", comment.c_str());
  o.Write(GaudyCommentRuns);
}
