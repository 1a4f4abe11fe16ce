// Page geometry and the job texts, derived once from the settings.
#include <cstring>

#include "layout_write.h"
#include "platform.h"
#include "texts.h"
#include "zebo.h"

namespace {

// The margins without -ma, in portrait and in landscape.
constexpr uint16_t LeftPM = 720, RightPM = 440, TopPM = 720, BotPM = 720;
constexpr uint16_t LeftLM = 440, RightLM = 440, TopLM = 720, BotLM = 440;

// The gaudy banner's two corner boxes (an inch each) and the 2 points each
// side by which its boxes inset their text, in 1/20 point.
constexpr int32_t kGaudyCorners = 2 * 1440;
constexpr int32_t kGaudyInset = 2 * 40;

uint16_t Pick(uint16_t given, uint16_t landscape, uint16_t portrait) {
  return given ? given : Cfg.bLandscape ? landscape : portrait;
}

// Without an encoding option the option texts and the -id tag are read as
// UTF-8 when one of them is UTF-8 text and none holds a byte beyond ASCII
// that is not: one decision for them all, since "##id" copies the tag into
// the others.
bool TextsAreUtf8() {
  bool any = false;
  auto look = [&any](const std::string& text) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return true;
    any = true;
    return Utf8Text(text);
  };
  bool id = Cfg.bPrintName;
  for (const std::string* t : {&Cfg.FileCommentRaw, &Cfg.AltFileNameRaw, &Cfg.BackText})
    id = id || t->find("##id") != std::string::npos;
  return look(Cfg.FileCommentRaw) && (!Cfg.bFNSpecified || look(Cfg.AltFileNameRaw)) &&
         (!Cfg.bBackText || look(Cfg.BackText)) && (!id || look(Lay.IDString)) && any;
}

// The paper in the page's orientation and the margins in effect.
void DerivePaper() {
  // The system's paper that was not taken is told of once the options are
  // read: -sz may have named another.
  if (!Cfg.PaperWarning.empty()) Say("%s%s", Out.VerString, Cfg.PaperWarning.c_str());
  const PaperSize& paper = Cfg.Paper;
  Lay.PaperName = paper.name;
  Lay.PaperH = Cfg.bLandscape ? paper.width : paper.height;
  Lay.PaperW = Cfg.bLandscape ? paper.height : paper.width;
  Lay.ScaleUp = Cfg.PagesUp == 4 ? ".49" : paper.scale;
  Lay.Left = Pick(Cfg.NewLeft, LeftLM, LeftPM);
  Lay.Right = Pick(Cfg.NewRight, RightLM, RightPM);
  Lay.Top = Pick(Cfg.NewTop, TopLM, TopPM);
  Lay.Bot = Pick(Cfg.NewBot, BotLM, BotPM);
}

// The text block, the line pitch and the line length; a layout that leaves
// no room ends the run.
void DeriveGeometry() {
  const Layout& p = Lay;
  // Worked out wide, so that settings leaving no room are seen as such
  // instead of wrapping round to huge 16-bit values.
  const int32_t size = Cfg.FontSizeBy10;
  int32_t gwidth = int32_t(p.PaperW) - p.Left - p.Right;
  int32_t width = Cfg.bTwoCol ? int32_t(p.PaperW / 2) - p.Left - p.Right : gwidth;
  int32_t gheight = int32_t(p.PaperH) - p.Top - (Cfg.bGaudyMode ? 0 : 2 * size);
  int32_t gap = Cfg.bBannerOn ? (Cfg.bGaudyMode ? 720 : 80) + 24 * size / 10 : 0;
  int32_t theight = gheight - gap;
  int32_t pitch = static_cast<int32_t>(int64_t(size) * Cfg.LineSpace / 50);
  int32_t charwidth = 12 * size / 10;
  if (width <= 0 || theight <= int32_t(p.Bot) || pitch <= 0 || charwidth <= 0) {
    Say("%sMargins and font size leave no room for text (column width %ld, text height %ld, "
        "line pitch %ld).\n",
        Out.VerString, static_cast<long>(width), static_cast<long>(theight - p.Bot),
        static_cast<long>(pitch));
    MyExit(1, 0);
  }
  // The gaudy banner puts boxes an inch wide in the two top corners and
  // between them the name and the comment, which are fitted to their
  // boxes less 2 points each side: those need a width beyond that.
  if (Cfg.bBannerOn && Cfg.bGaudyMode && gwidth <= kGaudyCorners + kGaudyInset) {
    Say("%sMargins leave no room for the gaudy banner (text width %ld, the banner needs more "
        "than %ld).\n",
        Out.VerString, static_cast<long>(gwidth), static_cast<long>(kGaudyCorners + kGaudyInset));
    MyExit(1, 0);
  }
  Lay.GWidth = static_cast<uint16_t>(gwidth);
  Lay.Width = static_cast<uint16_t>(width);
  Lay.GHeight = static_cast<uint16_t>(gheight);
  Lay.BannerGap = static_cast<uint16_t>(gap);
  Job.THeight = static_cast<uint16_t>(theight);
  Lay.YDecrement = pitch;
  Lay.BannerWidths = BannerFontWidths();
  Lay.MaxLineLength =
      Cfg.bLineLimitSpecified ? Cfg.MaxLineLength : static_cast<uint16_t>(width / charwidth);
}

