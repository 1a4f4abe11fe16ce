// The font objects of a PDF document: one for each font slot of the
// layout (the body, its bold, the banner, the tag), written once the
// document begins.
#pragma once

#include <cstdint>

#include "pdf_file.h"

// Writes the fonts of `slots` slots (their PostScript names and sizes in
// the page's units; pitch: the line pitch) and gives each slot's font
// object in obj. Slots with the same font and cell share an object.
void WriteSlotFonts(PdfFile& file, const char* const names[], const uint32_t sizes[],
                    unsigned slots, int32_t pitch, uint32_t obj[]);
