// The program-wide records, their defaults and the start state.
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "zebo.h"

// Holds the records shared by the whole converter and two ways to set them: SetDefaults assigns
// chosen fields of Cfg, Job and Out, while ResetProgram frees buffers and replaces the records
// whole. ResetProgram does not call SetDefaults, so these defaults need a fresh call after a
// reset.
Settings Cfg;
Geometry Geo;
JobState Job;
OutputState Out;

void SetDefaults() {
  Cfg.bFNSpecified = Cfg.bBackText = Cfg.bBoxPage = Cfg.bControlD = Cfg.bDeleteInput = 0;
  Cfg.bDuplex = Cfg.bExtendErr = Cfg.bGaudy1 = Cfg.bGaudyMode = Cfg.bLandscape = 0;
  Cfg.bLineLimitSpecified = Cfg.bLineNumbers = Job.bMailBold = Job.bMailBoldNextLine = 0;
  Cfg.bMailMode = Cfg.bManMode = Cfg.bManualFeed = Cfg.bManualFeedPage1 = 0;
  Cfg.bManualFontSize = Cfg.bManMargin = Cfg.bNoDisplay = Cfg.bPrintInv = Cfg.bPrintName = 0;
  Cfg.bPrint2nd = Out.bPrologDone = Cfg.bPSTiming = Cfg.bQuiet = Cfg.bRanging = 0;
  Cfg.bShade = Job.bSkipToEnd = Job.bStartPageIssued = Cfg.bSwap = Cfg.bTray = 0;
  Cfg.bTumble = Cfg.bTwoCol = Job.bWasteRest = 0;

  Cfg.bBannerOn = Cfg.bFlushPage = Cfg.bIBMPCFont = Cfg.bISO8859 = Cfg.bMemSortAllow = 1;
  Cfg.bPrintCZ = Job.bPrintPage = Cfg.bSpaceTabs = Cfg.bWrapLine = 1;

  Job.Column = 1;
  Cfg.Copies = 1;
  Cfg.DateFormat = 1;
  Cfg.DefAction = 0;
  Cfg.FontSizeBy10 = 100;
  Cfg.IDFontSizeBy10 = 40;
  Cfg.LinesPerPage = 65535;
  Cfg.LineSpace = 105;
  Cfg.PagesUp = 1;
  Cfg.TabSpace = 8;

  strcpy(Cfg.Font[1], "IBMPCFont");
  strcpy(Cfg.Font[0], "Courier-Bold");

  // Depends on Out.OutputFP, so the output stream must be chosen before this call; with stdout
  // this line leaves OName as it was.
  if (Out.OutputFP != stdout) strcpy(Cfg.OName, "LPT2");
  SetDefaultPaper();
}

void ResetProgram() {
  ClearRange();
  ReleaseSortState();
  FreeTextBuf();
  // Freed while Out still holds the pointers, because the assignment to Out below overwrites them;
  // free accepts null.
  free(Out.MiscBuf);
  free(Out.StreamBuf);
  Cfg = Settings();
  Geo = Geometry();
  Job = JobState();
  Out = OutputState();
  Plat = PlatformState();
  ResetFileSearch();
}
