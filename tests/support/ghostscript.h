// Ghostscript plays the printer: run a document, count its pages, extract
// its text, render a page. Each helper first calls RequireGs.
#pragma once
#include <string>

// Ends the current test as skipped, with one reason, when Ghostscript is not
// installed; returns when it is.
void RequireGs();

struct GsResult {
  bool ok = false;        // exit status 0 and no "Error:" in the output
  int pages = 0;          // pages the document printed (showpage calls)
  std::string output;     // everything Ghostscript printed
};

// Runs the document (its bytes) on the nullpage device after a prelude that
// defines the printer-only operators Ghostscript lacks and counts pages.
GsResult RunGs(const std::string& document);

// The same on Ghostscript as it is: only the page count, no stand-ins for
// printer operators (Ghostscript refuses exitserver and lacks some trays).
GsResult RunGsAsIs(const std::string& document);

// Text of the document through the txtwrite device.
std::string GsText(const std::string& document);

// Renders page `page` (1-based) at `dpi` to a PNG file at `png_path`.
bool GsPng(const std::string& document, int page, const std::string& png_path, int dpi = 100);

// Bounding box of each page's marks, in points, one "llx lly urx ury" line per
// page (the bbox device's HiResBoundingBox lines).
std::string GsBbox(const std::string& document);

// A page rendered in 8-bit gray without anti-aliasing (0 black, 255 white),
// `width` pixels a row, row 0 at the top; empty when it could not be made.
struct GsRaster {
  int width = 0, height = 0;
  std::string pixels;
};
// Page `page` (1-based) of the document at `dpi`, after the printer prelude
// unless `prelude` is false.
GsRaster GsGray(const std::string& document, int page, int dpi, bool prelude = true);
