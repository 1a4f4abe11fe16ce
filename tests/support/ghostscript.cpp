// Ghostscript as the tests' printer: running, counting, extracting text and
// rendering a document, and the skip when Ghostscript is not installed.
#include "ghostscript.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "run.h"

namespace {

// Turns a PostScript document held in memory into something a test can check: a page count, text,
// boxes, pixels, a PNG or a PDF. A helper calls RequireGs before it makes a temporary file, writes
// the document into a fresh directory, runs a shell command through Capture and removes the
// directory once the results are read. Pages are counted by the "ZEBO-PAGE" lines in the captured
// output, which GsText filters out instead. RunGs and RunGsAsIs differ only in the prelude they
// hand to RunGsWith, and GsGray is RenderPage followed by GsGrayOf.
std::string Support(const char* name) {
  return "'" + std::string(SOURCE_DIR) + "/tests/support/" + name + "' ";
}

// The page count, then the stand-ins for the printer.
std::string Prelude() { return Support("page_count.ps") + Support("printer_prelude.ps"); }

// Runs a shell command and returns what it printed on stdout and stderr.
std::string Capture(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The shell's exit status is the command's own, 127 when the program is not found. A shell ended
  // by a signal gives -1, so callers need only compare with 0.
  int rc = pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Writes the document into a new temporary directory as doc.ps; returns
// the start of a command that runs in that directory. Ghostscript takes
// no argument of more than about 2,000 characters, so the commands name
// their files there, relative to it, whatever the length of TMPDIR.
std::string WriteDoc(const std::string& document, std::string* dir) {
  *dir = MakeTempDir();
  WriteFileBytes(*dir + "/doc.ps", document);
  return "cd '" + *dir + "' && ";
}

// The file a command wrote in `dir` under `name`, moved to `path`.
bool MoveOut(const std::string& dir, const char* name, const std::string& path) {
  if (!FileExists(dir + "/" + name)) return false;
  WriteFileBytes(path, ReadFileBytes(dir + "/" + name));
  return true;
}

}  // namespace

void RequireGs() {
  // Being static, the result is found once per test process; later calls start no further gs.
  static const bool found = [] {
    int status = 0;
    Capture("gs --version </dev/null", &status);
    return status == 0;
  }();
  if (found) return;
  const char* reason = "Ghostscript (gs) is not installed: scripts/check installs it";
  // The skip is recorded, then the test ends without a failure: GoogleTest
  // takes this exception as a result reported already.
  [reason] { GTEST_SKIP() << reason; }();
  // GTEST_SKIP returns only from the lambda around it, so this throw is what leaves the helper and
  // the test body that called it.
  throw testing::AssertionException(
      testing::TestPartResult(testing::TestPartResult::kSkip, __FILE__, __LINE__, reason));
}

namespace {

// Renders page `page` (1-based) of the document at `dpi` on the device into
// the file `out_path`.
bool RenderPage(const std::string& document, const char* device, int page, int dpi,
                const std::string& out_path) {
  RequireGs();
  std::string dir, in = WriteDoc(document, &dir);
  int status = 0;
  std::string p = std::to_string(page);
  Capture(in + "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=" + device + " -r" + std::to_string(dpi) +
              " -dFirstPage=" + p + " -dLastPage=" + p + " -sOutputFile=page.out " + Prelude() +
              "doc.ps </dev/null",
          &status);
  bool moved = status == 0 && MoveOut(dir, "page.out", out_path);
  RemoveTree(dir);
  return moved;
}

GsResult RunGsWith(const std::string& document, const std::string& prelude) {
  RequireGs();
  std::string dir, in = WriteDoc(document, &dir);
  int status = 0;
  GsResult r;
  r.output = Capture(in + "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " + prelude + "doc.ps </dev/null",
                     &status);
  r.ok = status == 0 && r.output.find("Error:") == std::string::npos;
  for (size_t pos = 0; (pos = r.output.find("ZEBO-PAGE\n", pos)) != std::string::npos; pos += 10)
    ++r.pages;
  RemoveTree(dir);
  return r;
}

}  // namespace

GsResult RunGs(const std::string& document) { return RunGsWith(document, Prelude()); }

GsResult RunGsAsIs(const std::string& document) {
  return RunGsWith(document, Support("page_count.ps"));
}

std::string GsText(const std::string& document) {
  RequireGs();
  std::string dir, in = WriteDoc(document, &dir);
  int status = 0;
  std::string text = Capture(
      in + "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- " + Prelude() + "doc.ps </dev/null",
      &status);
  RemoveTree(dir);
  // The prelude's page lines are not text of the document.
  std::string clean;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line != "ZEBO-PAGE") clean += line + "\n";
    start = end + 1;
  }
  return clean;
}

bool GsPng(const std::string& document, int page, const std::string& png_path, int dpi) {
  return RenderPage(document, "png16m", page, dpi, png_path);
}

// At 600 dpi: at the bbox device's default resolution Ghostscript's glyph
// cache fails on Type 3 glyphs that show another font after some thirty
// large glyphs ("Returning error -28").
std::string GsBbox(const std::string& document) {
  RequireGs();
  std::string dir, in = WriteDoc(document, &dir);
  int status = 0;
  std::string out =
      Capture(in + "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox -r600 " + Prelude() + "doc.ps </dev/null", &status);
  RemoveTree(dir);
  std::string boxes;
  size_t start = 0;
  const std::string key = "%%HiResBoundingBox: ";
  while ((start = out.find(key, start)) != std::string::npos) {
    start += key.size();
    size_t end = out.find('\n', start);
    boxes += out.substr(start, end - start) + "\n";
  }
  return boxes;
}

