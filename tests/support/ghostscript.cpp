// Ghostscript as the tests' printer: running, counting, extracting text and
// rendering a document, and the skip when Ghostscript is not installed.
#include "ghostscript.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "run.h"

namespace {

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
  int rc = pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// The document in a file of a fresh directory, which goes with it.
struct DocFile {
  WorkDir dir;
  std::string path = dir.path + "/doc.ps";
  explicit DocFile(const std::string& document) { WriteFileBytes(path, document); }
};

}  // namespace

void RequireGs() {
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
  throw testing::AssertionException(
      testing::TestPartResult(testing::TestPartResult::kSkip, __FILE__, __LINE__, reason));
}

namespace {

GsResult RunGsWith(const std::string& document, const std::string& prelude) {
  RequireGs();
  DocFile doc(document);
  const std::string& path = doc.path;
  int status = 0;
  GsResult r;
  r.output = Capture(
      "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " + prelude + "'" + path + "' </dev/null",
      &status);
  r.ok = status == 0 && r.output.find("Error:") == std::string::npos;
  for (size_t pos = 0; (pos = r.output.find("ZEBO-PAGE\n", pos)) != std::string::npos; pos += 10)
    ++r.pages;
  return r;
}

}  // namespace

GsResult RunGs(const std::string& document) { return RunGsWith(document, Prelude()); }

GsResult RunGsAsIs(const std::string& document) {
  return RunGsWith(document, Support("page_count.ps"));
}

std::string GsText(const std::string& document) {
  RequireGs();
  DocFile doc(document);
  int status = 0;
  std::string text = Capture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- " +
                                 Prelude() + "'" + doc.path + "' </dev/null",
                             &status);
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
  RequireGs();
  DocFile doc(document);
  int status = 0;
  std::string p = std::to_string(page);
  Capture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r" + std::to_string(dpi) +
              " -dFirstPage=" + p + " -dLastPage=" + p + " -sOutputFile='" + png_path + "' " +
              Prelude() + "'" + doc.path + "' </dev/null",
          &status);
  return status == 0 && FileExists(png_path);
}

std::string GsBbox(const std::string& document) {
  RequireGs();
  DocFile doc(document);
  int status = 0;
  std::string out = Capture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " + Prelude() + "'" +
                                doc.path + "' </dev/null",
                            &status);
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

GsRaster GsGray(const std::string& document, int page, int dpi, bool prelude) {
  RequireGs();
  DocFile doc(document);
  std::string p = std::to_string(page), pgm_path = doc.dir.path + "/page.pgm";
  int status = 0;
  Capture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r" + std::to_string(dpi) +
              " -dFirstPage=" + p + " -dLastPage=" + p + " -sOutputFile='" + pgm_path + "' " +
              (prelude ? Support("printer_prelude.ps") : std::string()) + "'" + doc.path +
              "' </dev/null",
          &status);
  GsRaster raster;
  if (status != 0) return raster;
  // "P5", width, height and the maximum value, with "#" comment lines
  // between, and one white space character before the pixels.
  std::string pgm = ReadFileBytes(pgm_path);
  std::vector<std::string> fields;
  size_t pos = 0;
  while (fields.size() < 4 && pos < pgm.size()) {
    if (pgm[pos] == '#') {
      pos = pgm.find('\n', pos);
      if (pos == std::string::npos) return raster;
    } else if (!isspace(static_cast<unsigned char>(pgm[pos]))) {
      size_t end = pos;
      while (end < pgm.size() && !isspace(static_cast<unsigned char>(pgm[end]))) ++end;
      fields.push_back(pgm.substr(pos, end - pos));
      pos = end;
      continue;
    }
    ++pos;
  }
  ++pos;
  if (fields.size() != 4 || fields[0] != "P5" || fields[3] != "255") return raster;
  int w = atoi(fields[1].c_str()), h = atoi(fields[2].c_str());
  if (w <= 0 || h <= 0 || pgm.size() < pos + static_cast<size_t>(w) * h) return raster;
  raster.width = w;
  raster.height = h;
  raster.pixels = pgm.substr(pos, static_cast<size_t>(w) * h);
  return raster;
}
