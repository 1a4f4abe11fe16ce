// The prolog's decorations (BoxPage, ShadePage, WM, TM, Gaudy with BOX and
// FitName, WR) as PDF operators. Text that is centred, fitted or framed is
// measured with the widths of pdf_font_widths, which are the printer's.
#include "pdf_decorations.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pdf_file.h"
#include "pdf_font_widths.h"
#include "zebo.h"

namespace {

void AddF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AddF(std::string& out, const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n > 0) out.append(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

double Width(const char* font, int set, const std::string& text, double size) {
  return PdfTextWidth(font, set, text.data(), text.size()) * size / 1000;
}

// The gaudy banner's fonts: Times-Bold and Helvetica-Bold as they are,
// Times-Roman in the document's set (GaudyInit's ft1, ft3 and ft2), by
// their resource names G1, G3 and G2.
struct GaudyFont {
  const char* resource;
  const char* name;
  int set;
};

// One line of BOX: centred at x, at baseline y, made smaller to fit room;
// outlined (white letters outlined in black) or in gray.
void BoxText(std::string& out, const GaudyFont& font, double size, const std::string& text, double x,
             double y, double room, double gray, bool outlined) {
  const double w = Width(font.name, font.set, text, size);
  const double scale = w > room ? room / w : 1;
  AddF(out, "q 1 0 0 1 %.2f %.2f cm %.5f 0 0 %.5f 0 0 cm BT /%s %.0f Tf %.3f 0 Td ", x, y, scale, scale,
       font.resource, size, -w / 2);
  if (outlined)
    out += "1 g 0 G 4 w 2 Tr ";
  else
    AddF(out, "%.2f g ", gray);
  out += PdfString(text) + " Tj ET Q\n";
}

// BOX: a box at (x, y) its top left corner, filled in box gray, framed 0.2
// points wide, and its lines centred in it.
void Box(std::string& out, const std::vector<std::string>& lines, double points, const GaudyFont& font,
         double box_gray, double text_gray, double x, double y, double w, double h) {
  const double size = points * 20;
  AddF(out, "%.2f g %.2f %.2f %.2f %.2f re f 0 g 4 w %.2f %.2f %.2f %.2f re S\n", box_gray, x, y - h, w, h,
       x, y - h, w, h);
  double base = y - (h - static_cast<double>(lines.size()) * size) / 2 - size * .85;
  for (const std::string& line : lines) {
    BoxText(out, font, size, line, x + w / 2, base, w - 80, text_gray, text_gray == 1);
    base -= size;
  }
}

// FitName: the name, or "..." and as much of its end as fits the room.
std::string FitName(const std::string& name, const GaudyFont& font, double size, double room) {
  if (Width(font.name, font.set, name, size) <= room) return name;
  double w = Width(font.name, font.set, "...", size);
  size_t k = name.size();
  while (k > 0) {
    double wk = Width(font.name, font.set, name.substr(k - 1, 1), size) + w;
    if (wk > room) break;
    w = wk;
    --k;
  }
  return "..." + name.substr(k);
}

}  // namespace

double PdfTextWidth(const char* font, int set, const char* text, size_t len) {
  for (const PdfFontWidths& w : PdfWidths) {
    if (strcmp(w.font, font) != 0 || w.set != set) continue;
    double total = 0;
    for (size_t i = 0; i < len; ++i) total += w.width[static_cast<unsigned char>(text[i])];
    return total;
  }
  return 600.0 * static_cast<double>(len);
}

const char* PdfWidthsFont(const char* font) {
  if (strcmp(font, "Helvetica-Oblique") == 0) return "Helvetica";
  if (strcmp(font, "Helvetica-BoldOblique") == 0) return "Helvetica-Bold";
  for (const PdfFontWidths& w : PdfWidths)
    if (strcmp(w.font, font) == 0) return w.font;
  return nullptr;
}

bool PdfTagLetters() {
  const std::string& text = Lay.TMString;
  return Lay.bUtf8Texts &&
         std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
}

int PdfTextSet() { return Cfg.bISO8859 && !Cfg.bIBMPCFont ? 1 : 2; }

std::string PdfUnescape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    if (s[i + 1] >= '0' && s[i + 1] <= '7') {
      int v = 0, n = 0;
      while (n < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') v = 8 * v + (s[++i] - '0'), ++n;
      out += static_cast<char>(v);
    } else {
      out += s[++i];
    }
  }
  return out;
}

// A frame 2 points outside the text column, 0.2 points wide.
void PdfBoxPage(std::string& out, const PageFrame& f, uint16_t left) {
  AddF(out, "ET q 4 w %d %d %d %d re S Q BT\n", left - 40, f.BottomLine - 40, f.Width + 80,
       f.THeight - f.BottomLine + f.YDecrement + 80);
}

