// The document's characters beyond its 8-bit set: the codes of extra
// fonts, the glyphs the printer's resident fonts carry outside one
// encoding vector, and the records of the plan of where each character
// prints, with the scan, setup and line engine hooks that use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output_writer.h"
#include "page_writer.h"
#include "system_fonts.h"
#include "utf8_chars.h"

// Extra codes ------------------------------------------------------------

// The codes an extra font gives its glyphs, cheapest to write first: the
// printable ASCII bytes that a string holds as they are, then the three
// that need a backslash, then those written as octal escapes. 0 ends a
// text, 8 is the backspace of man page lines and 32 stays the space. The
// apostrophe, hyphen and grave accent come last: the document's
// re-encoding procedures put their own glyphs there, so a resident font's
// copy never uses them.
constexpr size_t kExtraCodes = 253;
constexpr size_t kResidentExtraCodes = kExtraCodes - 3;
extern const std::array<uint8_t, kExtraCodes> ExtraCodes;

// Resident fonts' glyphs ---------------------------------------------------

struct GlyphName {
  uint32_t cp;
  const char* name;
};
// The standard Latin character set of the printer's text fonts and the
// Euro, by code point: every glyph such a font carries, whatever its
// encoding vector reaches.
extern const GlyphName LatinGlyphs[];
extern const size_t LatinGlyphsCount;

// The glyph name of the character in the standard Latin set, or nullptr.
const char* ResidentGlyphName(uint32_t cp);
// The resident font whose glyphs a document font shows: Courier for the PC
// font, the font itself for a text font, nullptr for Symbol and
// ZapfDingbats, which carry other sets.
const char* ResidentBaseFont(const char* font);

// The encoding of a second re-encoded copy of a resident font, holding the
// characters that the document's vector lacks. Characters that share a
// glyph (the hyphens) share its code.
struct ExtraEncoding {
  std::vector<const char*> names;  // glyph names in code order: names[i] at ExtraCodes[i]
  std::vector<uint32_t> cps;       // the characters kept
  std::vector<uint8_t> codes;      // and the code of each
};
// Takes the characters in the order given and keeps those with a resident
// glyph, as long as codes are left (kResidentExtraCodes of them). Returns
// how many it kept.
size_t BuildExtraEncoding(const uint32_t* cps, size_t n, ExtraEncoding* enc);
// The code of the character in the copy, or -1.
int ExtraCode(const ExtraEncoding& enc, uint32_t cp);
// An encoding vector as PostScript: "[" the 256 glyph names (nullptr for
// .notdef, whose runs become loops) "]".
void AppendEncodingArray(const char* const names[256], std::string* out);
// The setup line that defines the copy `newname` of `basename`, in the
// form of the document's re-encoding procedure: "ReEncodeSmall" (code and
// name pairs over the base font's own encoding) or "NewEncode" (a whole
// vector).
std::string ExtraFontText(const ExtraEncoding& enc, const char* reencfunc, const char* newname,
                          const char* basename);

// The document's glyphs beyond its 8-bit set -------------------------------

// Where a character prints, packed in 32 bits: for text in the body font
// and in the head (bold) font, a font (0 none, 1 the copy of the resident
// font, 2 + k the drawn font k of that font's family) and its code there;
// and the columns the character takes. 0: the character has no glyph and
// prints as "?".
constexpr uint32_t kGlyphFonts = 127;  // fonts of each family: 2 + 125 drawn ones
constexpr uint32_t PackGlyph(uint32_t font, uint32_t code, uint32_t headfont, uint32_t headcode,
                             int columns) {
  return font | code << 7 | headfont << 15 | headcode << 22 | static_cast<uint32_t>(columns) << 30;
}
constexpr uint32_t GlyphFont(uint32_t v, bool head) { return (head ? v >> 15 : v) & 0x7F; }
constexpr uint8_t GlyphCode(uint32_t v, bool head) {
  return static_cast<uint8_t>((head ? v >> 22 : v >> 7) & 0xFF);
}
constexpr int GlyphColumns(uint32_t v) { return static_cast<int>(v >> 30); }

