// The program-wide records, their defaults and the start state.
#include <cstdlib>
#include <cstring>

#include "layout_write.h"
#include "platform.h"
#include "settings_write.h"
#include "unicode.h"
#include "zebo.h"

Settings records::WritableSettings;
Layout records::WritableLayout;
JobState Job;
OutputState Out;

const Settings DefaultSettings;

// Puts back the defaults of every setting an option can change, but those
// that keep their start values until an option sets them: the Danish fix,
// the line number width, the shading, the odd/even choices, the reverse
// method, the trays and the margins. The job state a run begins with is
// JobState's start values, which nothing has changed yet.
void SetDefaults() {
  const Settings& d = DefaultSettings;
  for (Flag Settings::*flag :
       {&Settings::bFNSpecified, &Settings::bBackText, &Settings::bBoxPage, &Settings::bControlD,
        &Settings::bDeleteInput, &Settings::bDuplex, &Settings::bExtendErr, &Settings::bGaudy1,
        &Settings::bGaudyMode, &Settings::bLandscape, &Settings::bLineLimitSpecified,
        &Settings::bLineNumbers, &Settings::bMailMode, &Settings::bManMode, &Settings::bManualFeed,
        &Settings::bManualFeedPage1, &Settings::bManualFontSize, &Settings::bManMargin,
        &Settings::bNoDisplay, &Settings::bPrintInv, &Settings::bPrintName, &Settings::bPrint2nd,
        &Settings::bPSTiming, &Settings::bQuiet, &Settings::bRanging, &Settings::bShade,
        &Settings::bSwap, &Settings::bTray, &Settings::bTumble, &Settings::bTwoCol,
        &Settings::bBannerOn, &Settings::bFlushPage, &Settings::bIBMPCFont, &Settings::bISO8859,
        &Settings::bMemSortAllow, &Settings::bPrintCZ, &Settings::bSpaceTabs, &Settings::bWrapLine,
        &Settings::bWordWrap, &Settings::bWrapMark, &Settings::bPageOfTotal,
        &Settings::bRtlFlushLeft})
    Cfg.*flag = d.*flag;
  for (uint16_t Settings::*number :
       {&Settings::Copies, &Settings::FontSizeBy10, &Settings::IDFontSizeBy10,
        &Settings::LinesPerPage, &Settings::LineSpace, &Settings::PagesUp, &Settings::TabSpace})
    Cfg.*number = d.*number;
  Cfg.DateFormat = d.DateFormat;
  Cfg.DefAction = d.DefAction;
  memcpy(Cfg.Font, d.Font, sizeof Cfg.Font);
  // A redirected standard output is the output, under the name "stdout".
  if (Out.OutputFP == stdout)
    Cfg.OName = "stdout";
  else
    Cfg.OName = d.OName;
  SetDefaultPaper();
}

void ResetProgram() {
  ClearRange();
  ReleaseSortState();
  ReleaseGlyphs();
  FreeTextBuf();
  free(Out.MiscBuf);
  free(Out.StreamBuf);
  Cfg = Settings();
  Lay = Layout();
  Job = JobState();
  Out = OutputState();
  Plat = PlatformState();
  ResetFileSearch();
  ResetConsole();
  ResetOutputFile();
}
