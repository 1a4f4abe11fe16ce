// What decorates a PDF page, drawn as the prolog draws it: the box, the
// shaded bands, the watermark, the tag, the gaudy banner and the wrap mark.
// Each appends PDF operators to the page's content, outside its text
// object (the content is inside one: each closes it and opens it again).
#pragma once

#include <string>

#include "page_writer.h"

// The resource names of the standard fonts the decorations show text in.
#define PDF_WATERMARK_FONT "FW"
#define PDF_WRAP_FONT "FS"

void PdfBoxPage(std::string& out, const PageFrame& f, uint16_t left);
void PdfShadePage(std::string& out, const PageFrame& f, uint16_t left);
void PdfWatermark(std::string& out, const PageFrame& f);
void PdfTag(std::string& out, const PageFrame& f, uint32_t size);
void PdfGaudyBanner(std::string& out, const PageFrame& f, uint32_t page, int32_t top);
void PdfWrapMark(std::string& out, const PageFrame& f, uint16_t left, int32_t y);

// Whether the tag's Helvetica shows letters beyond ASCII, decoded by -enu
// into the document's set: then it is re-encoded, else in its own encoding.
bool PdfTagLetters();

// The set the re-encoded text fonts show (1 ISO 8859-1, 2 the European
// table), as pdf_font_widths numbers them.
int PdfTextSet();

// A PostScript string's text (its escapes undone).
std::string PdfUnescape(const std::string& escaped);
