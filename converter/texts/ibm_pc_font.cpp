// The IBM PC character font (code page 437): a Type 3 font sent after the
// prolog, with $ZEBO open, when the PC font is in use. Every glyph is 600
// units wide in a cell from (0, -200) to (600, 877); it is either borrowed
// from Courier, Symbol or Times-Roman or drawn with lines, arcs and fills.
// The glyphs read DanishFix and PrintCZ from the setup when they are built,
// and the line pitch YDec of the page, so that lines and blocks join from
// one line to the next at any pitch.
// Level 1 only: dictionaries are sized for what they hold (Level 1 does not
// grow them) and no Level 2 operator is used.
#include "texts.h"

const char* const IBMPCFont[] = {
    // Helpers in $ZEBO: the locals of BuildChar, the re-encoded Courier that
    // supplies the accented letters, and the short operator names. The glyph
    // procedures are bound, so the short names become the operators.
    // The cell is 1077 units high; a line pitch of more than that (YDec is
    // in the units of the font size, the font matrix gives the size) would
    // leave a gap between lines, so the glyphs that reach the top edge reach
    // up to the next line's bottom edge instead: Top, set by BuildChar.
    R"PS(% IBMPCFont: the IBM PC character set, code page 437
/BuildCharDict 10 dict def
European /ZEBOCourier /Courier ReEncodeSmall
/a /arc load def
/an /arcn load def
/cp /closepath load def
/lt /lineto load def
/mt /moveto load def
/np /newpath load def
/rlt /rlineto load def
/rmt /rmoveto load def
/slw /setlinewidth load def
/slc /setlinecap load def
/GetC { /ZEBOCourier findfont 1000 scalefont setfont 0 0 moveto show } bind def
/GetS { /Symbol findfont 1000 scalefont setfont 0 0 moveto show } bind def
/Centred { % string, x scale, y scale, font: the glyph scaled, its ink centred in the cell
  findfont 1000 scalefont setfont
  2 index np 0 0 mt true charpath flattenpath pathbbox np
  pop exch pop add 2 div 2 index mul 300 exch sub 0 translate
  scale 0 0 mt show
} bind def
/CellTop { % font dictionary: the top edge of the glyphs that join the line above
  /FontMatrix get 3 get
  /YDec where { pop dup 0 gt { YDec exch div 200 sub } { pop 0 } ifelse } { pop 0 } ifelse
  dup 877 gt not { pop 877 } if
} bind def
/ShadeCell { % ink density: the cell painted with that share of the current colour
  1 currentgray sub mul 1 exch sub setgray
  np 0 -200 mt 600 -200 lt 600 Top lt 0 Top lt cp fill
} bind def
)PS",

    // The font dictionary and the lower half of the encoding.
    R"PS(60 dict begin
