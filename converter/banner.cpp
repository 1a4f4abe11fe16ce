// Banners: the per-file banner text, its placement on each page, and the
// "##id" marker in user texts.
#include <cstring>
#include <ctime>

#include "platform.h"
#include "zebo.h"

void GetCurrentDate() {
  time_t t = static_cast<time_t>(Out.Elapsedtime);
  struct tm tmv = {};
  if (!localtime_r(&t, &tmv)) return;  // a time the C library cannot break down
  SetFoundTime(tmv);
}

void MakeBanner() {
  const FoundFile& f = Job.FndFile;
  char* date = Job.FileDateString;
  const size_t dsize = sizeof Job.FileDateString;
  switch (Cfg.DateFormat) {
    case 1:
      snprintf(date, dsize, "%u/%.2u/%.2u", f.fyear, f.fmonth, f.fday);
      break;
    case 2:
      snprintf(date, dsize, "%.2u/%.2u/%.2u", f.fmonth, f.fday, f.fyear % 100u);
      break;
    case 3:
      snprintf(date, dsize, "%.2u/%.2u/%.2u", f.fday, f.fmonth, f.fyear % 100u);
      break;
    default:
      break;
  }
  // Two digits each; a zero flag beside the precision would change nothing.
  snprintf(Job.FileTimeString, sizeof Job.FileTimeString, "%.2d:%.2d:%.2d", f.fhour, f.fmins,
           f.fsecs);
  const std::string& name = Cfg.bFNSpecified ? Cfg.AltFileName : std::string(Job.FNamePS);
  std::string& b = Job.Banner;
  if (Cfg.bGaudyMode) {
    // The first operands of the prolog's Gaudy; InsertBanner adds the rest.
    b = "(" + Cfg.FileComment + ")(" + name + ")[(" + date + ")(" + Job.FileTimeString + ")](";
  } else if (Cfg.bFNSpecified) {
    b = name + "       Page: ";
  } else {
    b = name + "               " + date + "   " + Job.FileTimeString + "   Page: ";
  }
}

void InsertBanner() {
  int32_t y = Geo.GHeight;
  if (Job.bSwapThisPage && Cfg.bLandscape) y += int32_t(Cfg.PInfo.Top) - Cfg.PInfo.Bot;
  char tail[48];
  if (Cfg.bGaudyMode) {
    snprintf(tail, sizeof tail, "%u) %s %ld Gaudy\n", Job.PageNo_PS, Job.SwapText,
             static_cast<long>(y));
    StringOut(Job.Banner.c_str());
    StringOut(tail);
    return;
  }
  StringOut("2 F\n");
  // The page number is put on the end of the banner text for this one line;
  // from the second page on the string has the room, so nothing is allocated.
  const size_t len = Job.Banner.size();
  snprintf(tail, sizeof tail, "%u", Job.PageNo_PS);
  Job.Banner += tail;
  const int32_t saved = Job.YLine;
  Job.YLine = y;
  BorWLine(Job.Banner.c_str());
  Job.YLine = saved;
  Job.Banner.resize(len);
}

void CopyID(std::string& text, bool escaped) {
  size_t at = text.find("##id");
  if (at == std::string::npos) return;
  std::string id = Cfg.IDString;
  if (escaped) {
    // Escaping drops trailing blanks, which here would sit inside the text;
    // a stand-in last character keeps them.
    id += '.';
    ConvertText(id);
    id.pop_back();
  }
  text.replace(at, 4, id);
}
