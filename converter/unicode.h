// Characters beyond the document's 8-bit set: the columns each one takes,
// the glyphs the printer's resident fonts carry outside one encoding vector,
// and glyphs drawn from the system's own fonts as Type 3 fonts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// Characters a text uses --------------------------------------------------

// How often each character from U+0080 up occurs, in pages of 256 code
// points allocated when first used: a text of one script touches a few.
struct CharCounts {
  static constexpr size_t kPages = 0x110000 >> 8;
  uint32_t* page[kPages] = {};
  size_t used = 0;  // distinct characters counted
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
  bool evenodd = false;  // filled by the even-odd rule (else non-zero winding)
  std::string ops;
  std::vector<int32_t> pts;  // x, y, x, y ...
};

// The name of the glyph for cp: "uniXXXX" in the Basic Multilingual Plane,
// "uXXXXX" beyond. buf holds at least 8 bytes.
void UnicodeGlyphName(uint32_t cp, char* buf);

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
// back. Code 32 of every font is a blank one column wide.
struct Type3Fonts {
  std::vector<uint32_t> cps;                  // the glyphs added, in order
  int32_t llx = 0, lly = 0, urx = 600, ury = 0;  // the box of them all
};
// Opens the procedure dictionary for at most n glyphs.
void Type3Begin(size_t n, std::string* out);
void Type3AddGlyph(const GlyphOutline& glyph, Type3Fonts* fonts, std::string* out);
// Closes the procedures and defines the fonts; writes nothing when no
// glyph was added.
void Type3End(const Type3Fonts& fonts, const char* prefix, std::string* out);
// Asks an interpreter that can (setcacheparams, where it is there) for a
// font cache that holds n drawn glyphs at printer resolutions: a smaller
// one builds the frequent glyphs of a long text again and again.
void Type3CacheRequest(size_t n, std::string* out);
// All three at once.
std::string Type3FontsText(const std::vector<GlyphOutline>& glyphs, const char* prefix);

// The system's fonts -------------------------------------------------------

// Whether the program was built with fontconfig and FreeType; the versions
// it was built with, or a text saying that it was not.
extern const bool kHaveSystemFonts;
const char* SystemFontsVersion();

struct SystemFace {
  std::string file;
  int index = 0;         // face in a collection file
  std::string family;
  bool embolden = false;  // bold asked for and the face is not: drawn heavier
};

// The fonts of the system in the order fontconfig prefers them for a
// monospaced text of the weight asked for (bold or regular), each with the
// characters it covers. nullptr when there is none.
struct FontSearch;
FontSearch* OpenFontSearch(bool bold);
void CloseFontSearch(FontSearch* search);
// The first face that covers cp, or -1.
int CoveringFace(FontSearch* search, uint32_t cp);
const SystemFace& FaceOf(const FontSearch* search, int face);
// Reads the glyph of cp from the face and fits it into a cell of `columns`
// columns: scaled to an em of 1000, narrowed when wider than the cell and
// centred in it; a glyph of no column is centred over the cell before it.
// False when the face has no outline for cp.
bool ReadGlyphOutline(FontSearch* search, int face, uint32_t cp, int columns, GlyphOutline* out);