/FontType 3 def
/FontMatrix [.001 0 0 .001 0 0] def
/FontBBox [0 -200 600 877] def
/Encoding 256 array def
0 1 255 { Encoding exch /.notdef put } for
Encoding 1 [
  /wsmiley /bsmiley /heart /diamond /club /spade /blackdot /whitedot
  /circle /whitecircle /mars /venus /quaver /doublequaver /sun
  /rarrowhead /larrowhead /updowna /exclamdbl /para /section /bar
  /updownua /uparrow /dnarrow /rtarrow /lfarrow /lblcorn /btarrow
  /uarrowhead /darrowhead
] putinterval
Encoding 33 [
  /exclamation /doublequote /poundsign /dollarsign /percent /ampersand
  /quote /leftparen /rightparen /asterix /plussign /comma /minussign
  /period /slashchar
  /0 /1 /2 /3 /4 /5 /6 /7 /8 /9
  /colon /semicolon /lessthan /equals /greaterthan /questionmark /atsign
  /A /B /C /D /E /F /G /H /I /J /K /L /M /N /O /P /Q /R /S /T /U /V /W
  /X /Y /Z
  /leftbracket /backslash /rightbracket /caret /underline /backquote
  /a /b /c /d /e /f /g /h /i /j /k /l /m /n /o /p /q /r /s /t /u /v /w
  /x /y /z
  /leftcurly /verticalsign /rightcurly /tildesign /Delta
] putinterval
)PS",

    // The upper half of the encoding, and BuildChar. A shade's entry in
    // CharProcs is its ink density instead of a procedure: it is painted in
    // gray, so that the printer's screen makes it even and seamless at every
    // resolution, and a glyph that sets a colour cannot be cached.
    R"PS(Encoding 128 [
  /Ccedilla /udieresis /eacute /acircumflex /adieresis /agrave /aring
  /ccedilla /ecircumflex /edieresis /egrave /idieresis /icircumflex
  /igrave /Adieresis /Aring /Eacute /ae /AE /ocircumflex /odieresis
  /ograve /ucircumflex /ugrave /ydieresis /Odieresis /Udieresis /cent
  /sterling /yen /Psubt /integral
  /aacute /iacute /oacute /uacute /ntilde /Ntilde /aunder /ounder
  /questiondown /ltlcorn /ltrcorn /half /quarter /exclamdown /lessdbl
  /greaterdbl
  /xhatch1 /xhatch2 /xhatch3
  /vers /rtss /rtds /rtsd /trsd /trds /rtdd /verd /trdd /brdd /brsd /brds
  /trss /blss /btss /ttss /ltss /hors /crss /ltds /ltsd /bldd /tldd /btdd
  /ttdd /ltdd /hord /crdd /btds /btsd /ttds /ttsd /blsd /blds /tlds /tlsd
  /crsd /crds /brss /tlss
  /block /blockb /blockl /blockr /blockt
  /alpha /beta /Gamma /pi /Sigma /sigma /mu /tau /Phi /theta /Omega
  /delta /infinity /phi /element /intersec /equiv /plusminus
  /greaterequal /lessequal /integraltp /integralbt /divide /approxequal
  /degree /bullet /dotmath /radical /eta /sup2 /squaredot
] putinterval
/CharProcs 300 dict def
/BuildChar { % font dictionary, character code
  BuildCharDict begin
  /Code exch def
  /FontDict exch def
  /Top FontDict CellTop def
  60 slw
  FontDict /CharProcs get FontDict /Encoding get Code get
  2 copy known not { pop /.notdef } if get
  dup type /realtype eq {
    600 0 setcharwidth gsave ShadeCell grestore
  } {
    600 0 0 -200 600 Top setcachedevice
    gsave exec grestore
  } ifelse
  end
} bind def
)PS",

    // What each code stands for in Unicode (the code page's own characters,
    // pictograms included), for PDF writers that give the text back;
    // printers ignore FontInfo.
    R"PS(/FontInfo 1 dict def
