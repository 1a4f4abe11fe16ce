// The PC font (code page 437) as a PDF Type 3 font: its glyphs are the
// procedures of the PostScript PC font (ibm_pc_font.ps), run once by a
// small interpreter of the operators they use and written as PDF content
// streams, so that both documents draw the same outlines.
#pragma once

#include <string>
#include <vector>

struct PcGlyph {
  std::string name;     // the glyph's name in the PostScript font
  std::string content;  // its content stream, d0 or d1 first
};

struct PcFont {
  std::string names[256];       // the glyph name of each code
  std::vector<PcGlyph> glyphs;  // every glyph that a code names, each once
  std::vector<std::string> unknown;  // operators met that the interpreter lacks
};

// The glyphs for a cell whose top edge is at `top` (glyph units: 877, or
// more when the line pitch is larger than the cell). The borrowed glyphs
// show text in three fonts the Type 3 font's resources must name: /C the
// European Courier, /S Symbol and /T Times-Roman; the letters it borrows
// from Courier are shown in the resource `letters` (C, or for a bold or
// oblique companion of the font another Courier).
PcFont MakePcFont(double top, const char* letters = "C");

// The cell's top edge for a font of `size` on a page whose line pitch is
// `pitch` (both in the same units), as the PostScript font works it out.
double PcCellTop(double pitch, double size);
