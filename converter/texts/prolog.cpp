// The procedure set that every document carries. The generator draws
// nothing itself: pages, lines, banners and decorations are calls of these
// procedures. Coordinates are in 1/20 point once StartPage has scaled the
// page. Everything here is PostScript Level 1; the one Level 2 name used,
// ISOLatin1Encoding, is looked up with `where` and defined when missing.

#include "texts.h"

// Loaded ahead of the prolog when timing is asked for; it lives in the
// current dictionary (userdict), so prtime is there before $ZEBO exists.
const char* const PSTiming[] = {
R"PS(% prtime: (label) prtime -- prints the label and the user time since the
% previous call, then starts a new interval.
/prtime {
  print ( : ) print
  usertime dup ZEBOTime sub 1000 div 20 string cvs print
  ( sec elapsed\n) print flush
  userdict exch /ZEBOTime exch put
} bind def
userdict /ZEBOTime usertime put
(Start of ZEBO job.  Start Prolog : 0\n) print flush
)PS",
    nullptr};

// Pieces run in order and end at nullptr. On a 4-up sheet the moves add up: UpStart sets the upper
// left slot, then come right by PW/2, left and down by half, and right again, so a page must leave
// the origin as it found it. In WS, kshow hands over both neighbouring codes. With 120-unit cells,
// "a", backspace, "a" goes to 120, then 240 because the backspace advances too, back 240 to 0,
// right 10, and ends at 120. WS needs at least one character, and strikedict's six entries are all
// taken.
const char* const Prolog[] = {
R"PS(/$ZEBO 200 dict def
/StartZEBODoc { $ZEBO begin } bind def
$ZEBO begin

% Document framing.
/EndZEBODoc { FP end } bind def
/OSP false def
% Prints what is left of the current sheet: a partly filled 2-up or 4-up
% sheet, then, when OSP is set, an empty back side. The converter counts
% the duplex sides and sets OSP in the back side's own page section, so no
% page depends on the pages printed before it.
/FP {
  CurPg 1 gt {
    svpg restore showpage
    /CurPg 1 def
  } if
  OSP { showpage /OSP false def } if
} bind def
/EndDoc { Flush { FP } if } bind def

% Text output: y (text) B
/S /show load def
/M { exch LeftMarg exch moveto } bind def
/B { M show } bind def
% Man page overstrike: y (text) W. A backspace steps back one cell, so the
% character after it prints over the one before it. A character struck over
% itself is struck a twelfth of a cell to the right, so that it prints bold,
% and the point comes back, so later characters keep their cells; an
% underscore struck over a letter underlines it.
/strikedict 6 dict def
strikedict begin
% c after -- the character c has been shown: a backspace steps back.
/after {
  off neg 0 rmoveto /off 0 def
  dup 8 eq { pop bs -2 mul 0 rmoveto /back true def } { /prev exch def /back false def } ifelse
} bind def
% c before -- the character c is about to be shown: struck over itself,
% it moves right.
/before {
  back { prev eq { bs 12 div dup 0 rmoveto /off exch def } if } { pop } ifelse
} bind def
end
/W {
  M strikedict begin
  /bs (\b) stringwidth pop def /prev -1 def /back false def /off 0 def
  end WS
} bind def
% (text) WS -- man page text from the current point, after the text of the
% same line before it.
/WS {
  strikedict begin
  back { false } { dup (\b) search { pop pop pop false } { pop true } ifelse } ifelse
    { dup show }
    { dup 0 get before dup { exch after before } exch kshow } ifelse
  dup length 1 sub get after
  end
} bind def
/F { $fd exch get setfont } bind def
% encoding [unicode ...] GlyphUnicodes dict -- the GlyphNames2Unicode entry
% of a font's FontInfo: each glyph name of the encoding with the Unicode
% value of its code. PDF writers read it to give the text back; printers
% ignore it.
/GlyphUnicodes {
  256 dict begin
  0 1 255 {
    2 index 1 index get
    dup /.notdef eq { pop pop } { exch 2 index exch get def } ifelse
  } for
  pop pop currentdict end
} bind def
% slot size /FontName ... n SetUpFonts
/SetUpFonts {
  dup array /$fd exch def
  { findfont exch scalefont $fd 3 1 roll put } repeat
} bind def

% Page framing. A sheet is saved at its first slot and printed after its
% last; the slots between move the origin.
/StartPage {
  CurPg 1 eq {
    /svpg save def
    0.05 0.05 scale
    LandMode { Landscape } if
    PgsUp 1 ne { UpStart } if
  } {
    PgsUp 2 eq {
      LandMode { 0 PW 2 div neg translate } { PH 2 div 0 translate } ifelse
    } {
      CurPg 3 eq
        { PW 2 div neg PH 2 div neg translate }
        { PW 2 div 0 translate } ifelse
    } ifelse
  } ifelse
} bind def
/EndPage {
  CurPg PgsUp eq {
    /CurPg 1 def
    svpg restore showpage
  } {
    /CurPg CurPg 1 add def
  } ifelse
} bind def
% Origin and orientation of the first slot of a 2-up or 4-up sheet.
/UpStart {
  Scale Scale scale
  /PW PgWidth Scale div def
  /PH PgHeight Scale div def
  PgsUp 2 eq {
    LandMode
      { 0 PH translate -90 rotate 0 PW 2 div translate }
      { 90 rotate 0 PW neg translate } ifelse
  } {
    0 PH 2 div translate
  } ifelse
} bind def
)PS",
R"PS(
% Page decorations.
/M25Y { YDec 4 div sub } bind def
% Gray bands of NLine lines, every other group of NLine lines.
/ShadePage {
  gsave Shade setgray
  THeight YDec add YDec NLine mul 2 mul sub M25Y
  YDec NLine mul 2 mul neg
  BotLine M25Y {
    newpath LeftMarg exch moveto
    TWidth 0 rlineto 0 YDec NLine mul rlineto TWidth neg 0 rlineto
    closepath fill
  } for
  grestore
} bind def
% A frame 2 points outside the text column.
/BoxPage {
  4 setlinewidth
  newpath LeftMarg 40 sub BotLine 40 sub moveto
  TWidth 80 add 0 rlineto
  0 THeight BotLine sub YDec add 80 add rlineto
  TWidth 80 add neg 0 rlineto
  closepath stroke
} bind def
% Watermark, centred and turned, in light gray.
/WM {
  gsave
  /ZEBOTimes-Bold findfont BackSize scalefont setfont
  LeftMarg PWidth 2 idiv add THeight 2 idiv translate
  LandMode { 30 } { 60 } ifelse rotate
  BackText stringwidth pop cvi 2 idiv neg 0 moveto
  0.95 setgray BackText show
  grestore
} bind def
)PS",
// TM's numbers are in 1/20 point: the baseline 375 (18.75 points) above the
// paper's bottom edge; the white ground from a quarter of the tag's size
// below the baseline, one size high.
R"PS(% Bottom tag on a white ground.
/TM {
  3 F
  1 setgray
  newpath LeftMarg 375 TMFSize 4 div sub moveto
  TMStr stringwidth pop 0 rlineto 0 TMFSize rlineto
  TMStr stringwidth pop neg 0 rlineto closepath fill
  0 setgray LeftMarg 375 moveto TMStr show
} bind def

