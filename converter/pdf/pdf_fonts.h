// The document's text fonts in a PDF: the standard fonts by name, in the
// document's ISO 8859-1 set, with a map back to Unicode.
#pragma once

#include <string>

// The body of the Encoding dictionary: the 256 glyph names of the
// PostScript re-encoding vector, as the document's fonts have them.
std::string PdfEncoding();

// The ToUnicode CMap of that encoding (the stream's data).
std::string PdfToUnicode();