// A character to draw from a system font: the face of its family's search
// and its columns.
struct DrawnGlyph {
  uint32_t cp;
  int16_t face;
  uint8_t columns;
  int32_t shape = -1;  // a shaped cluster's number (complex_text.h); -1: the glyph of cp
};

// The glyphs drawn in the style of one printer's font, in code order, and
// the search that finds them, opened for the first glyph; a search that
// found no font is not repeated for the next character (each one loads
// fontconfig's whole configuration).
struct DrawnFamily {
  const char* font = "";  // the printer's font (the PC font's is Courier)
  std::string prefix;     // the fonts' names: prefix0, prefix1 ...
  std::vector<DrawnGlyph> glyphs;
  FontSearch* search = nullptr;
  bool tried = false;
};
// The families a document can draw in: its body font's, its head font's,
// the watermark's and the gaudy banner's (fewer when fonts are shared).
constexpr size_t kFamilies = 4;

// The roles a font slot plays: body text, head text at the body size (mail
// headers), head text at 10 points (the banner).
enum GlyphRole { kBodyRole, kHeadRole, kBannerRole, kRoles };

// The texts set in fonts of their own, beside the body and the head: the
// watermark (Times-Bold), the gaudy banner's comment and its file names
// (Times-Roman).
enum OwnFontText { kBackText, kCommentText, kNameText, kOwnTexts };

// Written by the scan before the setup (ScanInputs), the setup's writers
// and the line engine's hooks; ReleaseGlyphs ends it.
struct GlyphState {
  // The scan: characters of the body text, of the texts in the head font
  // (the names in banners), and of the texts in fonts of their own.
  CharCounts* Body = nullptr;
  CharCounts* Head = nullptr;
  CharCounts* Own[kOwnTexts] = {};
  // Where each character prints (PackGlyph), by code point; absent or 0:
  // in the document's set, or "?".
  CharCounts* Places = nullptr;
  // Where each character of a text of its own font prints, in PackGlyph's
  // body half: the font's copy (1) or a drawn font of its family (2 + k);
  // none when the text fits the set.
  CharCounts* OwnPlaces[kOwnTexts] = {};
  bool OwnResident[kOwnTexts] = {};  // the text prints from its font's copy
  ExtraEncoding Resident;  // the resident fonts' copy, one encoding for both roles
  char ResidentName[2][40] = {"", ""};  // the copies of the body and the head font
  DrawnFamily Drawn[kFamilies];
  size_t Families = 0;
  // The family of each role and of each text of its own font.
  uint8_t RoleFamily[kRoles] = {0, 1, 1};
  uint8_t OwnFamily[kOwnTexts] = {};
  // Font slots: the copy's and the first drawn font's of each role (0 none),
  // and the slot of each font number of a place, by role.
  uint16_t ResidentSlot[kRoles] = {0, 0, 0};
  uint16_t DrawnSlot[kRoles] = {0, 0, 0};
  uint16_t SlotOf[kRoles][kGlyphFonts] = {};
  uint16_t Slots = 4;

  // The current line's characters from those fonts: the place of each by
  // its position in the collected text, up to LineEnd (0: none on the line).
  uint32_t* Line = nullptr;
  size_t LineCap = 0, LineEnd = 0;
  // A line of such characters as it goes out: the codes of its other
  // fonts' runs, and its runs.
  char* Codes = nullptr;
  size_t CodeCap = 0;
  std::vector<FontRun> Runs;

  // The banner of the current file when its name shows characters of
  // other fonts: the text before the page number, and the places of the
  // name's characters, which begin it.
  std::string Banner;
  std::vector<uint32_t> BannerPlaces;

  // Standard input, read once by the scan and held for the conversion.
  FILE* HeldStdin = nullptr;
};
extern GlyphState Glyphs;

inline uint32_t PlaceIn(const CharCounts* places, uint32_t cp) {
  const CharCounts::Plane* plane = places ? places->plane[cp >> 16] : nullptr;
  const uint32_t* p = plane ? (*plane)[cp >> 8 & 0xFF] : nullptr;
  return p ? p[cp & 0xFF] : 0;
}
inline uint32_t GlyphOf(uint32_t cp) { return PlaceIn(Glyphs.Places, cp); }

void SetCharValue(CharCounts& counts, uint32_t cp, uint32_t value);

