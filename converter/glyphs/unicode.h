// Characters beyond the document's 8-bit set: the columns each one takes,
// the glyphs the printer's resident fonts carry outside one encoding vector,
// and glyphs drawn from the system's own fonts as Type 3 fonts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output_writer.h"
#include "page_writer.h"

// Columns ------------------------------------------------------------------

// A range of code points, first and last included.
struct ColumnRange {
  uint32_t first, last;
};
// The code points that take no column (combining marks, format characters)
// and those that take two (East Asian wide and fullwidth), sorted.
extern const ColumnRange ZeroColumns[];
extern const size_t ZeroColumnsCount;
extern const ColumnRange DoubleColumns[];
extern const size_t DoubleColumnsCount;
extern const char ColumnTableSource[];  // the C library the ranges were taken from

// The columns the character takes on a line: 0, 1 or 2, as wcwidth counts
// them in a UTF-8 locale, whatever the locale of the run. Controls and
// unassigned code points count one, as the one character they print as.
int CharColumns(uint32_t cp);

// The decoder of UTF-8 input (zebo.h), and the same with the two- and
// three-byte sequences of most scripts decoded in place: the scan and the
// line engine run it on every character.
int Utf8Decode(const unsigned char* p, size_t avail, size_t* used);
inline int Utf8DecodeFast(const unsigned char* p, size_t avail, size_t* used) {
  unsigned c = p[0];
  if (c >= 0xC2 && c <= 0xDF && avail >= 2 && (p[1] & 0xC0) == 0x80) {
    *used = 2;
    return static_cast<int>((c & 0x1F) << 6 | (p[1] & 0x3F));
  }
  if (c >= 0xE0 && c <= 0xEF && avail >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
    uint32_t cp = (c & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3F);
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
      *used = 3;
      return static_cast<int>(cp);
    }
  }
  return Utf8Decode(p, avail, used);
}

// Characters a text uses --------------------------------------------------

// How often each character from U+0080 up occurs, in pages of 256 code
// points allocated when first used: a text of one script touches a few.
// The pages are found through a table for each plane of 65536 code points,
// also allocated when first used, so that a table that counts nothing, or
// characters of one plane, takes a few bytes rather than a pointer for
// every page of Unicode.
struct CharCounts {
  static constexpr size_t kPlanes = 0x110000 >> 16;
  using Plane = uint32_t* [256];
  Plane* plane[kPlanes] = {};
  size_t used = 0;  // distinct characters counted
  // Two-byte sequences whose lead byte is below this one are characters
  // the document's set shows: the scan passes over them uncounted.
  uint8_t first_lead = 0xC2;
  CharCounts() = default;
  CharCounts(const CharCounts&) = delete;
  CharCounts& operator=(const CharCounts&) = delete;
  ~CharCounts();
};

void CountChar(CharCounts& counts, uint32_t cp);
uint32_t CharCount(const CharCounts& counts, uint32_t cp);
// Counts the characters of UTF-8 text from U+0080 up; bytes that start no
// valid sequence are skipped. Unless the text ends here (`last`), a
// sequence cut short at the end is left for the next call. Returns the
// bytes consumed.
size_t CountUtf8(CharCounts& counts, const unsigned char* p, size_t n, bool last);
// CountUtf8 that checks the text as well: counts the sequences that begin
// in the first `leads` of the n bytes at p (the bytes after them may end
// the last one), the first of them at p. Returns where the last sequence
// ends, or SIZE_MAX at the first byte that starts no valid sequence;
// *beyond is set when it has seen a character beyond ASCII.
size_t CheckUtf8(CharCounts& counts, const unsigned char* p, size_t leads, size_t n, bool* beyond);
// Adds the counts of one text to those of another.
void AddCounts(CharCounts& into, const CharCounts& from);
// The characters counted, most frequent first (equal counts by code point).
std::vector<uint32_t> CharsByCount(const CharCounts& counts);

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

// Glyphs drawn as Type 3 fonts --------------------------------------------

// A glyph's outline in the units of a 1000-unit em, placed in its cell of
// 600 units per column: ops holds 'm' (move), 'l' (line) and 'c' (cubic
// curve: two control points and the end), pts the points of the ops.
struct GlyphOutline {
  uint32_t cp = 0;
  int columns = 1;
  int32_t advance = -1;  // the glyph's width; -1: its columns' cells
  bool evenodd = false;  // filled by the even-odd rule (else non-zero winding)
  std::string ops;
  std::vector<int32_t> pts;  // x, y, x, y ...
  // A shaped cluster: the characters it stands for (empty: cp alone), and
  // which of the shapes of those characters it is (named apart from 1 up).
  std::u32string text;
  uint32_t variant = 0;
};

