// The highlighting module's functions: zebo-highlight.so holds the code
// that uses KDE's syntax-highlighting library (and Qt under it), loaded
// only by a run that highlights, so that no other run maps those
// libraries. The calls are plain C, with the text as UTF-16 units.
#pragma once

#include <cstddef>
#include <cstdint>

// A character's style: bit 0 bold, bit 1 oblique, the bits above the
// theme's colour of it (an index for zebo_hl_colour; 0 black).
constexpr uint8_t kStyleBold = 1, kStyleOblique = 2, kStyleFonts = 3;
constexpr unsigned kStyleColourShift = 2;

extern "C" {
// The language of the input about to be read: the one named (case-free,
// or a file name extension), else the one its name or its first line
// (head, n bytes) shows. 1 when there is one, which the next lines use.
int zebo_hl_choose(const char* named, const char* file, const unsigned char* head, size_t n);
// 1 when the library knows the named language.
int zebo_hl_known(const char* named);
// One line of n UTF-16 units: each unit's style into styles.
// The state the line ends in carries to the next line.
void zebo_hl_line(const uint16_t* units, size_t n, uint8_t* styles);
// The colour (0xRRGGBB) that the style's colour index stands for.
uint32_t zebo_hl_colour(unsigned index);
}