// The identity, the user's texts as the document shows them, and the names
// the setup writes.
void DeriveTexts() {
  GetName();
  Lay.IDString = std::string(Lay.UserID) + "@" + Lay.Host;
  Lay.TMString.clear();
  if (Cfg.bPrintName) Lay.TMString = "[ " + Lay.IDString + " ]";

  Lay.FileComment = Cfg.FileComment;
  Lay.AltFileName = Cfg.AltFileName;
  Lay.BackText = Cfg.BackText;
  Lay.BackTextRaw.clear();
  Lay.bUtf8Texts = Cfg.bUtf8Input || (!Cfg.bByteInput && TextsAreUtf8());
  // Without -enb the inputs may be decoded: the map is ready for them.
  if (!Cfg.bByteInput) Utf8Prepare();
  if (Lay.bUtf8Texts) {
    // The user's texts are UTF-8 too: decoded to the document's set, then
    // escaped with the encoding that prints them.
    Lay.FileComment = Cfg.FileCommentRaw;
    Utf8DecodeText(Lay.FileComment);
    ConvertText(Lay.FileComment);
    Lay.AltFileName = Cfg.AltFileNameRaw;
    Utf8DecodeText(Lay.AltFileName);
    ConvertText(Lay.AltFileName);
    Lay.BackTextRaw = Cfg.BackText;
    Utf8DecodeText(Lay.BackText);
    Utf8DecodeText(Lay.TMString);
  }
  if (!Lay.FileComment.empty()) CopyID(Lay.FileComment, kIdEscaped);
  if (Cfg.bFNSpecified) CopyID(Lay.AltFileName, kIdEscaped);
  if (Cfg.bBackText) CopyID(Lay.BackText, kIdShown);
  if (Cfg.bBackText && Lay.bUtf8Texts) CopyID(Lay.BackTextRaw, kIdRaw);

  snprintf(Lay.LineStr, sizeof Lay.LineStr, ")%c\n", Cfg.bManMode ? 'W' : 'B');
  bool iso = Cfg.bISO8859 && !Cfg.bIBMPCFont;
  strcpy(Lay.ReEncArray, iso ? "ISOLatin1Encoding" : "European");
  strcpy(Lay.ReEncFunc, iso ? "NewEncode" : "ReEncodeSmall");
  for (int i = 0; i < 2; ++i)
    strcpy(Lay.FontPrefix[i], strcmp(Cfg.Font[i], "IBMPCFont") == 0 ? "" : "ZEBO");
}

}  // namespace

void GetReady() {
  DerivePaper();
  DeriveGeometry();
  // The run starts with the settings' banner and line number width.
  Job.bGaudyMode = Cfg.bGaudyMode;
  Job.bBannerOn = Cfg.bBannerOn;
  Job.LineNumberWidth = Cfg.LineNumberWidth;

  DeriveTexts();
}