// The name of the glyph for cp: "uniXXXX" in the Basic Multilingual Plane,
// "uXXXXX" beyond. buf holds at least 8 bytes.
void UnicodeGlyphName(uint32_t cp, char* buf);
// The name of a shaped cluster's glyph: "uni" and the characters' codes
// ("uni06440627"), or "u" codes joined by "_" when one is beyond the Basic
// Multilingual Plane; ".n" after it for the variant n.
std::string ClusterGlyphName(const std::u32string& text, uint32_t variant);

// The glyph's procedure, "{" ... "}", appended to out: its metrics for the
// glyph cache, then the path in relative moves (integers) and one fill.
void AppendGlyphProc(const GlyphOutline& glyph, std::string* out);

// How many Type 3 fonts hold n glyphs, and where glyph i goes: font i /
// kExtraCodes at code ExtraCodes[i % kExtraCodes].
size_t Type3FontCount(size_t n);

// The Type 3 fonts prefix0, prefix1 ... that hold the glyphs in the order
// they are added, written glyph by glyph so that only one is held at a
// time. Each glyph is defined once, in a procedure dictionary the fonts
// share; each font maps its glyph names to Unicode (FontInfo's
// GlyphNames2Unicode) so that text taken from the page gives the characters
// back. Code 32 of every font is a blank (as wide as Type3Begin was told).
struct Type3Fonts {
  std::vector<uint32_t> cps;                  // the glyphs added, in order
  // The glyphs among them that are shaped clusters: their number, name
  // and the characters they stand for (as UTF-16 in hexadecimal, "<...>").
  struct Named {
    size_t index;
    std::string name, unicode;
  };
  std::vector<Named> named;
  int32_t llx = 0, lly = 0, urx = 600, ury = 0;  // the box of them all
};
// Opens the procedure dictionary for at most n glyphs; the blank at code
// 32 is `space` units wide.
void Type3Begin(size_t n, std::string* out, int32_t space = 600);
void Type3AddGlyph(const GlyphOutline& glyph, Type3Fonts* fonts, std::string* out);
// Closes the procedures and defines the fonts; writes nothing when no
// glyph was added. The first font's resource, begun before Type3Begin, is
// ended before each further font begins one of its own (DSC comments).
void Type3End(const Type3Fonts& fonts, const char* prefix, std::string* out);
// Asks an interpreter that can (setcacheparams, where it is there) for a
// font cache that holds n drawn glyphs at printer resolutions: a smaller
// one builds the frequent glyphs of a long text again and again.
void Type3CacheRequest(size_t n, std::string* out);
// All three at once, as the resources prefix0, prefix1 ...
std::string Type3FontsText(const std::vector<GlyphOutline>& glyphs, const char* prefix);

// The system's fonts -------------------------------------------------------

// Whether the program was built with fontconfig and FreeType; the versions
// it was built with, or a text saying that it was not.
extern const bool kHaveSystemFonts;
const char* SystemFontsVersion();
// Why no glyph can come from the system's fonts: the build has none, or
// their libraries do not load (which this tries). nullptr when they load.
const char* SystemFontsUnavailable();

struct SystemFace {
  std::string file;
  int index = 0;         // face in a collection file
  std::string family, style;
  bool embolden = false;  // bold asked for and the face is not: drawn heavier
  bool slanted = false;   // a slant asked for and the face is upright: drawn slanted
  bool matched = false;   // the face fontconfig gives for the printing font itself
};

// The look of a printer's font as fontconfig is asked for it: the family
// under a name whose metric aliases find its clones (fonts-urw-base35's
// Nimbus Mono PS for Courier, Nimbus Roman for Times ...), the weight and
// the slant, and whether its glyphs all take one cell.
enum FontWeight : uint8_t { kLightWeight, kBookWeight, kRegularWeight, kMediumWeight, kDemiWeight, kBoldWeight };
enum FontSlant : uint8_t { kUpright, kItalic, kOblique };
struct FontStyle {
  const char* family;
  FontWeight weight;
  FontSlant slant;
  bool monospaced;
};
// The style of a document font by its PostScript name; the PC font's is
// Courier's, whose glyphs it borrows.
FontStyle StyleOfFont(const char* font);

