// Constant texts and tables of the converter.
#pragma once

#include <cstdint>
#include <string>

// PostScript texts, each made at build time from its file in ps/ less the
// file's notes, the lines "%% ..." (ps_texts.cmake); written as they are.
extern const char PSTiming[];          // timing.ps: prtime and its start message
extern const char Prolog[];            // prolog.ps: the base procedure set
extern const char ReEncISO[];          // reencode_iso.ps: NewEncode, ISOLatin1Encoding
extern const char ReEncEuro[];         // reencode_euro.ps: ReEncodeSmall and European
extern const char Gaudy[];             // gaudy.ps: GaudyInit, BOX, FitName, Gaudy
extern const char GaudyCommentRuns[];  // gaudy_runs.ps: Gaudy showing GaudyRuns
extern const char WatermarkRuns[];     // watermark_runs.ps: WM showing BackRuns
extern const char WrapMarkProcs[];     // wrap_mark.ps: WrapMarkInit and WR, the mark of -wwm
extern const char RightLineProcs[];    // right_line.ps: RL, a line set flush right by its width
extern const char HighlightFontProcs[];  // highlight_fonts.ps: PCVariant, the PC font's companions of -hl
extern const char IBMPCFont[];         // ibm_pc_font.ps: the IBM PC character font
extern const char Type3FontHead[];     // type3_font.ps: a drawn font's fixed entries
// error_handler.ps: the extended error handler job, with "@password@" where
// the printer password goes and "@version@" where the version goes.
extern const char Error_Handler[];
// The error handler job as it is sent, the password written in decimal.
std::string ErrorHandlerJob(unsigned password);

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
