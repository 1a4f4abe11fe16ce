// Option codes by index: the index is what the option dispatch switches on.
#include "texts.h"

// Holds the two-letter option codes, each row being two characters and a closing zero, and checks
// their order while compiling. Slot compares one row with a literal and the static_assert joins
// these checks, so a new option needs a Slot term of its own or its row goes unchecked. The empty
// row must stay at OptNone.
constexpr char ArgTable[ArgCount + 1][3] = {
    "he", "ls", "ap", "bx", "cd", "cp", "cz", "df", "dk", "dl", "dp",
    "dt", "eh", "en", "fn", "fo", "ga", "g1", "id", "in", "lf", "ll",
    "ln", "lp", "ma", "mf", "mo", "nb", "nf", "of", "pp", "pr", "pt",
    "qu", "ro", "2c", "sh", "sm", "sz", "tb", "tr", "ty", "up", "wm",
    "",
};

namespace {

// Taking the literal as an array of exactly three characters makes a code of any other length fail
// to compile.
constexpr bool Slot(ArgIndex index, const char (&code)[3]) {
  // Compared by character because strcmp can't be relied on in a constant expression. If "he" and
  // "ls" changed places in the table alone, Slot(OptLs, "ls") would meet 'h' instead of 'l' and
  // stop the build.
  return ArgTable[index][0] == code[0] && ArgTable[index][1] == code[1] && !ArgTable[index][2];
}

// A code moved in the table without its index (or the reverse) fails here.
static_assert(Slot(OptHe, "he") && Slot(OptLs, "ls") && Slot(OptAp, "ap") && Slot(OptBx, "bx") &&
              Slot(OptCd, "cd") && Slot(OptCp, "cp") && Slot(OptCz, "cz") && Slot(OptDf, "df") &&
              Slot(OptDk, "dk") && Slot(OptDl, "dl") && Slot(OptDp, "dp") && Slot(OptDt, "dt") &&
              Slot(OptEh, "eh") && Slot(OptEn, "en") && Slot(OptFn, "fn") && Slot(OptFo, "fo") &&
              Slot(OptGa, "ga") && Slot(OptG1, "g1") && Slot(OptId, "id") && Slot(OptIn, "in") &&
              Slot(OptLf, "lf") && Slot(OptLl, "ll") && Slot(OptLn, "ln") && Slot(OptLp, "lp") &&
              Slot(OptMa, "ma") && Slot(OptMf, "mf") && Slot(OptMo, "mo") && Slot(OptNb, "nb") &&
              Slot(OptNf, "nf") && Slot(OptOf, "of") && Slot(OptPp, "pp") && Slot(OptPr, "pr") &&
              Slot(OptPt, "pt") && Slot(OptQu, "qu") && Slot(OptRo, "ro") && Slot(Opt2c, "2c") &&
              Slot(OptSh, "sh") && Slot(OptSm, "sm") && Slot(OptSz, "sz") && Slot(OptTb, "tb") &&
              Slot(OptTr, "tr") && Slot(OptTy, "ty") && Slot(OptUp, "up") && Slot(OptWm, "wm") &&
              !ArgTable[OptNone][0] && !ArgTable[OptNone][1],
              "ArgTable and ArgIndex are out of step");

}  // namespace