FontInfo /GlyphNames2Unicode Encoding [
  16#0000 16#263A 16#263B 16#2665 16#2666 16#2663 16#2660 16#2022
  16#25D8 16#25CB 16#25D9 16#2642 16#2640 16#266A 16#266B 16#263C
  16#25BA 16#25C4 16#2195 16#203C 16#00B6 16#00A7 16#25AC 16#21A8
  16#2191 16#2193 16#2192 16#2190 16#221F 16#2194 16#25B2 16#25BC
  16#0020 16#0021 16#0022 16#0023 16#0024 16#0025 16#0026 16#0027
  16#0028 16#0029 16#002A 16#002B 16#002C 16#002D 16#002E 16#002F
  16#0030 16#0031 16#0032 16#0033 16#0034 16#0035 16#0036 16#0037
  16#0038 16#0039 16#003A 16#003B 16#003C 16#003D 16#003E 16#003F
  16#0040 16#0041 16#0042 16#0043 16#0044 16#0045 16#0046 16#0047
  16#0048 16#0049 16#004A 16#004B 16#004C 16#004D 16#004E 16#004F
  16#0050 16#0051 16#0052 16#0053 16#0054 16#0055 16#0056 16#0057
  16#0058 16#0059 16#005A 16#005B 16#005C 16#005D 16#005E 16#005F
  16#0060 16#0061 16#0062 16#0063 16#0064 16#0065 16#0066 16#0067
  16#0068 16#0069 16#006A 16#006B 16#006C 16#006D 16#006E 16#006F
  16#0070 16#0071 16#0072 16#0073 16#0074 16#0075 16#0076 16#0077
  16#0078 16#0079 16#007A 16#007B 16#007C 16#007D 16#007E 16#2302
  16#00C7 16#00FC 16#00E9 16#00E2 16#00E4 16#00E0 16#00E5 16#00E7
  16#00EA 16#00EB 16#00E8 16#00EF 16#00EE 16#00EC 16#00C4 16#00C5
  16#00C9 16#00E6 16#00C6 16#00F4 16#00F6 16#00F2 16#00FB 16#00F9
  16#00FF 16#00D6 16#00DC 16#00A2 16#00A3 16#00A5 16#20A7 16#0192
  16#00E1 16#00ED 16#00F3 16#00FA 16#00F1 16#00D1 16#00AA 16#00BA
  16#00BF 16#2310 16#00AC 16#00BD 16#00BC 16#00A1 16#00AB 16#00BB
  16#2591 16#2592 16#2593 16#2502 16#2524 16#2561 16#2562 16#2556
  16#2555 16#2563 16#2551 16#2557 16#255D 16#255C 16#255B 16#2510
  16#2514 16#2534 16#252C 16#251C 16#2500 16#253C 16#255E 16#255F
  16#255A 16#2554 16#2569 16#2566 16#2560 16#2550 16#256C 16#2567
  16#2568 16#2564 16#2565 16#2559 16#2558 16#2552 16#2553 16#256B
  16#256A 16#2518 16#250C 16#2588 16#2584 16#258C 16#2590 16#2580
  16#03B1 16#00DF 16#0393 16#03C0 16#03A3 16#03C3 16#00B5 16#03C4
  16#03A6 16#0398 16#03A9 16#03B4 16#221E 16#03C6 16#03B5 16#2229
  16#2261 16#00B1 16#2265 16#2264 16#2320 16#2321 16#00F7 16#2248
  16#00B0 16#2219 16#00B7 16#221A 16#207F 16#00B2 16#25A0 16#00A0
] GlyphUnicodes put
)PS",

    // Pictograms of the control codes. Glyphs paint in the current colour
    // (setcachedevice forbids colour changes); holes come from eofill.
    R"PS(CharProcs begin
