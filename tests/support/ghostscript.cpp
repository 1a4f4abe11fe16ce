#include "ghostscript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

std::string WriteDoc(const std::string& document, std::string* dir) {
  *dir = MakeTempDir();
  std::string path = *dir + "/doc.ps";
  WriteFileBytes(path, document);
  return path;
}

void RemoveDir(const std::string& dir) {
  std::string cmd = "rm -rf '" + dir + "'";
  if (system(cmd.c_str()) != 0) { /* a leftover temporary directory is harmless */ }
}

GsResult RunGsWith(const std::string& document, const std::string& prelude) {
  std::string dir, path = WriteDoc(document, &dir);
  int status = 0;
  GsResult r;
  r.output = Capture(
      "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " + prelude + "'" + path + "' </dev/null",
      &status);
  r.ok = status == 0 && r.output.find("Error:") == std::string::npos;
  for (size_t pos = 0; (pos = r.output.find("ZEBO-PAGE\n", pos)) != std::string::npos; pos += 10)
    ++r.pages;
  RemoveDir(dir);
  return r;
}

}  // namespace

GsResult RunGs(const std::string& document) { return RunGsWith(document, Prelude()); }

GsResult RunGsAsIs(const std::string& document) {
  return RunGsWith(document, Support("page_count.ps"));
}

std::string GsText(const std::string& document) {
  std::string dir, path = WriteDoc(document, &dir);
  int status = 0;
  std::string text = Capture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- " +
                                 Prelude() + "'" + path + "' </dev/null",
                             &status);
  RemoveDir(dir);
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
  std::string dir, path = WriteDoc(document, &dir);
  int status = 0;
  std::string p = std::to_string(page);
  Capture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r" + std::to_string(dpi) +
              " -dFirstPage=" + p + " -dLastPage=" + p + " -sOutputFile='" + png_path + "' " +
              Prelude() + "'" + path + "' </dev/null",
          &status);
  RemoveDir(dir);
  return status == 0 && FileExists(png_path);
}

std::string GsBbox(const std::string& document) {
  std::string dir, path = WriteDoc(document, &dir);
  int status = 0;
  std::string out = Capture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " + Prelude() + "'" +
                                path + "' </dev/null",
                            &status);
  RemoveDir(dir);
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