% Printer control.
/MB {
  statusdict /manualfeed true put
  statusdict /manualfeedtimeout 360 put
} bind def
/ME { statusdict /manualfeed false put } bind def
% [tumble] duplex DM
/DM {
  dup /DupMode exch def
  { statusdict begin true setduplexmode settumble end } if
} bind def
/SPT { statusdict begin setpapertray end } bind def
)PS",
    nullptr};

// NewEncode leaves the new name on the stack under the encoding until definefont takes it. FID is
// not copied because definefont adds its own, and the slot it leaves free in the maxlength-sized
// dictionary is where that goes. The three puts work on a fresh array, since the vector passed in
// is shared by other fonts and may be read-only. In the fallback vector a name's position is its
// code: code 32 is /space and 233 is /eacute. Dropping or adding one name would shift every code
// after it, so unused codes must keep their /.notdef.
const char* const ReEncISO[] = {
R"PS(
% encoding /NewName /BaseName NewEncode -- the base font under a new name,
% with a copy of the encoding array in which codes 39, 96 and 45 are ASCII's
% apostrophe, grave accent and hyphen (the Latin-1 vector has the quotes
% and the minus sign there).
/NewEncode {
  findfont dup maxlength dict begin
    { 1 index /FID ne { def } { pop pop } ifelse } forall
    dup /FontName exch def
    exch dup length array copy
    dup 39 /quotesingle put dup 96 /grave put dup 45 /hyphen put
    /Encoding exch def
  currentdict end definefont pop
} bind def
)PS",
R"PS(/ISOLatin1Encoding where { pop } {
/ISOLatin1Encoding [
  /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef
  /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef
  /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef
  /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef
  /space /exclam /quotedbl /numbersign /dollar /percent /ampersand /quoteright
  /parenleft /parenright /asterisk /plus /comma /minus /period /slash
  /zero /one /two /three /four /five /six /seven
  /eight /nine /colon /semicolon /less /equal /greater /question
  /at /A /B /C /D /E /F /G
  /H /I /J /K /L /M /N /O
  /P /Q /R /S /T /U /V /W
  /X /Y /Z /bracketleft /backslash /bracketright /asciicircum /underscore
  /quoteleft /a /b /c /d /e /f /g
  /h /i /j /k /l /m /n /o
  /p /q /r /s /t /u /v /w
  /x /y /z /braceleft /bar /braceright /asciitilde /.notdef
  /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef
  /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef
  /dotlessi /grave /acute /circumflex /tilde /macron /breve /dotaccent
  /dieresis /.notdef /ring /cedilla /.notdef /hungarumlaut /ogonek /caron
  /space /exclamdown /cent /sterling /currency /yen /brokenbar /section
  /dieresis /copyright /ordfeminine /guillemotleft /logicalnot /hyphen /registered /macron
  /degree /plusminus /twosuperior /threesuperior /acute /mu /paragraph /periodcentered
  /cedilla /onesuperior /ordmasculine /guillemotright
  /onequarter /onehalf /threequarters /questiondown
  /Agrave /Aacute /Acircumflex /Atilde /Adieresis /Aring /AE /Ccedilla
  /Egrave /Eacute /Ecircumflex /Edieresis /Igrave /Iacute /Icircumflex /Idieresis
  /Eth /Ntilde /Ograve /Oacute /Ocircumflex /Otilde /Odieresis /multiply
  /Oslash /Ugrave /Uacute /Ucircumflex /Udieresis /Yacute /Thorn /germandbls
  /agrave /aacute /acircumflex /atilde /adieresis /aring /ae /ccedilla
  /egrave /eacute /ecircumflex /edieresis /igrave /iacute /icircumflex /idieresis
  /eth /ntilde /ograve /oacute /ocircumflex /otilde /odieresis /divide
  /oslash /ugrave /uacute /ucircumflex /udieresis /yacute /thorn /ydieresis
] def
} ifelse
)PS",
    nullptr};

