// Banners: the per-file banner text, its placement on each page, and the
// "##id" marker in user texts.
#include <cstring>
#include <ctime>

#include "platform.h"
#include "zebo.h"

void GetCurrentDate() {
  time_t t = static_cast<time_t>(Out.Elapsedtime);
  struct tm tmv;
  localtime_r(&t, &tmv);
  FoundFile& f = Job.FndFile;
  f.fsecs = static_cast<uint16_t>(tmv.tm_sec);
  f.fmins = static_cast<uint16_t>(tmv.tm_min);
  f.fhour = static_cast<uint16_t>(tmv.tm_hour);
  f.fday = static_cast<uint16_t>(tmv.tm_mday);
  f.fmonth = static_cast<uint16_t>(tmv.tm_mon + 1);
  f.fyear = static_cast<uint16_t>(tmv.tm_year + 1900);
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
      snprintf(date, dsize, "%.2u/%.2u/%.2u", f.fmonth, f.fday, f.fyear % 100);
      break;
    case 3:
      snprintf(date, dsize, "%.2u/%.2u/%.2u", f.fday, f.fmonth, f.fyear % 100);
      break;
    default:
      break;
  }
  snprintf(Job.FileTimeString, sizeof Job.FileTimeString, "%.2d:%.2d:%.2d", f.fhour, f.fmins,
           f.fsecs);
  std::string& b = Job.Banner;
  if (Cfg.bGaudyMode) {
    b = "(" + Cfg.FileComment + ")(" + (Cfg.bFNSpecified ? Cfg.AltFileName : Job.FNamePS) + ")[(" +
        date + ")(" + Job.FileTimeString + ")](";
  } else if (Cfg.bFNSpecified) {
    b = Cfg.AltFileName + "       Page: ";
  } else {
    b = std::string(Job.FNamePS) + "               " + date + "   " + Job.FileTimeString +
        "   Page: ";
  }
}

void InsertBanner() {
  int32_t y = Geo.GHeight;
  if (Job.bSwapThisPage && Cfg.bLandscape) y += int32_t(Cfg.PInfo.Top) - Cfg.PInfo.Bot;
  char tail[64];
  if (Cfg.bGaudyMode) {
    snprintf(tail, sizeof tail, "%u) %s %ld Gaudy\n", Job.PageNo_PS, Job.SwapText,
             static_cast<long>(y));
    StringOut(Job.Banner.c_str());
    StringOut(tail);
    return;
  }
  StringOut("2 F\n");
  std::string text = Job.Banner + std::to_string(Job.PageNo_PS);
  int32_t saved = Job.YLine;
  Job.YLine = y;
  BorWLine(text.c_str());
  Job.YLine = saved;
}

void CopyID(std::string& text, bool escaped) {
  size_t at = text.find("##id");
  if (at == std::string::npos) return;
  std::string id = Cfg.IDString;
  if (escaped) ConvertText(id);
  text.replace(at, 4, id);
}
