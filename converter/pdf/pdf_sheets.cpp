// Sheets, page labels and bookmarks of a PDF document. What PostScript
// leaves to the printer (the slots of a sheet, the order of the pages,
// the empty back side) is done here, by the same rules as sheets.cpp and
// the prolog's StartPage and UpStart.
#include "pdf_sheets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zebo.h"

namespace {

std::string Num(double v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.4f", v);
  char* p = buf + strlen(buf) - 1;
  while (*p == '0') *p-- = '\0';
  if (*p == '.') *p = '\0';
  return buf;
}

std::string Translate(double x, double y) { return "1 0 0 1 " + Num(x) + " " + Num(y) + " cm\n"; }

// A title as a PDF text string: ASCII as it is, anything else as UTF-16
// from the name's UTF-8 (or Latin-1 where it is not UTF-8).
std::string TextString(const std::string& s) {
  bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
  if (ascii) return PdfString(s);
  std::string out = "<FEFF";
  char hex[8];
  auto put = [&](uint32_t u) {
    if (u >= 0x10000) {
      u -= 0x10000;
      snprintf(hex, sizeof hex, "%04X", 0xD800 + (u >> 10));
      out += hex;
      u = 0xDC00 + (u & 0x3FF);
    }
    snprintf(hex, sizeof hex, "%04X", u);
    out += hex;
  };
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  while (p < end) {
    uint32_t u = *p;
    int more = u >= 0xF0 && u < 0xF8 ? 3 : u >= 0xE0 ? 2 : u >= 0xC2 && u < 0xE0 ? 1 : 0;
    if (u >= 0xF8) more = 0;
    bool ok = u < 0x80 || more > 0;
    if (ok && end - p > more) {
      uint32_t v = more ? u & (0x3F >> more) : u;
      for (int k = 1; k <= more && ok; ++k) {
        ok = (p[k] & 0xC0) == 0x80;
        v = (v << 6) | (p[k] & 0x3F);
      }
      if (ok) {
        put(v);
        p += more + 1;
        continue;
      }
    }
    put(*p++);  // not UTF-8: Latin-1
  }
  return out + ">";
}

}  // namespace

void PdfSheets::Begin(PdfFile* file, uint32_t resources, uint32_t tree) {
  file_ = file;
  tree_ = tree;
  resources_ = resources;
  sheets_.clear();
  slots_.clear();
  reversed_.clear();
  marks_.clear();
  odd_side_ = false;
  title_pending_ = false;
  opening_ = Cfg.PagesUp == 1 ? "q " + SheetBase() : "";
}

void PdfSheets::FileBegins(const std::string& title) {
  pending_title_ = title;
  title_pending_ = true;
}

// The sheet's frame (the prolog's StartPage for its first slot): the
// layout's units, the landscape turn, and for 2-up and 4-up UpStart.
std::string PdfSheets::SheetBase() const {
  std::string out = "0.05 0 0 0.05 0 0 cm\n";
  if (Cfg.bLandscape) out += "0 1 -1 0 0 0 cm\n" + Translate(0, -Lay.PaperH);
  if (Cfg.PagesUp == 1) return out;
  const double scale = strtod(Lay.ScaleUp, nullptr);
  const double pw = Lay.PaperW / scale, ph = Lay.PaperH / scale;
  out += Num(scale) + " 0 0 " + Num(scale) + " 0 0 cm\n";
  if (Cfg.PagesUp == 2) {
    if (Cfg.bLandscape)
      out += Translate(0, ph) + "0 -1 1 0 0 0 cm\n" + Translate(0, pw / 2);
    else
      out += "0 1 -1 0 0 0 cm\n" + Translate(0, -pw);
  } else {
    out += Translate(0, ph / 2);
  }
  return out;
}

// The move from slot `slot` - 1 to `slot` (1-based slots from 2).
std::string PdfSheets::SlotStep(size_t slot) const {
  const double scale = strtod(Lay.ScaleUp, nullptr);
  const double pw = Lay.PaperW / scale, ph = Lay.PaperH / scale;
  if (Cfg.PagesUp == 2) return Cfg.bLandscape ? Translate(0, -pw / 2) : Translate(ph / 2, 0);
  return slot == 3 ? Translate(-pw / 2, -ph / 2) : Translate(pw / 2, 0);
}

const std::string& PdfSheets::Opening() const { return opening_; }

const char* PdfSheets::Closing() const { return Cfg.PagesUp == 1 ? "Q\n" : ""; }

void PdfSheets::Page(std::string& content, uint32_t label) {
  const uint32_t obj = file_->NewObject();
  if (Cfg.PagesUp == 1) {
    const uint32_t stream = file_->NewObject();
    // The page is the sheet: its content stream has the sheet's frame.
    file_->BeginObject(obj);
    file_->PutF("<< /Type /Page /Parent %u 0 R /MediaBox [0 0 %u %u] /Resources %u 0 R /Contents %u 0 R >>\n"
                "endobj\n",
                tree_, Cfg.Paper.mediawidth, Cfg.Paper.mediaheight, resources_, stream);
    file_->PageStream(stream, content);
  } else {
    // A form the sheet places; nothing of it is clipped, as on paper.
    char dict[160];
    snprintf(dict, sizeof dict,
             " /Type /XObject /Subtype /Form /BBox [-100000 -100000 100000 100000] /Resources %u 0 R",
             resources_);
    file_->PageStream(obj, content, dict);
  }
  Placed p{obj, label};
  if (Cfg.bPrintInv) {
    reversed_.push_back(p);
    return;
  }
  if (title_pending_) {
    marks_.push_back({pending_title_, Sheets()});
    title_pending_ = false;
  }
  Place(p);
}

