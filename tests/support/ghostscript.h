// Ghostscript plays the printer: run a document, count its pages, extract
// its text, render a page. Each helper first calls RequireGs.
#pragma once
#include <string>
#include <vector>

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

// Runs the documents one after another in one Ghostscript process (after
// the prelude) and renders their pages as gray images at `dpi`. pages[j]
// holds the images of document j in order, `copies` for each showpage
// (a document that sets #copies prints each page that often).
struct GsRendered {
  bool ok = false;                             // exit status 0 and no "Error:"
  std::string output;                          // everything Ghostscript printed
  std::vector<std::vector<std::string>> pages;  // image bytes (PGM) by document
};
GsRendered GsRenderEach(const std::vector<std::string>& documents, int dpi, int copies = 1);

// ps2pdf of the document into pdf_path; `options` go to Ghostscript (for
// example "-sPAPERSIZE=letter" for a viewer whose default paper is Letter).
bool GsPdf(const std::string& document, const std::string& pdf_path,
           const std::string& options = "");

// A page rendered in 8-bit gray (0 black, 255 white), row by row from the top.
struct GsGrayPage {
  int width = 0, height = 0;
  std::string pixels;
};
GsGrayPage GsGray(const std::string& document, int page, int dpi);
// The same from the bytes of a PGM image (GsRenderEach's pages); empty
// when they are none.
GsGrayPage GsGrayOf(const std::string& pgm);

// Every page of the document (PostScript, or a PDF file's bytes) rendered
// in gray at `dpi`; smooth: text and graphics anti-aliased, as PDF viewers
// render (pdftoppm's default).
std::vector<GsGrayPage> GsPages(const std::string& document, int dpi, bool smooth);

// The text of the document as a PDF reader finds it: ps2pdf, then
// pdftotext in content order (-raw), as UTF-8.
std::string PdfText(const std::string& document);
