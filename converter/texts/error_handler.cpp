// The extended error handler: a job of its own, sent ahead of the document.
// With the right printer password it leaves the server loop, so the new
// handleerror stays in the printer until it is restarted; it then prints the
// error, the offending command and the operand stack on a page. Where the
// password or the way out of the server loop is refused, nothing is
// installed and the document that follows prints as usual. The writer puts
// the password between pieces 0 and 1 and between pieces 1 and 2. Its
// comments make it a DSC job of the kind that leaves the server loop, with
// the handler as its resource. It has no %%EOF: page tools read the file as
// one document, and would take everything after that line for its trailer.

#include "texts.h"

const char* const Error_Handler[] = {
R"PS(%!PS-Adobe-3.0 ExitServer
%%Title: ZEBO Extended Error Handler
%%LanguageLevel: 1
%%DocumentSuppliedResources: procset ZEBOErrorHandler )PS" ZEBO_VERSION R"PS( 0
%%EndComments
(ZEBO Extended Error Handler ) print flush
% The handler stays only where the password is right and the printer lets
% the job leave the server loop. Where either is refused it is left out, a
% name on the operand stack says so, and the jobs that follow run as usual.
mark
)PS",
R"PS( { statusdict /checkpassword get exec } stopped
  { cleartomark $error /newerror false put false } { exch pop } ifelse
{
  mark
)PS",
R"PS( { serverdict /exitserver get exec } stopped {
    cleartomark $error /newerror false put
    (not installed - exitserver refused!!!\n) print flush
    /ZEBOEHRefused
  } {
    % An exitserver that returns may have kept the mark.
    count 0 gt { dup type /marktype eq { pop } if } if
  } ifelse
} {
  (not installed - Bad Password!!!\n) print flush
  /ZEBOEHRefused
} ifelse
count 0 gt { dup /ZEBOEHRefused eq } { false } ifelse
{ pop } {
(installed.\n) print flush
% exitserver leaves userdict on top on a printer; make sure of it.
{ currentdict userdict eq { exit } if end } loop

%%BeginResource: procset ZEBOErrorHandler )PS" ZEBO_VERSION R"PS( 0
userdict /$brkpage 64 dict put
$brkpage begin
/courier /Courier findfont 10 scalefont def
/lmargin 72 def
/rmargin 72 def
/cp 0 def
/depth 0 def
/str 128 string def
% Shows a text (any object, through cvs) in black on a white box.
/prnt {
  dup type /stringtype ne { str cvs } if
  currentpoint
  1 setgray newpath 2 copy 2 sub moveto
  2 index length 6 mul 0 rlineto 0 10 rlineto
  2 index length 6 mul neg 0 rlineto closepath fill
  moveto 0 setgray show
} bind def
/nl { lmargin currentpoint exch pop 10 sub moveto } bind def
% Shows a text, starting a new line when it would pass the right margin.
/tprint {
  dup length cp add rmargin gt { nl /cp 0 def } if
  dup length cp add /cp exch def
  prnt
} bind def
/cvsprint { str cvs tprint ( ) tprint } bind def
/typeprint {
  dup type dup currentdict exch known
    { exec }
    { str cvs (-) tprint tprint pop (- ) tprint } ifelse
} bind def
/integertype /cvsprint load def
/realtype /cvsprint load def
/booleantype /cvsprint load def
/operatortype { (--) tprint str cvs tprint (-- ) tprint } bind def
/marktype { pop (-mark- ) tprint } bind def
/dicttype { pop (-dictionary- ) tprint } bind def
/nulltype { pop (-null- ) tprint } bind def
/filetype { pop (-filestream- ) tprint } bind def
/savetype { pop (-savelevel- ) tprint } bind def
/fonttype { pop (-fontid- ) tprint } bind def
/nametype { dup xcheck not { (/) tprint } if cvsprint } bind def
/stringtype {
  dup rcheck
    { (\() tprint tprint (\)) tprint }
    { pop (-string- ) tprint } ifelse
} bind def
% Elements of an executable or literal array; nesting beyond eight levels
% (an array that holds itself) is cut short.
/elementsprint {
  depth 8 lt {
    /depth depth 1 add def
    dup xcheck
      { ({) tprint { typeprint } forall (}) tprint }
      { ([) tprint { typeprint } forall (]) tprint } ifelse
    /depth depth 1 sub def
  } { pop (... ) tprint } ifelse
} bind def
/arraytype { dup rcheck { elementsprint } { pop (-array- ) tprint } ifelse } bind def
/packedarraytype {
  dup rcheck { elementsprint } { pop (-packedarray- ) tprint } ifelse
} bind def
/== { /cp 0 def /depth 0 def typeprint nl } bind def

% Bound while $brkpage is open, so that its == is kept and not replaced by
% the operator of the same name. Elements 0 and 4 become systemdict and
% $brkpage themselves, so the handler does not depend on what a job defines
% under those names.
errordict /handleerror {
  systemdict begin $error begin $brkpage begin
  newerror {
    $error /newerror false put
    vmstatus pop pop 0 ne { grestoreall } if
    initgraphics
    courier setfont
    lmargin 720 moveto
    (  Error: ) prnt errorname prnt
    nl (  Offending Command: ) prnt /command load prnt
    $error /ostack known {
      $error /ostack get type /arraytype eq {
        nl nl (  Stack: ) prnt nl nl
        $error /ostack get dup length 1 sub -1 0 { 1 index exch get == } for
        pop
      } if
    } if
    systemdict /showpage get exec
    (%%[ Error: ) print errorname str cvs print
    (; OffendingCommand: ) print /command load str cvs print
    ( ]%%\n) print flush
  } if
  end end end
} dup 0 systemdict put dup 4 $brkpage put bind readonly put
end
%%EndResource
} ifelse
)PS",
    nullptr};
