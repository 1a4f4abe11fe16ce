// A gaudy banner whose comment or file names hold characters beyond the
// document's set: such texts in runs of one font each (Times-Roman for the
// set, its copy, drawn regular fonts), a BOX in place of the prolog's whose
// lines may be such runs, a FitName that shortens a name in runs, and a
// Gaudy that hands BOX the comment's runs in place of the page's comment
// string. A page whose name fits the set passes it as a string, as before.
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
)PS";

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

std::string RawComment() {
  std::string raw = Cfg.FileCommentRaw;
  CopyID(raw, kIdRaw);
  return raw;
}

std::string RawAltName() {
  std::string raw = Cfg.AltFileNameRaw;
  CopyID(raw, kIdRaw);
  return raw;
}

std::string GaudyName(const std::string& shown) {
  std::string runs = OwnTextRuns(kNameText, Cfg.bFNSpecified ? RawAltName() : Job.FNameRaw);
  return runs.empty() ? "(" + shown + ")" : runs;
}

void WriteMixedGaudy(FILE* o) {
  const std::string comment = OwnTextRuns(kCommentText, RawComment());
  const bool names = Glyphs.OwnPlaces[kNameText];
  if (comment.empty() && !names) return;
  if (!comment.empty()) fprintf(o, "/GaudyRuns %s def\n", comment.c_str());
  fputs(kRunBox, o);
  if (names) fputs(kRunFitName, o);
  if (!comment.empty()) fputs(kRunGaudy, o);
}