// ReEncodeSmall walks the list two entries at a time: i = 0 puts /quotesingle at 39, i = 2 puts
// /grave at 96. An empty list changes nothing, as the loop's limit is then -2. Codes not listed
// keep the base font's names, and the PC font relies on that: it overlays acute from 194 and tilde
// from 196, and takes dotlessi from 245 and germandbls from 251, all places of Courier's standard
// encoding. Listing one of those codes in European would change these glyphs. The encoding is
// copied first, so the base font stays as it was.
const char* const ReEncEuro[] = {
R"PS(
% [code /name ...] /NewName /BaseName ReEncodeSmall -- the base font under a
% new name, with its encoding changed at the listed codes.
/reencsmalldict 12 dict def
/ReEncodeSmall {
  reencsmalldict begin
  findfont /basefont exch def
  /newname exch def
  /pairs exch def
  /newfont basefont maxlength dict def
  basefont { 1 index /FID eq { pop pop } { newfont 3 1 roll put } ifelse } forall
  newfont /Encoding basefont /Encoding get dup length array copy put
  newfont /FontName newname put
  0 2 pairs length 2 sub {
    /i exch def
    newfont /Encoding get pairs i get pairs i 1 add get put
  } for
  newname newfont definefont pop
  end
} bind def
% ASCII's apostrophe and grave accent in place of the standard vector's
% quotes, and the accented letters and signs of the IBM PC character set.
/European [
   39 /quotesingle  96 /grave
  128 /Ccedilla    129 /udieresis   130 /eacute      131 /acircumflex
  132 /adieresis   133 /agrave      134 /aring       135 /ccedilla
  136 /ecircumflex 137 /edieresis   138 /egrave      139 /idieresis
  140 /icircumflex 141 /igrave      142 /Adieresis   143 /Aring
  144 /Eacute      145 /ae          146 /AE          147 /ocircumflex
  148 /odieresis   149 /ograve      150 /ucircumflex 151 /ugrave
  152 /ydieresis   153 /Odieresis   154 /Udieresis   155 /cent
  156 /sterling    157 /yen         159 /florin      160 /aacute
  161 /iacute      162 /oacute      163 /uacute      164 /ntilde
  165 /Ntilde      168 /questiondown 171 /onehalf    172 /onequarter
  173 /exclamdown  174 /guillemotleft 175 /guillemotright 225 /germandbls
  237 /oslash      241 /plusminus   246 /divide      248 /degree
] def
)PS",
    nullptr};