// The scan before the setup: reads every input of the run (standard input
// into a held copy) and the banner texts, and decides where each character
// beyond the document's set prints. Without an encoding option it also
// finds each input's encoding (Job.Encodings); under -enb it is not made.
void ScanInputs(int argc, char** argv);
// The scan reads a named file this much at a time: the window counts in
// the run's memory, and a smaller one costs more reads than it saves.
constexpr size_t kScanWindow = 1 << 19;
// Counts the characters of a regular file of `size` bytes in such windows:
// 0, or the error of a read (ENODATA when the file ends before `size`).
int CountWindows(int fd, uint64_t size, CharCounts& counts);
// The same for a file whose encoding is to be found: counts into `counts`
// only while the file is valid UTF-8, and stops at the first byte that is
// not (*utf8 false). *beyond: it has a character beyond ASCII.
int CheckWindows(int fd, uint64_t size, CharCounts& counts, bool* utf8, bool* beyond);
// A way to read every input of the run once more, each handed to `read`:
// for a plan that needs more of the text than its characters.
using InputsReader = void (*)(void (*read)(FILE* fp));
// Decides the fonts and codes of the characters the scan found; the inputs
// are read once more through read_again when their text is shaped (none:
// there are no inputs to read).
void PlanGlyphs(InputsReader read_again = nullptr);
// The lowest lead byte of a two-byte sequence that the plan needs counted:
// one of its characters is outside the document's set, or Greek.
uint8_t FirstCountedLead();
// The setup's pieces: the drawn fonts' names for the header, the drawn
// fonts for the prolog, the resident copies and the cache request for the
// setup, and the slots of the new fonts (returns how many).
void WriteSuppliedFontNames(OutputWriter& o);
void WriteDrawnFonts(OutputWriter& o);
void WriteExtraFonts(OutputWriter& o);
// The font number f of a text's places: its font re-encoded as the
// document's fonts are (0), its copy (1), the drawn font f - 2 of its family.
std::string OwnFontName(int text, uint32_t f);
uint16_t WriteExtraSlots(OutputWriter& o);
void ReleaseGlyphs();

// What the line buffer holds in place of a character of another font: no
// letter, blank or comma, so that the mail header test never takes it for one.
constexpr char kPlaceholder = 1;
// realloc, or the run ends with the memory message.
void* GrowBuffer(void* p, size_t n);
// A line holding characters of other fonts written as runs of one font
// each. `field` is the length of the line number field before the
// collected text; styled: highlighted, in the styles the highlighter gave
// its bytes (Hl.Piece).
void WriteMixedLine(size_t field, bool styled = false);
// Hands the text (the first `field` bytes of the font's own, then one
// place for each of the next bytes, 0 for a byte of the font's own) to
// the page writer as a line of runs of the role's fonts at Job.YLine;
// base is the slot of its font. With styles (one for each byte of the
// text), the font's own bytes go in runs of their styles' fonts, and
// under -hc every run in its style's colour.
void WriteRuns(const unsigned char* text, size_t n, const uint32_t* places, size_t nplaces,
               size_t field, int role, uint16_t base, const uint8_t* styles = nullptr);
// A UTF-8 text in the head font's characters (or, with `head` false, in
// the body half of the places given): the document's bytes, and a
// placeholder byte for each character of another font with its place.
// False when it has none of those.
bool DecodeMixed(const std::string& raw, std::string* bytes, std::vector<uint32_t>* places,
                 const CharCounts* map = Glyphs.Places, bool head = true);
// A UTF-8 text of its own font in runs of one font each, when it holds
// characters of other fonts (empty otherwise): each run's font number
// (as OwnFontName takes it) and its bytes, of the document's set for font
// 0, else codes of that font.
struct TextRun {
  uint32_t font;
  std::string bytes;
};
std::vector<TextRun> OwnTextRuns(int text, const std::string& raw);
// The columns the watermark takes: a wide character of another font two.
size_t WatermarkColumns();
// The name a banner shows, as the user or the system gave it: the -fn text
// ("##id" copied in) or the file's name.
std::string RawName();
// The text with "##id" replaced by the user and host as the system gives
// them (CopyID's raw form), for the scan and the runs of other fonts.
std::string RawWithId(std::string text);