/.notdef { } def
/wsmiley {
  40 slw np 580 300 mt 300 300 280 0 360 a stroke
  np 240 400 mt 200 400 40 0 360 a 440 400 mt 400 400 40 0 360 a fill
  1 slc np 300 300 150 210 330 a stroke
} bind def
/bsmiley { % a black face with eyes and mouth left open
  np 600 300 mt 300 300 300 0 360 a cp
  245 400 mt 200 400 45 0 360 a cp
  445 400 mt 400 400 45 0 360 a cp
  144.12 210 mt 300 300 180 210 330 a 300 300 120 330 210 an cp
  eofill
} bind def
/heart { gsave .8 .8 scale (\251) GetS grestore } bind def
/diamond { gsave .8 .8 scale (\250) GetS grestore } bind def
/club { gsave .8 .8 scale (\247) GetS grestore } bind def
/spade { gsave .8 .8 scale (\252) GetS grestore } bind def
/blackdot { (\267) GetC } bind def
/whitedot {
  np 0 -200 mt 600 -200 lt 600 Top lt 0 Top lt cp
  500 300 mt 300 300 200 0 360 a cp eofill
} bind def
/circle { np 570 300 mt 300 300 270 0 360 a stroke } bind def
/whitecircle {
  np 0 -200 mt 600 -200 lt 600 Top lt 0 Top lt cp
  425 300 mt 300 300 125 0 360 a cp
  375 300 mt 300 300 75 0 360 a cp eofill
} bind def
/mars {
  50 slw np 410 180 mt 240 180 170 0 360 a stroke
  np 360 300 mt 560 500 lt 400 500 mt 560 500 lt 560 340 lt stroke
} bind def
/venus {
  50 slw np 480 450 mt 300 450 180 0 360 a stroke
  np 300 270 mt 300 -150 lt 160 60 mt 440 60 lt stroke
} bind def
/quaver {
  gsave 220 0 translate 30 rotate 1.5 1 scale np 0 0 100 0 360 a fill grestore
  50 slw np 335 40 mt 335 700 lt stroke
  40 slw np 335 690 mt 390 600 560 560 500 330 curveto stroke
} bind def
/doublequaver {
  gsave 140 0 translate 30 rotate 1.5 1 scale np 0 0 80 0 360 a fill grestore
  gsave 450 100 translate 30 rotate 1.5 1 scale np 0 0 80 0 360 a fill grestore
  50 slw np 235 20 mt 235 640 lt 545 120 mt 545 740 lt stroke
  np 210 600 mt 570 700 lt 570 790 lt 210 690 lt cp fill
} bind def
/sun {
  20 slw 1 slc np 450 300 mt 300 300 150 0 360 a
  300 300 translate 8 { 190 0 mt 280 0 lt 45 rotate } repeat stroke
} bind def
)PS",

    // Pointers: one triangle, turned four ways. Arrows: one shaft, 80
    // units thick, and one head, 300 wide and 170 long. Both keep clear of
    // the cell's sides so that neighbours never touch.
    R"PS(/rarrowhead { np 90 80 mt 510 300 lt 90 520 lt cp fill } bind def
/larrowhead { np 510 80 mt 90 300 lt 510 520 lt cp fill } bind def
/uarrowhead { np 80 90 mt 520 90 lt 300 510 lt cp fill } bind def
/darrowhead { np 80 510 mt 520 510 lt 300 90 lt cp fill } bind def
/uparrow {
  np 300 700 mt 450 530 lt 340 530 lt 340 -100 lt 260 -100 lt 260 530 lt
  150 530 lt cp fill
} bind def
/dnarrow {
  np 300 -100 mt 450 70 lt 340 70 lt 340 700 lt 260 700 lt 260 70 lt
  150 70 lt cp fill
} bind def
/updowna {
  np 300 700 mt 450 530 lt 340 530 lt 340 70 lt 450 70 lt 300 -100 lt
  150 70 lt 260 70 lt 260 530 lt 150 530 lt cp fill
} bind def
/updownua { % the up-down arrow on a base
  np 300 700 mt 450 530 lt 340 530 lt 340 230 lt 450 230 lt 300 60 lt
  150 230 lt 260 230 lt 260 530 lt 150 530 lt cp fill
  np 150 -100 mt 450 -100 lt 450 -20 lt 150 -20 lt cp fill
} bind def
/rtarrow { % code 26 ends PC text files: shown only when PrintCZ is true
  PrintCZ {
    np 540 300 mt 370 450 lt 370 340 lt 60 340 lt 60 260 lt 370 260 lt
    370 150 lt cp fill
  } if
} bind def
/lfarrow {
  np 60 300 mt 230 450 lt 230 340 lt 540 340 lt 540 260 lt 230 260 lt
  230 150 lt cp fill
} bind def
/btarrow {
  np 60 300 mt 230 450 lt 230 340 lt 370 340 lt 370 450 lt 540 300 lt
  370 150 lt 370 260 lt 230 260 lt 230 150 lt cp fill
} bind def
/exclamdbl {
  /Times-Roman findfont 1000 scalefont setfont 0 0 mt -100 0 (!!) ashow
} bind def
/para { (\266) GetC } bind def
/section { (\247) GetC } bind def
/bar { np 50 200 mt 550 200 lt 550 400 lt 50 400 lt cp fill } bind def
/lblcorn { np 30 300 mt 30 30 lt 600 30 lt stroke } bind def
/Delta { % the house of code 127
  20 slw 0 setlinejoin
  np 50 0 mt 50 200 lt 300 500 lt 550 200 lt 550 0 lt cp stroke
} bind def
)PS",

    // Letters and signs of codes 128 to 175 that Courier's European
    // encoding does not give as they are. The acute of iacute goes over the
    // dotless i. Code 173 shows its own European code: code 161 of the
    // re-encoded Courier is iacute, not exclamdown. The peseta sign is
    // Courier's P and t side by side, each narrowed to half the cell.
    R"PS(/cent { DanishFix { (\371) } { (\233) } ifelse GetC } bind def
