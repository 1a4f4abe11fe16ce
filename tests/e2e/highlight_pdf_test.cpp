// Highlighted source in PDF output, and highlighted lines that hold
// characters of the system's fonts in both formats: the PDF shows every
// string in the font slot and colour the PostScript shows it in, its pages
// are the PostScript's as Ghostscript renders them, the tools that read
// PDF find nothing to say, and the text comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "pdf_checks.h"
#include "run.h"

namespace {

// A string a page shows, with the font slot and the colour ("r g b" as
// written, empty before any) in force for it.
struct Shown {
  int slot;
  std::string colour, text;
  bool operator==(const Shown& o) const { return slot == o.slot && colour == o.colour && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "[" << s.slot << " {" << s.colour << "} " << s.text << "]";
}

// The tokens of a page description: strings (escapes undone, marked by a
// leading '('), names, numbers and operators.
std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '%') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '(') {
      std::string t = "(";
      for (++i; i < s.size() && s[i] != ')'; ++i) {
        if (s[i] != '\\') {
          t += s[i];
        } else if (s[i + 1] >= '0' && s[i + 1] <= '7') {
          t += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
          i += 3;
        } else {
          t += s[++i];
        }
      }
      ++i;
      out.push_back(t);
    } else if (c == '<') {
      const size_t end = s.find('>', i);
      out.push_back(s.substr(i, end - i + 1));
      i = end + 1;
    } else {
      size_t j = i + 1;
      while (j < s.size() && !isspace(static_cast<unsigned char>(s[j])) && !strchr("()/<[]{}", s[j])) ++j;
      out.push_back(s.substr(i, j - i));
      i = j;
    }
  }
  return out;
}

// The number that a token (from `from` on) is, or -1.
int Number(const std::string& t, size_t from = 0) {
  if (from >= t.size() || t.find_first_not_of("0123456789", from) != std::string::npos) return -1;
  return std::stoi(t.substr(from));
}

// The strings shown, in order: PostScript's "n F", "r g b setrgbcolor" and
// "(text)B" or "S"; PDF's "/Fn size Tf", "r g b rg" and "(text)Tj". Those
// in fonts of other characters (PostScript slots from `other` up to the
// companions, PDF fonts not named /Fn) are left out.
std::vector<Shown> ShownStrings(const std::vector<std::string>& tokens, bool pdf, int other = 1 << 30,
                                int companions = 1 << 30) {
  std::vector<Shown> out;
  int slot = 0;
  std::string colour;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (pdf && t == "Tf" && i >= 2) {
      const std::string& name = tokens[i - 2];
      slot = name.compare(0, 2, "/F") == 0 ? Number(name, 2) : -1;
    } else if (!pdf && t == "F" && i >= 1 && Number(tokens[i - 1]) >= 0) {
      slot = Number(tokens[i - 1]);
      if (slot >= other && slot < companions) slot = -1;
    } else if (t == (pdf ? "rg" : "setrgbcolor") && i >= 3) {
      colour = tokens[i - 3] + " " + tokens[i - 2] + " " + tokens[i - 1];
    } else if (t[0] == '(' && i + 1 < tokens.size() && slot >= 0 &&
               (pdf ? tokens[i + 1] == "Tj" : tokens[i + 1] == "B" || tokens[i + 1] == "S")) {
      out.push_back({slot, colour, t.substr(1)});
    }
  }
  return out;
}

// The PostScript's pages, from the setup's end on.
std::vector<Shown> PostScriptShown(const std::string& doc, int other = 1 << 30, int companions = 1 << 30) {
  return ShownStrings(Tokens(doc.substr(doc.find("%%EndSetup"))), false, other, companions);
}

// The PDF file's pages: each page's content streams as qpdf gives them.
std::vector<Shown> PdfShown(const std::string& file) {
  RunResult pages = RunProgram(ToolPath("qpdf"), {"--show-pages", file});
  std::string content;
  std::istringstream in(pages.out);
  for (std::string line; std::getline(in, line);) {
    const int object = line.rfind("    ", 0) == 0 ? Number(line.substr(4, line.find(' ', 4) - 4)) : -1;
    if (object < 0) continue;
    content += RunProgram(ToolPath("qpdf"), {"--show-object=" + std::to_string(object), "--filtered-stream-data", file}).out + "\n";
  }
  return ShownStrings(Tokens(content), true);
}

// The font slots of the PostScript setup: the companions are the last
// three, the fonts of other characters those from 4 up to them.
int SetupSlots(const std::string& doc) {
  const size_t at = doc.find(" SetUpFonts\n", doc.find("%%BeginSetup"));
  return std::stoi(doc.substr(doc.rfind('\n', at) + 1));
}

std::string Letters(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') out += c;
  return out;
}

class HighlightPdf : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef ZEBO_HAVE_HIGHLIGHT
    GTEST_SKIP() << "built without KF5SyntaxHighlighting";