// The fonts of the system for glyphs in the style of a printer's font
// (StyleOfFont): first the face fontconfig matches to the style, then the
// faces in the order fontconfig prefers them for a monospaced text of the
// style's weight, each with the characters it covers and that the faces
// before it lack. nullptr when there is none.
struct FontSearch;
FontSearch* OpenFontSearch(const char* font);
void CloseFontSearch(FontSearch* search);
// The first face that covers cp, or -1.
int CoveringFace(FontSearch* search, uint32_t cp);
const SystemFace& FaceOf(const FontSearch* search, int face);
// The width of the blank among the drawn glyphs, in units of a 1000-unit
// em: a cell in a monospaced style, the matched face's space otherwise.
int32_t SpaceAdvance(FontSearch* search);
// Reads the glyph of cp from the face and fits it to the style. Scaled so
// that its x-height is the matched face's (which is the printing font's:
// the faces are its clones), or with its em square as the em for a wide
// (CJK) character; its strokes as heavy as the matched face's, slanted
// where the style is and the face is not. In a
// monospaced style fitted into a cell of `columns` columns: narrowed when
// wider than the cell and centred in it; a glyph of no column is centred
// over the cell before it. In a proportional one with its own advance.
// False when the face has no outline for cp.
bool ReadGlyphOutline(FontSearch* search, int face, uint32_t cp, int columns, GlyphOutline* out);
// The same glyph as a font that embeds the face shows it: its glyph id in
// the face, the scales of its em (sx across, sy up, shear: x added per y,
// each 1 for the face's em as the printing font's), the move across (dx),
// the width and how much wider its strokes are drawn (negative: thinner),
// all three in thousandths of the printing font's size.
struct GlyphPlace {
  uint32_t gid = 0;
  double sx = 1, sy = 1, shear = 0, dx = 0, advance = 0, stroke = 0;
};
bool PlaceGlyph(FontSearch* search, int face, uint32_t cp, int columns, GlyphPlace* out);
// A glyph of a shaped cluster: its glyph id in the face, its offset from
// the pen and its advance, in font units.
struct ClusterGlyph {
  uint32_t gid;
  int32_t x, y, advance;
};
// The glyphs of a cluster drawn as one, fitted as ReadGlyphOutline fits a
// character (scale, weight, slant), the pen of each after the advances of
// those before; in a monospaced style stretched or narrowed so that the
// cluster's advance fills its columns exactly (the joins of connected
// letters meet at the cells' edges). out's cp, text and variant are the
// caller's.
bool ReadClusterOutline(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                        GlyphOutline* out);
// The same cluster as a font that embeds the face shows it: each glyph
// placed as PlaceGlyph places a character (dx: where its origin stands
// from the cell's start), moved up by dy, and its own advance in
// thousandths of its em; *advance: the cluster's width, in thousandths of
// the printing font's size.
struct ClusterPart {
  GlyphPlace place;
  double dy = 0, width = 0;
};
bool PlaceCluster(FontSearch* search, int face, const ClusterGlyph* glyphs, size_t n, int columns,
                  std::vector<ClusterPart>* out, double* advance);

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
// Reads every input of the run once more (standard input from the held
// copy, which is then rewound), each handed to `read`: for a plan that
// needs more of the text than its characters.
void ReadInputsAgain(void (*read)(FILE* fp));
// Standard input for the conversion: the copy the scan held, once, else
// standard input itself.
FILE* StdinForReading();
// Decides the fonts and codes of the characters the scan found.
void PlanGlyphs();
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

// The line engine's hooks: a character of another font stored with its
// columns (false: it has none, and prints as "?"), and a line holding such
// characters written as runs of one font each. `field` is the length of
// the line number field before the collected text.
bool StoreGlyph(uint32_t cp);
// realloc, or the run ends with the memory message.
void* GrowBuffer(void* p, size_t n);
// StoreGlyph for the characters that begin the UTF-8 text, as many as
// follow one another (whole sequences only); returns the bytes taken.
size_t StoreGlyphs(const unsigned char* p, size_t n);
// The columns a man page backspace steps back over: both of a wide
// character's just stored, one of any other.
uint32_t BackspaceColumns();
// The collected line in runs; styled: highlighted, in the styles the
// highlighter gave its bytes (Hl.Piece).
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
