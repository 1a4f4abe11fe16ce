// The layout's side of the page writer seam: a run's pages reach the
// document only through the page writer's calls.
#include "page_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sandbox.h"

namespace {

// Notes every call, and writes nothing.
class Recorder final : public PageWriter {
 public:
  std::vector<std::string> calls;

  void BeginDocument(const char* title) override { calls.push_back(std::string("doc ") + title); }
  void EndDocument() override { calls.push_back("end doc"); }
  void BeginPage(const PageFrame& f) override {
    calls.push_back("page " + std::to_string(Job.PageNo_PS) + " left " + std::to_string(f.Left) +
                    " top " + std::to_string(f.THeight) + " pitch " + std::to_string(f.YDecrement));
  }
  void BeginColumn(uint16_t left) override { calls.push_back("column " + std::to_string(left)); }
  void EndPage() override { calls.push_back("end page"); }
  void EndFile() override { calls.push_back("end file"); }
  void Line(int32_t y, const char* text, size_t len) override {
    calls.push_back("line " + std::to_string(y) + " " + std::string(text, len));
  }
  void ShowOn(const char* text, size_t len, bool overstrike) override {
    calls.push_back(std::string(overstrike ? "strike " : "on ") + std::string(text, len));
  }
  void TextLine(int32_t y, const char* text, size_t len, bool plain) override {
    calls.push_back(std::string(plain ? "plain " : "text ") + std::to_string(y) + " " +
                    std::string(text, len));
  }
  void Font(unsigned slot) override { calls.push_back("font " + std::to_string(slot)); }
  void Decoration(Decor what, int32_t, int32_t) override {
    calls.push_back("decor " + std::to_string(static_cast<int>(what)));
  }
};

// Two columns, boxed, with lines to escape, a trailing blank, an empty
// line and a form feed: the calls say it all, and no byte reaches the
// page output past the writer.
TEST(PageWriterSeam, TheLayoutHandsItsPagesToThePageWriter) {
  Sandbox sb;
  Cfg.bBannerOn = 0;
  Cfg.bBoxPage = 1;
  Cfg.bTwoCol = 1;
  Recorder rec;
  Out.Pages = &rec;
  const std::string page = sb.Lines("one \n\n(two)\n\fthree\n");
  Out.Pages = PostScriptPages();
  EXPECT_EQ(page, "");
  const std::string first = "page 1 left 720 top " + std::to_string(Lay.GHeight) + " pitch " +
                            std::to_string(Lay.YDecrement);
  const int32_t y0 = Lay.GHeight, y2 = y0 - 2 * Lay.YDecrement;
  const std::vector<std::string> want = {
      first,  "decor 0", "font 0", "plain " + std::to_string(y0) + " one",
      "text " + std::to_string(y2) + " (two)",
      "column " + std::to_string(720 + Lay.Width + Lay.Left + Lay.Right), "decor 0",
      "plain " + std::to_string(y0) + " three"};
  EXPECT_EQ(rec.calls, want);
}

}  // namespace
