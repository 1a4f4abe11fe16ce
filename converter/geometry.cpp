// Page geometry and the job texts, derived once from the settings.
#include <cstring>
#include <utility>

#include "platform.h"
#include "zebo.h"

namespace {

// The gaudy banner's two corner boxes (an inch each) and the 2 points each
// side by which its boxes inset their text, in 1/20 point.
constexpr int32_t kGaudyCorners = 2 * 1440;
constexpr int32_t kGaudyInset = 2 * 40;

uint16_t Pick(uint16_t given, uint16_t landscape, uint16_t portrait) {
  return given ? given : Cfg.bLandscape ? landscape : portrait;
}

}  // namespace

void GetReady() {
  // The gaudy first-page banner followed by the no-banner option: the later
  // option wins, so no file turns the banner back on.
  if (Cfg.bGaudy1 && !Cfg.bBannerOn) Cfg.bGaudy1 = Cfg.bGaudyMode = 0;
  PaperInfo& p = Cfg.PInfo;
  if (Cfg.bLandscape) std::swap(p.PaperH, p.PaperW);
  p.Left = Pick(Cfg.NewLeft, p.LeftLM, p.LeftPM);
  p.Right = Pick(Cfg.NewRight, p.RightLM, p.RightPM);
  p.Top = Pick(Cfg.NewTop, p.TopLM, p.TopPM);
  p.Bot = Pick(Cfg.NewBot, p.BotLM, p.BotPM);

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
  Geo.GWidth = static_cast<uint16_t>(gwidth);
  Geo.Width = static_cast<uint16_t>(width);
  Geo.GHeight = static_cast<uint16_t>(gheight);
  Geo.BannerGap = static_cast<uint16_t>(gap);
  Geo.THeight = static_cast<uint16_t>(theight);
  Geo.YDecrement = pitch;
  if (!Cfg.bLineLimitSpecified) Cfg.MaxLineLength = static_cast<uint16_t>(width / charwidth);

  GetName();
  Cfg.IDString = std::string(Cfg.UserID) + "@" + Cfg.Host;
  Cfg.TMString.clear();
  if (Cfg.bPrintName) Cfg.TMString = "[ " + Cfg.IDString + " ]";

  if (Cfg.bUtf8Input) {
    // The user's texts are UTF-8 too: decoded to the document's set, then
    // escaped with the encoding that prints them.
    Utf8Prepare();
    Cfg.FileComment = Cfg.FileCommentRaw;
    Utf8DecodeText(Cfg.FileComment);
    ConvertText(Cfg.FileComment);
    Cfg.AltFileName = Cfg.AltFileNameRaw;
    Utf8DecodeText(Cfg.AltFileName);
    ConvertText(Cfg.AltFileName);
    Cfg.BackTextRaw = Cfg.BackText;
    Utf8DecodeText(Cfg.BackText);
    Utf8DecodeText(Cfg.TMString);
  }
  if (!Cfg.FileComment.empty()) CopyID(Cfg.FileComment, kIdEscaped);
  if (Cfg.bFNSpecified) CopyID(Cfg.AltFileName, kIdEscaped);
  if (Cfg.bBackText) CopyID(Cfg.BackText, kIdShown);
  if (Cfg.bBackText && Cfg.bUtf8Input) CopyID(Cfg.BackTextRaw, kIdRaw);

  snprintf(Cfg.LineStr, sizeof Cfg.LineStr, ")%c\n", Cfg.bManMode ? 'W' : 'B');
  bool iso = Cfg.bISO8859 && !Cfg.bIBMPCFont;
  strcpy(Cfg.ReEncArray, iso ? "ISOLatin1Encoding" : "European");
  strcpy(Cfg.ReEncFunc, iso ? "NewEncode" : "ReEncodeSmall");
}
