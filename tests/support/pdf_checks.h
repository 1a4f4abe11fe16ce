// Checks of a PDF file with the tools that read PDF (qpdf, poppler, MuPDF)
// and comparisons of rendered pages, shared by the PDF tests.
#pragma once
#include <string>
#include <vector>

#include "ghostscript.h"

// Ends the current test as skipped, with a reason, when Ghostscript or one
// of qpdf, pdfinfo, pdftoppm, pdftotext and mutool is not installed.
void RequirePdfTools();

// MuPDF's messages apart from the page lines and its own build's note
// (Debian's mutool says "ICC support is not available" for every file).
std::string MutoolComplaints(const std::string& said);

// What qpdf --check, pdftoppm and mutool draw say about the file beyond
// its being fine: empty for a file all three read without a word.
std::string PdfComplaints(const std::string& file);

// Ghostscript's gray rendering of each page of the document file (PostScript
// or PDF), text and lines anti-aliased: glyphs drawn by Type 3 procedures
// and by a font's rasteriser then differ by shades at their edges, not by
// whole pixels.
std::vector<GsGrayPage> GsRenderFile(const std::string& file, int dpi);

// Pixels whose gray levels differ by more than a quarter of the scale; -1
// when the pages differ in size.
long DifferingPixels(const GsGrayPage& a, const GsGrayPage& b);

// The pixels of a page inked more than a quarter of the scale.
long InkedPixels(const GsGrayPage& page);