/yen { DanishFix { (\351) } { (\235) } ifelse GetC } bind def
/Psubt {
  gsave 16 0 translate .55 1 scale (P) GetC grestore
  286 0 translate .55 1 scale (t) GetC
} bind def
/aacute { (a) GetC (\302) GetC } bind def
/iacute { (\365) GetC (\302) GetC } bind def
/oacute { (o) GetC (\302) GetC } bind def
/uacute { (u) GetC (\302) GetC } bind def
/ntilde { (n) GetC (\304) GetC } bind def
/aunder {
  175 200 translate .6 .6 scale (a) GetC
  20 slw np 100 -200 mt 500 -200 lt stroke
} bind def
/ounder {
  175 200 translate .6 .6 scale (o) GetC
  20 slw np 100 -200 mt 500 -200 lt stroke
} bind def
/questiondown { (\277) GetC } bind def
/ltlcorn { np 90 0 mt 90 300 lt 540 300 lt stroke } bind def
/ltrcorn { np 60 300 mt 510 300 lt 510 0 lt stroke } bind def
/exclamdown { (\255) GetC } bind def
/lessdbl { (\256) GetC } bind def
/greaterdbl { (\273) GetC } bind def
)PS",

    // Shades: 25, 50 and 75 per cent of the current colour over the whole
    // cell (see BuildChar). Then the single lines of the line-drawing
    // characters: x 300 and y 300, reaching the cell edges on the sides they
    // connect, the top edge at Top.
    R"PS(/xhatch1 .25 def
/xhatch2 .5 def
/xhatch3 .75 def
/vers { np 300 -200 mt 300 Top lt stroke } bind def
/hors { np 0 300 mt 600 300 lt stroke } bind def
/crss { np 300 -200 mt 300 Top lt 0 300 mt 600 300 lt stroke } bind def
/rtss { np 300 -200 mt 300 Top lt 0 300 mt 300 300 lt stroke } bind def
/ltss { np 300 -200 mt 300 Top lt 300 300 mt 600 300 lt stroke } bind def
/ttss { np 0 300 mt 600 300 lt 300 300 mt 300 -200 lt stroke } bind def
/btss { np 0 300 mt 600 300 lt 300 300 mt 300 Top lt stroke } bind def
/tlss { np 600 300 mt 300 300 lt 300 -200 lt stroke } bind def
/trss { np 0 300 mt 300 300 lt 300 -200 lt stroke } bind def
/blss { np 600 300 mt 300 300 lt 300 Top lt stroke } bind def
/brss { np 0 300 mt 300 300 lt 300 Top lt stroke } bind def
)PS",

    // Double lines lie at 200 and 400. Where double lines meet, the inner
    // line stops at the inner line of the other direction and the outer at
    // the outer one, so the gap between the two lines stays open. The half
    // blocks are the two halves of the full block.
    R"PS(/verd { np 200 -200 mt 200 Top lt 400 -200 mt 400 Top lt stroke } bind def