const char* const Gaudy[] = {
R"PS(
% twocolumn box GaudyInit
/GaudyInit {
  /PBox exch def
  /TwoColumn exch def
  /ft1 /Times-Bold findfont 240 scalefont def
  /ft2 /ZEBOTimes-Roman findfont 280 scalefont def
  /ft3 /Helvetica-Bold findfont 600 scalefont def
} bind def
% Scratch variables of BOX and Gaudy, kept out of $ZEBO.
/gaudydict 32 dict def
% [lines] size font boxgray textgray x y width height BOX
% (x, y) is the top left corner; the lines are centred in the box, and one
% wider than the box less 2 points each side is made smaller to fit. Text
% gray 1 shows white letters outlined in black.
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
    /blw bl stringwidth pop def
    gsave
    bx bw 2 div add base translate
    blw bw 80 sub gt { bw 80 sub blw div dup scale } if
    blw 2 div neg 0 moveto
    tgray 1 eq
      { bl gsave 1 setgray show grestore bl false charpath 0 setgray stroke }
      { tgray setgray bl show } ifelse
    grestore
    /base base bsize sub def
  } forall
  0 setgray
  end
} bind def
% (name) font room FitName (name) -- the name, or "..." and as much of its
% end as fits the room in that font, so that a long path keeps its file name.
/FitName {
  gaudydict begin
  /room exch def setfont /nm exch def
  nm stringwidth pop room gt {
    /w (...) stringwidth pop def
    /k nm length def
    {
      k 0 eq { exit } if
      nm k 1 sub 1 getinterval stringwidth pop w add
      dup room gt { pop exit } if
      /w exch def /k k 1 sub def
    } loop
    nm length k sub 3 add string
    dup 0 (...) putinterval
    dup 3 nm k nm length k sub getinterval putinterval
  } { nm } ifelse
  end
} bind def
)PS",
// Gaudy's numbers are in 1/20 point: 1440 is one inch, 720 half an inch,
// 360 a quarter. The date and the page number take boxes an inch wide and
// half an inch high in the two top corners; between them the comment sits
// above the file name, each a quarter of an inch high and as wide as the
// text less the corners' two inches (2880). The name is fitted to that
// width less BOX's 2 points each side (2960 in all). The frame round the
// text runs 2 points (40) outside it, from the banner's foot half an inch
// below its top.
R"PS(% (comment) (file) [(date)(time)] (page) swap top Gaudy
/Gaudy {
  gaudydict begin
  /top exch def
  LandMode { pop false } if /swapped exch def
  /pg exch def /dt exch def /fn exch def /cm exch def
  /lx LeftMarg def
  /rx LeftMarg PWidth add 1440 sub def
  dt 12 ft1 .7 0 swapped { rx } { lx } ifelse top 1440 720 BOX
  [ pg ] 30 ft3 .7 1 swapped { lx } { rx } ifelse top 1440 720 BOX
  [ fn ft2 PWidth 2960 sub FitName ] 14 ft2 .94 0 LeftMarg 1440 add top 360 sub PWidth 2880 sub 360 BOX
  [ cm ] 14 ft2 1 0 LeftMarg 1440 add top PWidth 2880 sub 360 BOX
  /ybot top 720 sub def
  PBox {
    newpath LeftMarg ybot moveto -40 0 rlineto
    LeftMarg 40 sub BotLine 40 sub lineto
    PWidth 80 add 0 rlineto
    LeftMarg PWidth add 40 add ybot lineto
    -40 0 rlineto stroke
  } if
  TwoColumn {
    newpath LeftMarg PWidth 2 div add
    dup PBox { BotLine 40 sub } { BotLine } ifelse moveto
    ybot lineto stroke
  } if
  end
} bind def
)PS",
    nullptr};