#endif
    RequirePdfTools();
  }
};

struct PdfCase {
  std::vector<std::string> options;
  const char* fixture;
  bool strings;  // the pages' strings compared (not for 2-up and 4-up, drawn as forms)
};

// The fixtures as PDF in a few layouts and fonts: the same strings in the
// same slots and colours as the PostScript, the same pages, a clean file,
// the text back; the companions named as the PostScript names them.
TEST_F(HighlightPdf, PagesOfThePostScriptInTheCompanions) {
  const PdfCase cases[] = {
      {{"-hl", "-foC"}, "highlight/sample.c", true},
      {{"-hl"}, "highlight/sample.c", true},  // the PC font's Type 3 copies
      {{"-hl", "-foTR", "-2c"}, "highlight/tool.py", true},
      {{"-hl", "-foC", "-ln"}, "highlight/script", true},
      {{"-hc", "-foH"}, "highlight/Makefile", true},
      {{"-hc"}, "highlight/sample.c", true},
      {{"-hl", "-foC", "-up4"}, "highlight/sample.c", false},
      {{"-hc", "-up2"}, "highlight/tool.py", false},
  };
  for (const PdfCase& c : cases) {
    std::string shown = c.fixture;
    for (const std::string& o : c.options) shown += " " + o;
    std::vector<std::string> args = c.options;
    args.push_back("-nb");
    args.push_back(FixturePath(c.fixture));
    RunResult ps = RunZebo(args);
    args.insert(args.end() - 1, "-pd");
    RunResult pdf = RunZebo(args);
    ASSERT_EQ(ps.status, 0) << shown << ps.err;
    ASSERT_EQ(pdf.status, 0) << shown << pdf.err;
    WorkDir dir;
    const std::string file = dir.path + "/doc.pdf";
    WriteFileBytes(file, pdf.out);
    WriteFileBytes(dir.path + "/doc.ps", ps.out);
    EXPECT_EQ(PdfComplaints(file), "") << shown;

    if (c.strings) {
      const std::vector<Shown> want = PostScriptShown(ps.out), got = PdfShown(file);
      EXPECT_EQ(got, want) << shown;
      const int first = SetupSlots(ps.out) - 3;
      int styled = 0;
      for (const Shown& s : want) styled += s.slot >= first;
      EXPECT_GT(styled, 3) << shown << ": the companions are used";
    }

    const std::vector<GsGrayPage> a = GsRenderFile(dir.path + "/doc.ps", 72), b = GsRenderFile(file, 72);
    ASSERT_GT(a.size(), 0u) << shown;
    ASSERT_EQ(b.size(), a.size()) << shown;
    for (size_t p = 0; p < a.size(); ++p) {
      const long differ = DifferingPixels(a[p], b[p]);
      EXPECT_GE(differ, 0) << shown << ": page " << p + 1 << " of another size";
      // Ghostscript draws both alike: 0 pixels differ here.
      EXPECT_LE(differ, InkedPixels(a[p]) / 50) << shown << ": page " << p + 1;
    }

    RunResult text = RunProgram(ToolPath("pdftotext"), {"-raw", "-enc", "UTF-8", file, "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::string input = ReadFileBytes(FixturePath(c.fixture));
    if (std::find(c.options.begin(), c.options.end(), "-ln") != c.options.end()) {
      // Each line after its number.
      std::string numbered;
      int n = 0;
      std::istringstream lines(input);
      for (std::string line; std::getline(lines, line);) {
        char number[16];
        snprintf(number, sizeof number, "%04d", ++n);
        numbered += number + line + "\n";
      }
      input = numbered;
    }
    EXPECT_EQ(Letters(text.out), Letters(input)) << shown;
  }
}

// The companions' fonts: a standard body font's own bold and oblique
// faces, named; the PC font's as Type 3 copies whose letters come from
// Courier of that weight and slant.
TEST_F(HighlightPdf, CompanionFontsAreTheBodyFontsFaces) {
  const struct {
    const char* option;
    std::vector<std::string> fonts;  // in pdffonts' list, beyond the body's
  } cases[] = {
      {"-foC", {"Courier-Oblique", "Courier-BoldOblique"}},
      {"-foTR", {"Times-Bold", "Times-Italic", "Times-BoldItalic"}},
      {"-foIBM", {"Courier-Oblique", "Courier-BoldOblique"}},
  };
  for (const auto& c : cases) {
    RunResult pdf = RunZebo({"-hl", "-pd", c.option, FixturePath("highlight/sample.c")});
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    WorkDir dir;
    WriteFileBytes(dir.path + "/doc.pdf", pdf.out);
    RunResult fonts = RunProgram(ToolPath("pdffonts"), {dir.path + "/doc.pdf"});
    ASSERT_EQ(fonts.status, 0) << fonts.err;
    const bool pc = std::string(c.option) == "-foIBM";
    for (const std::string& f : c.fonts) {
      if (pc) {
        // The copies' letter fonts are their resources, not the page's.
        RunResult qdf = RunProgram(ToolPath("qpdf"), {"--qdf", "--object-streams=disable", dir.path + "/doc.pdf", "-"});
        EXPECT_NE(qdf.out.find("/BaseFont /" + f + "\n"), std::string::npos) << f;
      } else {
        EXPECT_NE(fonts.out.find("\n" + f + " "), std::string::npos) << c.option << ": " << f << "\n" << fonts.out;
      }
    }
    if (pc) {
      size_t type3 = 0;
      for (size_t at = fonts.out.find("Type 3"); at != std::string::npos; at = fonts.out.find("Type 3", at + 1)) ++type3;
      EXPECT_EQ(type3, 4u) << "the PC font and its three copies\n" << fonts.out;
    }
  }
}

// A highlighted line with characters of the system's fonts: its own
// characters take their styles' fonts and colours, the others keep their
// fonts and take the colours; both formats alike, and the text comes back.
TEST_F(HighlightPdf, LinesWithCharactersOfOtherFonts) {
  const std::string src =
      "/* \xE4\xB8\xAD\xE6\x96\x87 comment \xE2\x9C\x93 */\n"  // 中文, ✓
      "int x = 1; // \xE2\x88\x91 sum\n"                         // ∑
      "static int \xE6\x97\xA5\xE6\x9C\xAC = 2;\n";              // 日本
  for (const char* option : {"-hl", "-hc"}) {
    for (const char* font : {"-foC", "-foIBM"}) {
      const std::string shown = std::string(option) + " " + font;
      WorkDir dir;
      WriteFileBytes(dir.path + "/mixed.c", src);
      RunResult ps = RunZebo({option, font, "-nb", "-enu", "mixed.c"}, RunOptions().Cwd(dir.path));
      RunResult pdf = RunZebo({option, font, "-nb", "-enu", "-pd", "mixed.c"}, RunOptions().Cwd(dir.path));
      ASSERT_EQ(ps.status, 0) << shown << ps.err;
      ASSERT_EQ(pdf.status, 0) << shown << pdf.err;
      const int slots = SetupSlots(ps.out), first = slots - 3;
      ASSERT_GT(first, 4) << shown << ": fonts of other characters in the setup";
      EXPECT_TRUE(RunGs(ps.out).ok) << shown;
      // The own-font strings: "/* " and " comment " oblique, "int" bold.
      const std::vector<Shown> want = PostScriptShown(ps.out, 4, first);
      auto in = [&](const std::string& text, int slot) {
        for (const Shown& s : want)
          if (s.text == text && s.slot == slot) return true;
        return false;
      };
      EXPECT_TRUE(in("/* ", first + 1)) << shown;
      EXPECT_TRUE(in(" comment ", first + 1)) << shown;
      EXPECT_TRUE(in(" */", first + 1)) << shown;
      EXPECT_TRUE(in("int ", first)) << shown;
      EXPECT_TRUE(in("static int ", first)) << shown;
      // The other fonts' runs keep their slots (中文, ✓, ∑, 日本), in the
      // comments' colour under -hc.
      int others = 0;
      for (const Shown& s : PostScriptShown(ps.out)) {
        if (s.slot < 4 || s.slot >= first) continue;
        ++others;
        if (std::string(option) == "-hc" && s.text.size() == 1) {  // ✓ and ∑
          EXPECT_TRUE(s.colour != "" && s.colour != "0 0 0") << shown << ": " << s;
        }
      }
      EXPECT_EQ(others, 4) << shown;

      const std::string file = dir.path + "/doc.pdf";
      WriteFileBytes(file, pdf.out);
      EXPECT_EQ(PdfComplaints(file), "") << shown;
      std::vector<Shown> got = PdfShown(file);
      EXPECT_EQ(got, want) << shown;
      WriteFileBytes(dir.path + "/doc.ps", ps.out);
      const std::vector<GsGrayPage> a = GsRenderFile(dir.path + "/doc.ps", 72), b = GsRenderFile(file, 72);
      ASSERT_EQ(a.size(), 1u);
      ASSERT_EQ(b.size(), 1u);
      // The PostScript draws the CJK face's strokes to the printing font's
      // weight, the embedded face keeps its own: a fifth of the inked
      // pixels differ here, most of them there.
      EXPECT_LE(DifferingPixels(a[0], b[0]), InkedPixels(a[0]) * 2 / 5) << shown;
      EXPECT_GE(DifferingPixels(a[0], b[0]), 0) << shown;
      RunResult text = RunProgram(ToolPath("pdftotext"), {"-raw", "-enc", "UTF-8", file, "-"});
      EXPECT_EQ(Letters(text.out), Letters(src)) << shown << text.out;
    }
  }
}

}  // namespace
