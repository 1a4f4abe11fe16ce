// The layout's side of the page writer seam: a run's pages reach the
// document only through the page writer's calls.
#include "page_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sandbox.h"
#include "unicode.h"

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
  // "runs y base:" and each run as "slot=bytes" for the line's own font,
  // "slot:codes" for another, a code outside printable ASCII as \ooo.
  void RunLine(int32_t y, const FontRun* runs, size_t n, unsigned base) override {
    std::string c = "runs " + std::to_string(y) + " " + std::to_string(base) + ":";
    for (size_t k = 0; k < n; ++k) {
      c += " " + std::to_string(runs[k].slot) + (runs[k].own ? "=" : ":");
      for (size_t i = 0; i < runs[k].len; ++i) {
        unsigned char b = static_cast<unsigned char>(runs[k].bytes[i]);
        char oct[8];
        snprintf(oct, sizeof oct, "\\%03o", b);
        c += b >= 32 && b < 127 ? std::string(1, static_cast<char>(b)) : std::string(oct);
      }
    }
    calls.push_back(c);
  }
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

// Lines with characters of other fonts come as runs of one font each (at
// "@n", the baseline of line n), the codes those fonts give them: the
// quotes from the resident fonts' copy (slot 4, "!" and "\""), which every
// printer has.
struct RunsCase {
  const char* name;
  std::vector<std::string> options;
  std::string text;
  std::vector<std::string> calls;
};
void PrintTo(const RunsCase& c, std::ostream* os) { *os << c.name; }

class PageWriterRuns : public ::testing::TestWithParam<RunsCase> {};

TEST_P(PageWriterRuns, MixedLinesComeAsRuns) {
  const RunsCase& c = GetParam();
  Sandbox sb;
  std::vector<std::string> options = c.options;
  options.push_back("-enu");
  options.push_back("-nb");
  for (std::string& o : options) ProcessArg(&o[0]);
  GetReady();
  Glyphs.Body = new CharCounts;
  Glyphs.Head = new CharCounts;
  CountUtf8(*Glyphs.Body, reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size(), true);
  PlanGlyphs();
  Recorder rec;
  Out.Pages = &rec;
  const std::string page = sb.Lines(c.text);
  Out.Pages = PostScriptPages();
  EXPECT_EQ(page, "");
  // "@n": the baseline of the page's line n; the page's own call first.
  std::vector<std::string> want = {"page 1 left 720 top " + std::to_string(Lay.GHeight) +
                                   " pitch " + std::to_string(Lay.YDecrement)};
  for (std::string call : c.calls) {
    size_t at = call.find('@');
    if (at != std::string::npos)
      call.replace(at, 2, std::to_string(Lay.GHeight - (call[at + 1] - '0') * Lay.YDecrement));
    want.push_back(call);
  }
  EXPECT_EQ(rec.calls, want);
}

INSTANTIATE_TEST_SUITE_P(
    Text, PageWriterRuns,
    ::testing::Values(
        // The blanks inside the line's own run stay, its trailing ones go.
        RunsCase{"quotes_round_text", {}, "\xE2\x80\x9C" "a b\xE2\x80\x9D  \n",
                 {"font 0", "runs @0 0: 4:! 0=a b 4:\""}},
        // A backspace after a character of another font is a code of its
        // run; one after the document's own stays in its bytes.
        RunsCase{"man_page_strikes", {"-mo1"}, "\xE2\x80\x9C\b\xE2\x80\x9C" "a_\ba\n",
                 {"font 0", "runs @0 0: 4:!\\010! 0=a_\\010a"}},
        // A mail header's line is of the bold font (slot 1) and the head
        // role's copy (slot 5); the body's after it of slot 0 and 4.
        RunsCase{"mail_header_then_body", {"-mo2"}, "From: \xE2\x80\x9C" "a\n\n\xE2\x80\x9C\n",
                 {"font 0", "font 1", "runs @0 1: 1=From:  5:! 1=a", "font 0",
                  "runs @2 0: 4:!"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
