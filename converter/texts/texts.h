// Constant texts and tables of the converter.
#pragma once

#include <cstdint>

// PostScript texts, each a table of pieces ending with a null entry; the
// pieces are written one after the other, unchanged.
extern const char* const PSTiming[];   // prtime and its start message
extern const char* const Prolog[];     // the base procedure set
extern const char* const ReEncISO[];   // NewEncode and the ISOLatin1Encoding fallback
extern const char* const ReEncEuro[];  // ReEncodeSmall and European
extern const char* const Gaudy[];      // GaudyInit, BOX, Gaudy
extern const char* const IBMPCFont[];  // the IBM PC character font
// The extended error handler job: three pieces, with the printer password
// written as a decimal integer between pieces 0 and 1 and between 1 and 2.
extern const char* const Error_Handler[];

struct FontEntry {
  const char* FontIndex;  // font code, capitals
  const char* FontName;   // PostScript name
  uint16_t HeadFontNum;   // index of the bold font that goes with it
};
constexpr int FontCount = 36;
extern const FontEntry FontList[FontCount];

// The widths of a bold font in thousandths of its size: the printable ASCII
// characters (32 to 126), and the widest glyph any other byte can show.
struct FontWidths {
  const char* FontName;
  uint16_t widest;
  uint16_t ascii[95];
};
constexpr int BannerFontCount = 19;  // the head fonts of FontList but Courier's
extern const FontWidths BannerFonts[BannerFontCount];

struct PaperRow {
  const char* shortname;
  const char* name;
  const char* trayname;
  uint16_t height, width;
  const char* scale;
  // The medium as the document asks for it: its size in points (the page
  // layout above uses its own figures) and its PageSize keyword in PPD files.
  uint16_t mediaheight, mediawidth;
  const char* keyword;
  const char* sysname;  // the name PAPERSIZE and /etc/papersize give it (libpaper's)
};
constexpr int PaperCount = 7;
extern const PaperRow PaperStats[PaperCount];

// Code page 437 as Unicode, every byte a glyph: the control codes are the
// pictograms PCs show for them.
extern const uint16_t Cp437Unicode[256];

// The help screen's lines before the options' and after them (its notes),
// each ending with a null entry; HelpLines puts the options between.
extern const char* const HelpHead[];
extern const char* const HelpNotes[];