/hord { np 0 200 mt 600 200 lt 0 400 mt 600 400 lt stroke } bind def
/rtds { np 300 -200 mt 300 Top lt 0 200 mt 300 200 lt 0 400 mt 300 400 lt stroke } bind def
/rtsd { np 200 -200 mt 200 Top lt 400 -200 mt 400 Top lt 0 300 mt 200 300 lt stroke } bind def
/rtdd { np 400 -200 mt 400 Top lt 0 400 mt 200 400 lt 200 Top lt 0 200 mt 200 200 lt 200 -200 lt stroke } bind def
/ltds { np 300 -200 mt 300 Top lt 300 200 mt 600 200 lt 300 400 mt 600 400 lt stroke } bind def
/ltsd { np 200 -200 mt 200 Top lt 400 -200 mt 400 Top lt 400 300 mt 600 300 lt stroke } bind def
/ltdd { np 200 -200 mt 200 Top lt 600 400 mt 400 400 lt 400 Top lt 600 200 mt 400 200 lt 400 -200 lt stroke } bind def
/ttds { np 0 200 mt 600 200 lt 0 400 mt 600 400 lt 300 200 mt 300 -200 lt stroke } bind def
/ttsd { np 0 300 mt 600 300 lt 200 300 mt 200 -200 lt 400 300 mt 400 -200 lt stroke } bind def
/ttdd { np 0 400 mt 600 400 lt 0 200 mt 200 200 lt 200 -200 lt 600 200 mt 400 200 lt 400 -200 lt stroke } bind def
/btds { np 0 200 mt 600 200 lt 0 400 mt 600 400 lt 300 400 mt 300 Top lt stroke } bind def
/btsd { np 0 300 mt 600 300 lt 200 300 mt 200 Top lt 400 300 mt 400 Top lt stroke } bind def
/btdd { np 0 200 mt 600 200 lt 0 400 mt 200 400 lt 200 Top lt 600 400 mt 400 400 lt 400 Top lt stroke } bind def
/tlds { np 600 400 mt 300 400 lt 300 -200 lt 600 200 mt 300 200 lt stroke } bind def
/tlsd { np 600 300 mt 200 300 lt 200 -200 lt 400 300 mt 400 -200 lt stroke } bind def
/tldd { np 600 400 mt 200 400 lt 200 -200 lt 600 200 mt 400 200 lt 400 -200 lt stroke } bind def
/trds { np 0 400 mt 300 400 lt 300 -200 lt 0 200 mt 300 200 lt stroke } bind def
/trsd { np 0 300 mt 400 300 lt 400 -200 lt 200 300 mt 200 -200 lt stroke } bind def
/trdd { np 0 400 mt 400 400 lt 400 -200 lt 0 200 mt 200 200 lt 200 -200 lt stroke } bind def
/blds { np 600 200 mt 300 200 lt 300 Top lt 600 400 mt 300 400 lt stroke } bind def
/blsd { np 600 300 mt 200 300 lt 200 Top lt 400 300 mt 400 Top lt stroke } bind def
/bldd { np 600 200 mt 200 200 lt 200 Top lt 600 400 mt 400 400 lt 400 Top lt stroke } bind def
/brds { np 0 200 mt 300 200 lt 300 Top lt 0 400 mt 300 400 lt stroke } bind def
/brsd { np 0 300 mt 400 300 lt 400 Top lt 200 300 mt 200 Top lt stroke } bind def
/brdd { np 0 200 mt 400 200 lt 400 Top lt 0 400 mt 200 400 lt 200 Top lt stroke } bind def
/crds { np 300 -200 mt 300 Top lt 0 200 mt 600 200 lt 0 400 mt 600 400 lt stroke } bind def
/crsd { np 200 -200 mt 200 Top lt 400 -200 mt 400 Top lt 0 300 mt 600 300 lt stroke } bind def
/crdd {
  np 0 400 mt 200 400 lt 200 Top lt 600 400 mt 400 400 lt 400 Top lt
  0 200 mt 200 200 lt 200 -200 lt 600 200 mt 400 200 lt 400 -200 lt stroke
} bind def
/block { np 0 -200 mt 600 -200 lt 600 Top lt 0 Top lt cp fill } bind def
/blockb { Top 200 sub 2 div np 0 -200 mt 600 -200 lt 600 1 index lt 0 exch lt cp fill } bind def
/blockl { np 0 -200 mt 300 -200 lt 300 Top lt 0 Top lt cp fill } bind def
/blockr { np 300 -200 mt 600 -200 lt 600 Top lt 300 Top lt cp fill } bind def
/blockt { Top 200 sub 2 div np 0 1 index mt 600 exch lt 600 Top lt 0 Top lt cp fill } bind def
)PS",

    // Greek and mathematical signs, mostly Symbol glyphs narrowed to the
    // cell and centred in it. The signs of 240 to 243, 246 and 247 are
    // narrowed so that they keep 60 units from the cell's sides, as
    // Courier's signs do. The two integral halves are stretched to the full
    // cell height, the lower one up to Top, so that they join into one tall
    // integral.
    R"PS(/alpha { (a) .8 .8 /Symbol Centred } bind def
