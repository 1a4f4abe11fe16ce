// PDF output: whether the run asked for it, what it cannot draw yet, and
// the page writer that makes the PDF file.
#pragma once

#include "page_writer.h"

// -pd, or an output whose name ends in ".pdf" (any case).
bool PdfOutputAsked();

// Stops the run before any output is opened when it asks for something the
// PDF writer does not draw yet, naming it.
void RefusePdfLimits();
// Once the inputs are scanned: characters that need fonts beyond the
// document's set (drawn or resident copies) are refused too.
void RefusePdfGlyphs();

PageWriter* PdfPages();

// Whether reverse order collects the document's pages to write them back
// last first: under -in, unless the output is PDF, whose writer orders
// its pages itself.
// The number of the first object of the fonts beyond the document's four.
uint32_t PdfExtraFontsFirst();