void PdfSheets::Place(const Placed& page) {
  slots_.push_back(page);
  if (slots_.size() == Cfg.PagesUp) PrintSheet();
}

void PdfSheets::PrintSheet() {
  if (slots_.empty()) return;
  if (Cfg.PagesUp == 1) {
    sheets_.push_back(slots_[0]);
  } else {
    std::string content = "q " + SheetBase();
    std::string xobjects;
    for (size_t k = 0; k < slots_.size(); ++k) {
      if (k) content += SlotStep(k + 1);
      content += "/P" + std::to_string(k) + " Do\n";
      xobjects += " /P" + std::to_string(k) + " " + std::to_string(slots_[k].obj) + " 0 R";
    }
    content += "Q\n";
    const uint32_t obj = file_->NewObject(), stream = file_->NewObject();
    file_->BeginObject(obj);
    file_->PutF("<< /Type /Page /Parent %u 0 R /MediaBox [0 0 %u %u] /Resources << /XObject <<", tree_,
                Cfg.Paper.mediawidth, Cfg.Paper.mediaheight);
    file_->Put(xobjects);
    file_->PutF(" >> >> /Contents %u 0 R >>\nendobj\n", stream);
    file_->PageStream(stream, content);
    sheets_.push_back({obj, slots_[0].label});
  }
  slots_.clear();
  ++Job.SheetNo;
  if (Cfg.bDuplex) odd_side_ = !odd_side_;
}

// After an odd number of duplex sides, an empty page, so that the next
// file begins on a front side.
void PdfSheets::BlankBackSide() {
  if (!odd_side_) return;
  odd_side_ = false;
  const uint32_t obj = file_->NewObject(), stream = file_->NewObject();
  file_->BeginObject(obj);
  file_->PutF("<< /Type /Page /Parent %u 0 R /MediaBox [0 0 %u %u] /Resources << >> /Contents %u 0 R >>\n"
              "endobj\n",
              tree_, Cfg.Paper.mediawidth, Cfg.Paper.mediaheight, stream);
  file_->PlainStream(stream, "");
  sheets_.push_back({obj, 0});
  ++Job.SheetNo;
}

void PdfSheets::EndFile() {
  if (!reversed_.empty()) {
    if (title_pending_) marks_.push_back({pending_title_, Sheets()});
    title_pending_ = false;
    for (size_t k = reversed_.size(); k-- > 0;) Place(reversed_[k]);
    reversed_.clear();
  }
  title_pending_ = false;
  if (!Cfg.bFlushPage) return;
  PrintSheet();
  BlankBackSide();
}

void PdfSheets::Close() {
  PrintSheet();
  BlankBackSide();
}

void PdfSheets::WriteTree() {
  // Page labels: a range a run of consecutive numbers; "-" the back sides.
  labels_ = file_->NewObject();
  file_->BeginObject(labels_);
  file_->Put("<< /Nums [");
  for (size_t i = 0; i < sheets_.size(); ++i) {
    const uint32_t label = sheets_[i].label;
    const bool follows = i > 0 && label && sheets_[i - 1].label && label == sheets_[i - 1].label + 1;
    if (follows) continue;
    if (label)
      file_->PutF("\n%zu << /S /D /St %u >>", i, label);
    else
      file_->PutF("\n%zu << /P (-) >>", i);
  }
  file_->Put("\n] >>\nendobj\n");
  // One bookmark a file, at its first page, in the order of the files.
  outline_ = 0;
  if (!marks_.empty()) {
    outline_ = file_->NewObject();
    const uint32_t first = file_->NewObject();
    for (size_t i = 1; i < marks_.size(); ++i) file_->NewObject();
    for (size_t i = 0; i < marks_.size(); ++i) {
      const uint32_t n = first + static_cast<uint32_t>(i);
      const uint32_t sheet = std::min<uint32_t>(marks_[i].sheet, Sheets() ? Sheets() - 1 : 0);
      file_->BeginObject(n);
      file_->Put("<< /Title ");
      file_->Put(TextString(marks_[i].title));
      file_->PutF(" /Parent %u 0 R", outline_);
      if (i) file_->PutF(" /Prev %u 0 R", n - 1);
      if (i + 1 < marks_.size()) file_->PutF(" /Next %u 0 R", n + 1);
      if (Sheets()) file_->PutF(" /Dest [%u 0 R /Fit]", sheets_[sheet].obj);
      file_->Put(" >>\nendobj\n");
    }
    file_->BeginObject(outline_);
    file_->PutF("<< /Type /Outlines /First %u 0 R /Last %u 0 R /Count %zu >>\nendobj\n", first,
                first + static_cast<uint32_t>(marks_.size()) - 1, marks_.size());
  }
  file_->BeginObject(tree_);
  file_->PutF("<< /Type /Pages /Count %zu /Kids [", sheets_.size());
  for (size_t k = 0; k < sheets_.size(); ++k) file_->PutF(k % 10 ? " %u 0 R" : "\n%u 0 R", sheets_[k].obj);
  file_->Put("\n] >>\nendobj\n");
}

std::string PdfSheets::CatalogEntries() {
  std::string out = " /PageLabels " + std::to_string(labels_) + " 0 R";
  if (outline_) out += " /Outlines " + std::to_string(outline_) + " 0 R";
  std::string prefs;
  if (Cfg.bDuplex) prefs += Cfg.bTumble ? " /Duplex /DuplexFlipShortEdge" : " /Duplex /DuplexFlipLongEdge";
  if (Cfg.Copies > 1) prefs += " /NumCopies " + std::to_string(Cfg.Copies);
  // Those two entries came with PDF 1.7; the file says so.
  if (!prefs.empty()) out += " /Version /1.7 /ViewerPreferences <<" + prefs + " >>";
  return out;
}
