// Option codes by index: the index is what the option dispatch switches on.
#include "texts.h"

const char ArgTable[ArgCount + 1][3] = {
    "he", "ls", "ap", "bx", "cd", "cp", "cz", "df", "dk", "dl", "dp",
    "dt", "eh", "en", "fn", "fo", "ga", "g1", "id", "in", "lf", "ll",
    "ln", "lp", "ma", "mf", "mo", "nb", "nf", "of", "pp", "pr", "pt",
    "qu", "ro", "2c", "sh", "sm", "sz", "tb", "tr", "ty", "up", "wm",
    "",
};
