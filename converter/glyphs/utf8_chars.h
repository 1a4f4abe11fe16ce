// Characters of UTF-8 text: the columns each one takes, its decoding, and
// the counts of the characters a text uses.
#pragma once

#include <cstddef>
#include <cstdint>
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