/beta { (\373) .9 1 /ZEBOCourier Centred } bind def
/Gamma { (G) .8 .8 /Symbol Centred } bind def
/pi { (p) .8 .8 /Symbol Centred } bind def
/Sigma { (S) .8 .8 /Symbol Centred } bind def
/sigma { (s) .8 .8 /Symbol Centred } bind def
/mu { (m) .8 .8 /Symbol Centred } bind def
/tau { (t) .8 .8 /Symbol Centred } bind def
/Phi { (F) .75 1 /Symbol Centred } bind def
/theta { (q) .8 .8 /Symbol Centred } bind def
/Omega { (W) .6 .9 /Symbol Centred } bind def
/delta { (d) .8 .8 /Symbol Centred } bind def
/infinity { (\245) .75 1 /Symbol Centred } bind def
/phi { (f) .8 .7 /Symbol Centred } bind def
/element { (e) .8 .8 /Symbol Centred } bind def
/intersec { (\307) .5 .8 /Symbol Centred } bind def
/equiv { (\272) .875 1 /Symbol Centred } bind def
/plusminus { (\261) .875 1 /Symbol Centred } bind def
/greaterequal { (\263) .875 1 /Symbol Centred } bind def
/lessequal { (\243) .875 1 /Symbol Centred } bind def
/integraltp { 0 -112 translate .75 1.074 scale (\363) GetS } bind def
/integralbt { % its stem reaches up to Top
  0 -200 translate 1 Top 200 add 1077 div scale
  0 88 translate .75 1.074 scale (\365) GetS
} bind def
/divide { (\270) .875 1 /Symbol Centred } bind def
/approxequal { (\273) .875 1 /Symbol Centred } bind def
/degree { (\260) GetS } bind def
/bullet { (\267) GetS } bind def
/dotmath { (\327) GetS } bind def
/radical { 25 slw np 100 300 mt 150 350 lt 350 0 lt 550 600 lt stroke } bind def
/eta { 0 380 translate (n) .6 .6 /Times-Roman Centred } bind def
/sup2 { /Times-Roman findfont 600 scalefont setfont 120 380 mt (2) show } bind def
/squaredot { np 200 200 mt 400 200 lt 400 400 lt 200 400 lt cp fill } bind def
end
)PS",

    // Courier copies: printable ASCII, and the accented letters and signs
    // that the European encoding puts at their PC codes (florin, Ntilde,
    // onehalf and onequarter among them). Each procedure shows a
    // one-character string of its own code.
    R"PS([ 33 1 126 { } for 128 1 154 { } for 156 159 165 171 172 ] {
  dup Encoding exch get exch
  1 string dup 0 4 -1 roll put /GetC cvx 2 array astore cvx
  CharProcs 3 1 roll put
} forall
currentdict end
/IBMPCFont exch definefont pop
)PS",
    nullptr};