GsRendered GsRenderEach(const std::vector<std::string>& documents, int dpi, int copies) {
  RequireGs();
  GsRendered r;
  std::string dir = MakeTempDir();
  std::string cmd = "cd '" + dir + "' && gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r" +
                    std::to_string(dpi) + " -sOutputFile=p%05d.pgm " + Prelude();
  for (size_t j = 0; j < documents.size(); ++j) {
    std::string name = "d" + std::to_string(j) + ".ps";
    WriteFileBytes(dir + "/" + name, documents[j]);
    if (j) cmd += " -c '(ZEBO-JOB\\n) print flush'";
    cmd += " -f " + name;
  }
  int status = 0;
  r.output = Capture(cmd + " </dev/null", &status);
  r.ok = status == 0 && r.output.find("Error:") == std::string::npos;
  // Pages counted by the prelude, documents parted by the job lines.
  std::vector<int> counts(1, 0);
  size_t start = 0;
  while (start < r.output.size()) {
    size_t end = r.output.find('\n', start);
    if (end == std::string::npos) end = r.output.size();
    std::string line = r.output.substr(start, end - start);
    if (line == "ZEBO-PAGE") ++counts.back();
    if (line == "ZEBO-JOB") counts.push_back(0);
    start = end + 1;
  }
  int file = 1;
  for (int count : counts) {
    r.pages.emplace_back();
    for (int k = 0; k < count * copies; ++k, ++file) {
      char name[32];
      snprintf(name, sizeof name, "/p%05d.pgm", file);
      r.pages.back().push_back(ReadFileBytes(dir + name));
    }
  }
  RemoveTree(dir);
  return r;
}

bool GsPdf(const std::string& document, const std::string& pdf_path, const std::string& options) {
  RequireGs();
  std::string dir, in = WriteDoc(document, &dir);
  int status = 0;
  Capture(in + "ps2pdf " + options + " doc.ps doc.pdf </dev/null", &status);
  bool moved = status == 0 && MoveOut(dir, "doc.pdf", pdf_path);
  RemoveTree(dir);
  return moved;
}

GsGrayPage GsGrayOf(const std::string& bytes) {
  // "P5", width, height and 255, with "#" comments between, one white
  // space byte, then the pixels.
  GsGrayPage out;
  size_t pos = 2;
  int fields[3] = {0, 0, 0};
  for (int& field : fields) {
    // A comment is skipped up to its newline, which the next turn takes as white space. Without a
    // newline `pos` becomes npos and the size check below rejects the image.
    while (pos < bytes.size() && (isspace(static_cast<unsigned char>(bytes[pos])) || bytes[pos] == '#'))
      pos = bytes[pos] == '#' ? bytes.find('\n', pos) : pos + 1;
    while (pos < bytes.size() && isdigit(static_cast<unsigned char>(bytes[pos])))
      field = field * 10 + (bytes[pos++] - '0');
  }
  size_t size = size_t(fields[0]) * fields[1];
  // `pos` is tested first because the unsigned subtraction would wrap otherwise. For "P5\n2
  // 1\n255\n" and two pixel bytes, `pos` is 10, the size is 13 and 2 <= 2 holds. Surplus bytes are
  // ignored, and a refused image gives a page of 0 by 0.
  if (bytes.compare(0, 2, "P5") == 0 && fields[2] == 255 && pos < bytes.size() &&
      size <= bytes.size() - pos - 1) {
    out.width = fields[0];
    out.height = fields[1];
    out.pixels = bytes.substr(pos + 1, size);
  }
  return out;
}

GsGrayPage GsGray(const std::string& document, int page, int dpi) {
  RequireGs();
  std::string dir = MakeTempDir(), pgm = dir + "/page.pgm";
  bool rendered = RenderPage(document, "pgmraw", page, dpi, pgm);
  // The bytes must be read before the directory goes. A failed rendering passes on an empty
  // string, hence an empty page.
  std::string bytes = rendered && FileExists(pgm) ? ReadFileBytes(pgm) : "";
  RemoveTree(dir);
  return GsGrayOf(bytes);
}

std::string PdfText(const std::string& document) {
  RequireGs();
  std::string dir, in = WriteDoc(document, &dir);
  int status = 0;
  Capture(in + "ps2pdf doc.ps doc.pdf </dev/null", &status);
  std::string text;
  if (status == 0) text = Capture(in + "pdftotext -raw -enc UTF-8 doc.pdf - </dev/null", &status);
  RemoveTree(dir);
  return status == 0 ? text : "";
}

std::vector<GsGrayPage> GsPages(const std::string& document, int dpi, bool smooth) {
  RequireGs();
  std::string dir, in = WriteDoc(document, &dir);
  int status = 0;
  Capture(in + "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw " +
              (smooth ? "-dTextAlphaBits=4 -dGraphicsAlphaBits=4 " : "") + "-r" + std::to_string(dpi) +
              " -sOutputFile=p%05d.pgm " + Prelude() + "doc.ps </dev/null",
          &status);
  std::vector<GsGrayPage> pages;
  for (int n = 1; status == 0; ++n) {
    char name[32];
    snprintf(name, sizeof name, "/p%05d.pgm", n);
    if (!FileExists(dir + name)) break;
    pages.push_back(GsGrayOf(ReadFileBytes(dir + name)));
  }
  RemoveTree(dir);
  return pages;
}
