/*
 * Runs external PDF tools on a file and turns their exit status and messages into text, or their
 * page images into pixel counts. An empty complaint string means that no tool objected. Rendered
 * pages pass through GsGrayOf into GsGrayPage, which the two pixel counters take.
 */
#include "pdf_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "run.h"

void RequirePdfTools() {
  RequireGs();
  for (const char* tool : {"qpdf", "pdfinfo", "pdftoppm", "pdftotext", "mutool"})
    if (ToolPath(tool) == tool) GTEST_SKIP() << tool << " is not installed";
}

std::string MutoolComplaints(const std::string& said) {
  std::string out;
  std::istringstream in(said);
  // Only a line that starts with "page " is dropped; the same word further along keeps the line.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("page ", 0) != 0 && line.find("ICC support is not available") == std::string::npos)
      out += line + "\n";
  return out;
}

std::string PdfComplaints(const std::string& file) {
  std::string said;
  RunResult check = RunProgram(ToolPath("qpdf"), {"--check", file});
  if (check.status != 0 || !check.err.empty() ||
      check.out.find("No syntax or stream encoding errors found") == std::string::npos)
    said += "qpdf: " + check.out + check.err;
  WorkDir dir;
  RunResult ppm = RunProgram(ToolPath("pdftoppm"), {"-r", "20", "-gray", file, dir.path + "/p"});
  if (ppm.status != 0 || !(ppm.out + ppm.err).empty()) said += "pdftoppm: " + ppm.out + ppm.err;
  RunResult mu = RunProgram(ToolPath("mutool"), {"draw", "-o", "/dev/null", file});
  const std::string mutool = MutoolComplaints(mu.out + mu.err);
  // The label is added even when the filter left nothing, so a failing exit status alone still
  // makes the result non-empty.
  if (mu.status != 0 || !mutool.empty()) said += "mutool: " + mutool;
  return said;
}

std::vector<GsGrayPage> GsRenderFile(const std::string& file, int dpi) {
  WorkDir dir;
  RunResult r = RunProgram(ToolPath("gs"), {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pgmraw",
                                            "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
                                            "-r" + std::to_string(dpi), "-sOutputFile=" + dir.path + "/p%d.pgm", file});
  std::vector<GsGrayPage> pages;
  if (r.status != 0) return pages;
  // Pages are numbered from 1 without padding, matching %d above, and the first missing number
  // ends the list.
  for (int n = 1; FileExists(dir.path + "/p" + std::to_string(n) + ".pgm"); ++n)
    pages.push_back(GsGrayOf(ReadFileBytes(dir.path + "/p" + std::to_string(n) + ".pgm")));
  return pages;
}

long DifferingPixels(const GsGrayPage& a, const GsGrayPage& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  long n = 0;
  // The casts matter where char is signed: white, 255, would read as -1 and differ from black by
  // only 1. A difference of 64 is not counted, 65 is.
  for (size_t i = 0; i < a.pixels.size(); ++i)
    n += std::abs(static_cast<unsigned char>(a.pixels[i]) - static_cast<unsigned char>(b.pixels[i])) > 64;
  return n;
}

long InkedPixels(const GsGrayPage& page) {
  long n = 0;
  for (char c : page.pixels) n += static_cast<unsigned char>(c) < 192;
  return n;
}
