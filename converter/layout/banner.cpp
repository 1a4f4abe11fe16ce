// Banners: the per-file banner text, its placement on each page, and the
// "##id" marker in user texts.
#include <cstring>
#include <ctime>
#include <utility>

#include "decimal.h"
#include "platform.h"
#include "texts.h"
#include "unicode.h"
#include "zebo.h"

namespace {

uint32_t CharWidth(const FontWidths* f, unsigned char c) {
  if (!f) return 600;
  return c >= 32 && c <= 126 ? f->ascii[c - 32] : f->widest;
}

// The length of the character that starts at p in an escaped PostScript
// string: a backslash and three octal digits, a backslash and the
// character, or the character itself; *c is the character it prints.
size_t EscapedChar(const char* p, unsigned char* c) {
  if (p[0] != '\\') {
    *c = static_cast<unsigned char>(p[0]);
    return 1;
  }
  if (p[1] >= '0' && p[1] <= '7') {
    *c = static_cast<unsigned char>((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
    return 4;
  }
  *c = static_cast<unsigned char>(p[1]);
  return 2;
}

uint32_t TextWidth(const FontWidths* f, const char* text, size_t len) {
  uint32_t width = 0;
  unsigned char c;
  for (size_t i = 0; i < len; i += EscapedChar(text + i, &c)) {
    EscapedChar(text + i, &c);
    width += CharWidth(f, c);
  }
  return width;
}

// Where the name is gone and the banner line is still too wide (an
// envelope in portrait), the runs of blanks between the fields shrink, each
// to one blank at the least, from `from` on.
void ShrinkGaps(const FontWidths* f, std::string& line, size_t from, uint32_t width, uint32_t room) {
  for (size_t gap = line.find("  ", from); width > room && gap != std::string::npos;
       gap = line.find("  ", from)) {
    line.erase(gap, 1);
    width -= CharWidth(f, ' ');
  }
}

// The banner line of this page when it is wider than the text: the name
// loses its beginning behind "..." until the line fits, so that the date,
// the time and the page number stay on the paper.
std::string ShortenedBanner(const FontWidths* f, const char* page, uint32_t room) {
  const std::string& b = Job.Banner;
  const uint32_t dots = 3 * CharWidth(f, '.');
  const uint32_t rest = Job.BannerWidth - Job.BannerNameWidth + TextWidth(f, page, strlen(page));
  uint32_t name = Job.BannerNameWidth;
  size_t from = 0;
  unsigned char c;
  while (from < Job.BannerNameLen && rest + dots + name > room) {
    from += EscapedChar(b.c_str() + from, &c);
    name -= CharWidth(f, c);
  }
  std::string line = "..." + b.substr(from) + page;
  ShrinkGaps(f, line, 0, rest + dots + name, room);
  return line;
}

// The width of a character of a mixed banner: one of another font fills
// its cells, 600 units a column (a resident font's extra glyph is taken
// to be as wide as its font's widest).
uint32_t MixedWidth(const FontWidths* f, unsigned char c, uint32_t place) {
  if (!place) return CharWidth(f, c);
  if (GlyphFont(place, true) == 1 && f) return f->widest;
  return 600u * static_cast<uint32_t>(GlyphColumns(place));
}

// The banner whose name holds characters of other fonts, in runs of one
// font each, shortened as ShortenedBanner does.
void InsertMixedBanner(const FontWidths* f, const char* page, uint32_t room) {
  std::string text = Glyphs.Banner + page;
  const uint32_t* places = Glyphs.BannerPlaces.data();
  size_t nplaces = Glyphs.BannerPlaces.size();
  const unsigned char* u = reinterpret_cast<const unsigned char*>(text.data());
  uint32_t width = 0;
  for (size_t i = 0; i < text.size(); ++i) width += MixedWidth(f, u[i], i < nplaces ? places[i] : 0);
  size_t from = 0, field = 0;
  if (width > room) {
    width += 3 * CharWidth(f, '.');
    while (from < nplaces && width > room) {
      width -= MixedWidth(f, u[from], places[from]);
      ++from;
    }
    text.replace(0, from, "...");
    field = 3;
    ShrinkGaps(f, text, field + nplaces - from, width, room);
  }
  WriteRuns(reinterpret_cast<const unsigned char*>(text.data()), text.size(), places + from,
            nplaces - from, field, kBannerRole, 2);
}

// A banner name of characters beyond the document's set keeps them when
// the head font has them from another font: the banner is then written in
// runs (Glyphs.Banner), else as it always was.
void MakeMixedBanner(const std::string& shown_name) {
  Glyphs.Banner.clear();
  const bool utf8 = Cfg.bFNSpecified ? Lay.bUtf8Texts : Utf8Name(Job.FNameRaw.c_str());
  if (!utf8 || Job.bGaudyMode ||
      !(Glyphs.ResidentSlot[kBannerRole] || Glyphs.DrawnSlot[kBannerRole]))
    return;
  std::string bytes;
  if (DecodeMixed(RawName(), &bytes, &Glyphs.BannerPlaces))
    Glyphs.Banner = bytes + Job.Banner.substr(shown_name.size());
}

}  // namespace

// The widths of the banner's font (the bold font, slot 2); none for the
// fonts whose every glyph is 600 wide (Courier's and the IBM PC font).
const FontWidths* BannerFontWidths() {
  for (const FontWidths& f : BannerFonts)
    if (strcmp(f.FontName, Cfg.Font[0]) == 0) return &f;
  return nullptr;
}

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
  const std::string& name = Cfg.bFNSpecified ? Lay.AltFileName : Job.FNamePS;
  std::string& b = Job.Banner;
  if (Job.bGaudyMode) {
    // The first operands of the prolog's Gaudy; InsertBanner adds the rest.
    b = "(" + Lay.FileComment + ")" + GaudyName(name) + "[(" + date + ")(" + Job.FileTimeString + ")](";
  } else if (Cfg.bFNSpecified) {
    b = name + "       Page: ";
  } else {
    b = name + "               " + date + "   " + Job.FileTimeString + "   Page: ";
  }
  if (!Job.bGaudyMode) {
    const FontWidths* widths = Lay.BannerWidths;
    Job.BannerNameLen = name.size();
    Job.BannerNameWidth = TextWidth(widths, name.c_str(), name.size());
    Job.BannerWidth = TextWidth(widths, b.c_str(), b.size());
    MakeMixedBanner(name);
  }
}

void InsertBanner() {
  const int32_t y = Lay.GHeight + SwapShift();
  if (Job.bGaudyMode) {
    Out.Pages->Decoration(Decor::kGaudyBanner, static_cast<int32_t>(Job.PageNo_PS), y);
    return;
  }
  Out.Pages->Font(2);
  // The page field: the page's number, or under -pn "n of m".
  char tail[48];
  decimal::Text page(tail);
  page << Job.PageNo_PS;
  if (Cfg.bPageOfTotal) page << " of " << Job.FilePages;
  tail[page.Length()] = '\0';
  const int32_t saved = Job.YLine;
  Job.YLine = y;
  // The room is the text width; 1/20 point is 5 thousandths of 10 points.
  const FontWidths* f = Lay.BannerWidths;
  const uint32_t room = 5u * Lay.GWidth;
  if (!Glyphs.Banner.empty()) {
    InsertMixedBanner(f, tail, room);
  } else if (Job.BannerWidth + TextWidth(f, tail, strlen(tail)) > room) {
    BorWLine(ShortenedBanner(f, tail, room).c_str());
  } else {
    // The page number is put on the end of the banner text for this one
    // line; from the second page on the string has the room, so nothing is
    // allocated.
    const size_t len = Job.Banner.size();
    Job.Banner += tail;
    BorWLine(Job.Banner.c_str());
    Job.Banner.resize(len);
  }
  Job.YLine = saved;
}

void CopyID(std::string& text, IdForm form) {
  if (form == kIdRaw) {
    text = RawWithId(std::move(text));
    return;
  }
  size_t at = text.find("##id");
  if (at == std::string::npos) return;
  // The user and host names are the system's, in UTF-8 where the input is.
  std::string id = Lay.IDString;
  if (Lay.bUtf8Texts) Utf8DecodeText(id);
  if (form == kIdEscaped) {
    // Escaping drops trailing blanks, which here would sit inside the text;
    // a stand-in last character keeps them.
    id += '.';
    ConvertText(id);
    id.pop_back();
  }
  text.replace(at, 4, id);
}