// Bands of NLine lines, every other group, from the top down to a quarter
// of a line below the bottom line, as the prolog's for loop.
void PdfShadePage(std::string& out, const PageFrame& f, uint16_t left) {
  const double band = static_cast<double>(f.YDecrement) * Cfg.ShadeLines;
  const double last = f.BottomLine - f.YDecrement / 4.0;
  AddF(out, "ET q 0.%02u g\n", Cfg.Shade);
  for (double y = f.THeight + f.YDecrement - 2 * band - f.YDecrement / 4.0; y >= last; y -= 2 * band)
    AddF(out, "%u %.2f %u %.2f re f\n", left, y, f.Width, band);
  out += "Q BT\n";
}

// Times-Bold in the document's set, centred on the page's text, turned 60
// degrees (30 on a landscape page), in light gray.
void PdfWatermark(std::string& out, const PageFrame& f) {
  const std::string& text = Lay.BackText;
  size_t len = text.size();
  size_t points = len ? 1200 / len : 200;
  if (points > 200) points = 200;
  const double size = static_cast<double>(points * 20);
  const double w = std::trunc(Width("Times-Bold", PdfTextSet(), text, size));
  const double turn = (Cfg.bLandscape ? 30 : 60) * M_PI / 180;
  AddF(out, "ET q 1 0 0 1 %d %d cm %.6f %.6f %.6f %.6f 0 0 cm 0.95 g BT /" PDF_WATERMARK_FONT
            " %.0f Tf %.0f 0 Td ",
       f.Left + f.GWidth / 2, f.THeight / 2, cos(turn), sin(turn), -sin(turn), cos(turn), size,
       -std::trunc(w / 2));
  out += PdfString(text) + " Tj ET Q BT\n";
}

// TM: the tag in slot 3's Helvetica on a white ground, at the foot.
void PdfTag(std::string& out, const PageFrame& f, uint32_t size) {
  const std::string& text = Lay.TMString;
  const double w = Width("Helvetica", PdfTagLetters() ? PdfTextSet() : 0, text, size);
  AddF(out, "ET q 1 g %u %.2f %.3f %u re f Q BT /F3 %u Tf 1 0 0 1 %u 375 Tm ", f.Left, 375 - size / 4.0, w,
       size, size, f.Left);
  out += PdfString(text) + " Tj\n";
}

// Gaudy: the date and the page number in boxes an inch wide in the top
// corners (swapped on a swapped page), the comment over the file name
// between them, and the frame round the text with its column line.
void PdfGaudyBanner(std::string& out, const PageFrame& f, uint32_t page, int32_t top) {
  static const GaudyFont ft1 = {"G1", "Times-Bold", 0}, ft3 = {"G3", "Helvetica-Bold", 0};
  const GaudyFont ft2 = {"G2", "Times-Roman", PdfTextSet()};
  const bool swapped = Job.bSwapThisPage && !Cfg.bLandscape;
  const double lx = f.Left, rx = f.Left + f.GWidth - 1440.0, width = f.GWidth;
  std::string number = std::to_string(page);
  if (Cfg.bPageOfTotal) number += " of " + std::to_string(Job.FilePages);
  const std::string& name = Cfg.bFNSpecified ? Lay.AltFileName : Job.FNamePS;
  out += "ET q\n";
  Box(out, {Job.FileDateString, Job.FileTimeString}, 12, ft1, .7, 0, swapped ? rx : lx, top, 1440, 720);
  Box(out, {number}, 30, ft3, .7, 1, swapped ? lx : rx, top, 1440, 720);
  Box(out, {FitName(PdfUnescape(name), ft2, 280, width - 2960)}, 14, ft2, .94, 0, lx + 1440, top - 360,
      width - 2880, 360);
  Box(out, {PdfUnescape(Lay.FileComment)}, 14, ft2, 1, 0, lx + 1440, top, width - 2880, 360);
  const double ybot = top - 720.0;
  if (Cfg.bBoxPage)
    AddF(out, "%.2f %.2f m %.2f %.2f l %.2f %d l %.2f %d l %.2f %.2f l %.2f %.2f l S\n", lx, ybot, lx - 40,
         ybot, lx - 40, f.BottomLine - 40, lx + width + 40, f.BottomLine - 40, lx + width + 40, ybot,
         lx + width, ybot);
  if (Cfg.bTwoCol)
    AddF(out, "%.2f %d m %.2f %.2f l S\n", lx + width / 2, Cfg.bBoxPage ? f.BottomLine - 40 : f.BottomLine,
         lx + width / 2, ybot);
  out += "Q BT\n";
}

// WR: Symbol's carriage return at four fifths of the body size, 3 points
// right of the text.
void PdfWrapMark(std::string& out, const PageFrame& f, uint16_t left, int32_t y) {
  AddF(out, "ET q BT /" PDF_WRAP_FONT " %u Tf 1 0 0 1 %d %d Tm (\\277) Tj ET Q BT\n",
       8u * Cfg.FontSizeBy10 / 5u, left + f.Width + 60, y);
}
