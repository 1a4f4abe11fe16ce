// Syntax highlighting (-hl): each input line is read by a language's
// highlighter before the line engine takes it, which gives a style to each
// of its characters; the pieces the engine places then go out in runs of
// the body font and its bold and oblique companions.
//
// The line engine counts what it stores, the highlighter what it reads:
// both skip the blanks (tab expansion and the blanks dropped at a word
// wrap change those), so the n-th other character of a piece is the n-th
// other character of the input line, whatever the wrapping or cutting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "highlight_module.h"
#include "output_writer.h"

// Written by the highlighter's hooks in the line engine; reset for each file.
struct HighlightState {
  bool bOn = false;           // this file is highlighted
  uint64_t NextLine = 0;      // where in the input the next line begins
  std::vector<uint8_t> Line;  // the styles of the input line's characters but blanks
  size_t Used = 0;            // how many of them the pieces placed so far took
  std::vector<uint8_t> Piece;  // the style of each byte of the piece being placed
};
extern HighlightState Hl;

// The library's side: the module that uses it, loaded when a run first
// highlights (highlight_loader.cpp), or nothing in a build without it
// (highlight_none.cpp).
// Null when highlighting can be done, else why not (for --version and -hl).
const char* HighlightUnavailable();
// Chooses the language of the input about to be read: the one named
// (case-free, or a file name extension), else the one its name or its
// first line (`head`, n bytes) shows. False when there is none.
bool ChooseLanguage(const char* named, const char* file, const unsigned char* head, size_t n);
// True when a named language is one the library knows.
bool LanguageKnown(const char* named);
// One line of n UTF-16 units: each unit's style into styles. The state the
// line ends in carries to the next line.
void HighlightUnits(const uint16_t* units, size_t n, uint8_t* styles);
// The theme's colour, 0xRRGGBB, of a style's colour index (0: black).
uint32_t HighlightColour(unsigned index);

// What the line engine asks of the highlighter (highlight_lines.cpp).
// The styles of one input line of n bytes (UTF-8 when utf8, else bytes of
// the document's set), its blanks left out, into Hl.Line.
void HighlightText(const unsigned char* text, size_t n, bool utf8);
// The styles of the piece about to be placed (the collected line, `field`
// bytes of line number before it): true when any is not plain.
bool StylePiece(size_t field);
// The piece at baseline y, in runs of one style each.
void PlaceStyled(int32_t y);

// The setup's part (highlight_fonts.cpp): the companion fonts' names for
// the header, their definitions and their slots, which follow `first`.
void NeedHighlightFonts(const char* names[3], size_t* n);
void WriteHighlightFonts(OutputWriter& o);
uint16_t WriteHighlightSlots(OutputWriter& o, uint16_t first);
// The same slots for a format that sets up its fonts itself (PDF): their
// number, 0 unless highlighting; the companion of a style (1 bold, 2
// oblique, 3 both) by name, and the printer's font it is made from (the
// face itself, or for the PC font the Courier its letters come from).
uint16_t UseHighlightSlots(uint16_t first);
const char* HighlightFace(unsigned style);
const char* HighlightLetters(unsigned style);
// The slot of a style's font.
uint16_t StyleSlot(uint8_t style);

// The option forms of -hl and -hc (highlight_options.cpp).
struct OptionArg;
void HighlightForm(const OptionArg& a);
void HighlightColourForm(const OptionArg& a);
void HighlightMinus(const OptionArg& a);
