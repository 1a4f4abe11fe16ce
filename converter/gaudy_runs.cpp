// A gaudy banner whose comment or file names hold characters beyond the
// document's set: such texts in runs of one font each (Times-Roman for the
// set, its copy, drawn regular fonts), a BOX in place of the prolog's whose
// lines may be such runs, a FitName that shortens a name in runs, and a
// Gaudy that hands BOX the comment's runs in place of the page's comment
// string. A page whose name fits the set passes it as a string, as before.
#include <cstring>
#include <string>

#include "texts.h"
#include "unicode.h"
#include "zebo.h"

namespace {

// BoxRuns runs a procedure on each string of the line bl with its font set:
// a string line in the box's font, a run array in its fonts at the box's
// size.
const char kBoxRuns[] = R"PS(/BoxRuns {
  /bp exch def
  bl type /stringtype eq
    { bfont setfont bl bp }
    { bl { dup type /stringtype eq { bp } { findfont bsize scalefont setfont } ifelse } forall }
    ifelse
} bind def
)PS";

// The prolog's BOX with each line measured and shown through BoxRuns.
std::string RunBox() {
  std::string prolog;
  for (const char* const* piece = Gaudy; *piece; ++piece) prolog += *piece;
  const size_t from = prolog.find("/BOX {\n");
  const char kEnd[] = "} bind def\n";
  std::string box = prolog.substr(from, prolog.find(kEnd, from) + strlen(kEnd) - from);
  const char* const kLines[][2] = {
      {"/blw bl stringwidth pop def", "/blw 0 { stringwidth pop add } BoxRuns def"},
      {"{ bl gsave 1 setgray show grestore bl false charpath 0 setgray stroke }",
       "{ gsave 1 setgray { show } BoxRuns grestore { false charpath } BoxRuns 0 setgray stroke }"},
      {"{ tgray setgray bl show }", "{ tgray setgray { show } BoxRuns }"},
  };
  for (const auto& line : kLines) box.replace(box.find(line[0]), strlen(line[0]), line[1]);
  return kBoxRuns + box;
}

// A name in runs loses its beginning behind "..." as a string does, one
// character at a time from the end back, each run at the name box's size
// (14 points, 280); the cut run keeps its font.
const char kRunFitName[] = R"PS(/FitString /FitName load def
/FitName {
  2 index type /arraytype ne { FitString } {
    gaudydict begin
    /room exch def /nf exch def /nm exch def
    /w 0 def
    nm { dup type /stringtype eq
      { stringwidth pop w add /w exch def } { findfont 280 scalefont setfont } ifelse } forall
    w room gt {
      nf setfont /w (...) stringwidth pop def
      /i nm length def
      {
        i 0 eq { exit } if
        nm i 2 sub get findfont 280 scalefont setfont
        /s nm i 1 sub get def
        /k s length def
        {
          k 0 eq { exit } if
          s k 1 sub 1 getinterval stringwidth pop w add
          dup room gt { pop exit } if
          /w exch def /k k 1 sub def
        } loop
        k 0 gt { exit } if
        /i i 2 sub def
      } loop
      [ /ZEBOTimes-Roman (...)
        i 0 gt { nm i 2 sub get s k s length k sub getinterval } if
        nm i nm length i sub getinterval aload pop ]
    } { nm } ifelse
    end
  } ifelse
} bind def
)PS";

const char kRunGaudy[] = R"PS(/GaudyBoxes /Gaudy load def
/Gaudy { 6 -1 roll pop GaudyRuns 6 1 roll GaudyBoxes } bind def
)PS";

}  // namespace

std::string GaudyName(const std::string& shown) {
  std::string runs = OwnTextRuns(kNameText, RawName());
  return runs.empty() ? "(" + shown + ")" : runs;
}

void WriteMixedGaudy(FILE* o) {
  const std::string comment = OwnTextRuns(kCommentText, RawWithId(Cfg.FileCommentRaw));
  const bool names = Glyphs.OwnPlaces[kNameText];
  if (comment.empty() && !names) return;
  if (!comment.empty()) fprintf(o, "/GaudyRuns %s def\n", comment.c_str());
  fputs(RunBox().c_str(), o);
  if (names) fputs(kRunFitName, o);
  if (!comment.empty()) fputs(kRunGaudy, o);
}
