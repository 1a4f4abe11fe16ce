// The standard Latin character set of the printer's text fonts (Courier,
// Times, Helvetica and the rest of the 35), and the Euro, which later
// printers carry: every glyph beyond ASCII, by code point, with the glyph
// name the fonts know it by. Some characters share a glyph (the soft
// hyphen and the hyphens, the two macrons, the fraction and division slashes).
#include "unicode.h"

// The rows must stay in strictly ascending order of code point, because ResidentGlyphName finds a
// character by binary search and could miss a row out of place. A shared glyph needs the same
// spelling in each of its rows: BuildExtraEncoding compares names, so U+00AD, U+2010 and U+2011,
// all "hyphen", take a single code. ASCII characters have no row and so get no name. The names go
// into the setup text after a slash as they stand, so they must be plain PostScript names.
// Encodings keep pointers to them, which stay valid because string literals last for the whole
// run.
const GlyphName LatinGlyphs[] = {
  {0x00A0, "space"}, {0x00A1, "exclamdown"}, {0x00A2, "cent"}, {0x00A3, "sterling"},
  {0x00A4, "currency"}, {0x00A5, "yen"}, {0x00A6, "brokenbar"}, {0x00A7, "section"},
  {0x00A8, "dieresis"}, {0x00A9, "copyright"}, {0x00AA, "ordfeminine"}, {0x00AB, "guillemotleft"},
  {0x00AC, "logicalnot"}, {0x00AD, "hyphen"}, {0x00AE, "registered"}, {0x00AF, "macron"},
  {0x00B0, "degree"}, {0x00B1, "plusminus"}, {0x00B2, "twosuperior"}, {0x00B3, "threesuperior"},
  {0x00B4, "acute"}, {0x00B5, "mu"}, {0x00B6, "paragraph"}, {0x00B7, "periodcentered"},
  {0x00B8, "cedilla"}, {0x00B9, "onesuperior"}, {0x00BA, "ordmasculine"},
  {0x00BB, "guillemotright"}, {0x00BC, "onequarter"}, {0x00BD, "onehalf"},
  {0x00BE, "threequarters"}, {0x00BF, "questiondown"}, {0x00C0, "Agrave"}, {0x00C1, "Aacute"},
  {0x00C2, "Acircumflex"}, {0x00C3, "Atilde"}, {0x00C4, "Adieresis"}, {0x00C5, "Aring"},
  {0x00C6, "AE"}, {0x00C7, "Ccedilla"}, {0x00C8, "Egrave"}, {0x00C9, "Eacute"},
  {0x00CA, "Ecircumflex"}, {0x00CB, "Edieresis"}, {0x00CC, "Igrave"}, {0x00CD, "Iacute"},
  {0x00CE, "Icircumflex"}, {0x00CF, "Idieresis"}, {0x00D0, "Eth"}, {0x00D1, "Ntilde"},
  {0x00D2, "Ograve"}, {0x00D3, "Oacute"}, {0x00D4, "Ocircumflex"}, {0x00D5, "Otilde"},
  {0x00D6, "Odieresis"}, {0x00D7, "multiply"}, {0x00D8, "Oslash"}, {0x00D9, "Ugrave"},
  {0x00DA, "Uacute"}, {0x00DB, "Ucircumflex"}, {0x00DC, "Udieresis"}, {0x00DD, "Yacute"},
  {0x00DE, "Thorn"}, {0x00DF, "germandbls"}, {0x00E0, "agrave"}, {0x00E1, "aacute"},
  {0x00E2, "acircumflex"}, {0x00E3, "atilde"}, {0x00E4, "adieresis"}, {0x00E5, "aring"},
  {0x00E6, "ae"}, {0x00E7, "ccedilla"}, {0x00E8, "egrave"}, {0x00E9, "eacute"},
  {0x00EA, "ecircumflex"}, {0x00EB, "edieresis"}, {0x00EC, "igrave"}, {0x00ED, "iacute"},
  {0x00EE, "icircumflex"}, {0x00EF, "idieresis"}, {0x00F0, "eth"}, {0x00F1, "ntilde"},
  {0x00F2, "ograve"}, {0x00F3, "oacute"}, {0x00F4, "ocircumflex"}, {0x00F5, "otilde"},
  {0x00F6, "odieresis"}, {0x00F7, "divide"}, {0x00F8, "oslash"}, {0x00F9, "ugrave"},
  {0x00FA, "uacute"}, {0x00FB, "ucircumflex"}, {0x00FC, "udieresis"}, {0x00FD, "yacute"},
  {0x00FE, "thorn"}, {0x00FF, "ydieresis"}, {0x0131, "dotlessi"}, {0x0141, "Lslash"},
  {0x0142, "lslash"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x0160, "Scaron"}, {0x0161, "scaron"},
  {0x0178, "Ydieresis"}, {0x017D, "Zcaron"}, {0x017E, "zcaron"}, {0x0192, "florin"},
  {0x02C6, "circumflex"}, {0x02C7, "caron"}, {0x02C9, "macron"}, {0x02D8, "breve"},
  {0x02D9, "dotaccent"}, {0x02DA, "ring"}, {0x02DB, "ogonek"}, {0x02DC, "tilde"},
  {0x02DD, "hungarumlaut"}, {0x2010, "hyphen"}, {0x2011, "hyphen"}, {0x2013, "endash"},
  {0x2014, "emdash"}, {0x2018, "quoteleft"}, {0x2019, "quoteright"}, {0x201A, "quotesinglbase"},
  {0x201C, "quotedblleft"}, {0x201D, "quotedblright"}, {0x201E, "quotedblbase"},
  {0x2020, "dagger"}, {0x2021, "daggerdbl"}, {0x2022, "bullet"}, {0x2026, "ellipsis"},
  {0x2030, "perthousand"}, {0x2039, "guilsinglleft"}, {0x203A, "guilsinglright"},
  {0x2044, "fraction"}, {0x20AC, "Euro"}, {0x2122, "trademark"}, {0x2212, "minus"},
  {0x2215, "fraction"}, {0xFB01, "fi"}, {0xFB02, "fl"},
};
// The header declares the array without a bound, so its size can be taken only here, where the
// rows are known; the count then follows when rows are added or removed. ResidentGlyphName takes
// it as the end of its search. The 140 rows are fewer than the 250 codes of a resident copy, so
// the limit in BuildExtraEncoding matters only for a longer table.
const size_t LatinGlyphsCount = sizeof LatinGlyphs / sizeof LatinGlyphs[0];
