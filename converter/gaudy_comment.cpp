// A gaudy banner whose comment holds characters beyond the document's set:
// the comment in runs of one font each (Times-Roman for the set, its copy,
// drawn regular fonts), a BOX in place of the prolog's whose lines may be
// such runs, and a Gaudy that hands BOX the runs in place of the page's
// comment string. The pages stay as they are.
#include <string>

#include "unicode.h"
#include "zebo.h"

namespace {

// BoxRuns runs a procedure on each string of the line bl with its font set:
// a string line in the box's font, a run array in its fonts at the box's
// size. BOX is the prolog's but for that.
const char kRunBox[] = R"PS(/BoxRuns {
  /bp exch def
  bl type /stringtype eq
    { bfont setfont bl bp }
    { bl { dup type /stringtype eq { bp } { findfont bsize scalefont setfont } ifelse } forall }
    ifelse
} bind def
/BOX {
  gaudydict begin
  /bh exch def /bw exch def /by exch def /bx exch def
  /tgray exch def /bgray exch def /bfont exch def
  /bsize exch 20 mul def /blines exch def
  newpath bx by moveto bw 0 rlineto 0 bh neg rlineto bw neg 0 rlineto closepath
  gsave bgray setgray fill grestore
  0 setgray 4 setlinewidth stroke
  bfont setfont
  /base by bh blines length bsize mul sub 2 div sub bsize .85 mul sub def
  blines {
    /bl exch def
    /blw 0 { stringwidth pop add } BoxRuns def
    gsave
    bx bw 2 div add base translate
    blw bw 80 sub gt { bw 80 sub blw div dup scale } if
    blw 2 div neg 0 moveto
    tgray 1 eq
      { gsave 1 setgray { show } BoxRuns grestore { false charpath } BoxRuns 0 setgray stroke }
      { tgray setgray { show } BoxRuns } ifelse
    grestore
    /base base bsize sub def
  } forall
  0 setgray
  end
} bind def
/GaudyBoxes /Gaudy load def
/Gaudy { 6 -1 roll pop GaudyRuns 6 1 roll GaudyBoxes } bind def
)PS";

}  // namespace

std::string RawComment() {
  std::string raw = Cfg.FileCommentRaw;
  CopyID(raw, kIdRaw);
  return raw;
}

bool WriteMixedComment(FILE* o) {
  const std::string runs = OwnTextRuns(kCommentText, RawComment());
  if (runs.empty()) return false;
  fprintf(o, "/GaudyRuns %s def\n", runs.c_str());
  fputs(kRunBox, o);
  return true;
}
