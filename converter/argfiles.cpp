// Where options come from: the argument files, then the command line.
#include <cstring>

#include "platform.h"
#include "zebo.h"

void ParseConfig(FILE* cfg) { fclose(cfg); }

FILE* FindFile(const char* fileextent) {
  (void)fileextent;
  return nullptr;
}

// Leaves Job.ArgNum at the first argument without a leading dash, or equal to number if there is
// none.
void GetArgs(int number, char** arguments) {
  for (Job.ArgNum = 1; Job.ArgNum < number; ++Job.ArgNum) {
    const char* a = arguments[Job.ArgNum];
    if (a[0] != '-') break;
    // Equal length is refused too, since strcpy also writes the terminating null.
    if (strlen(a) >= sizeof Job.Argum) BadArg(a);
    strcpy(Job.Argum, a);
    ProcessArg(Job.Argum);
  }
  if (Job.ArgNum == number) {
    if (Out.Stdin_Tty) {
      Say("%sNo files specified and no stdin available.\n", Out.VerString);
      MyExit(1, 1);
    }
    // Input is now stdin, which leaves no named file to delete.
    Cfg.bMemSortAllow = 0;
    Cfg.bDeleteInput = 0;
  }
}
