// Code page 437 shown in the locale's character set. In UTF-8 every byte
// becomes the Unicode character of its glyph; in any other set, an ASCII
// look-alike. The bell, backspace, tab, line feed and carriage return stay
// controls, because the console texts use them as such.
#include "platform.h"
#include "texts.h"

namespace {

// Frames and lines become + - | =, arrows and triangles > < ^ v, blocks and
// shades #, accented letters their base letter, Greek letters the Latin
// letter they look like; one character for one, so columns stay aligned.
const char Cp437Look[256] = {
    ' ', 'o', 'o', '*', '*', '*', '*', '\a', '\b', '\t', '\n', 'o', 'o', '\r', '*', '*',
    '>', '<', '|', '!', 'P', 'S', '-', '|', '^', 'v', '>', '<', 'L', '-', '^', 'v',
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', '^',
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', '-', '-', '?', '?', '!', '<', '>',
    '#', '#', '#', '|', '+', '+', '+', '+', '+', '+', '|', '+', '+', '+', '+', '+',
    '+', '+', '+', '+', '-', '+', '+', '+', '+', '+', '+', '+', '+', '=', '+', '+',
    '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '#', '#', '#', '#', '#',
    'a', 'B', 'G', 'p', 'S', 's', 'u', 't', 'F', 'O', 'O', 'd', '8', 'f', 'e', 'n',
    '=', '+', '>', '<', '(', ')', '/', '~', 'o', '.', '.', 'v', 'n', '2', '#', ' ',
};

}  // namespace

char Cp437Ascii(unsigned char c) { return Cp437Look[c]; }

size_t Cp437Glyph(unsigned char c, char* utf8) {
  const bool control = c == '\a' || c == '\b' || c == '\t' || c == '\n' || c == '\r';
  unsigned u = control ? c : Cp437Unicode[c];
  if (u < 0x80) {
    utf8[0] = static_cast<char>(u);
    return 1;
  }
  if (u < 0x800) {
    utf8[0] = static_cast<char>(0xC0 | (u >> 6));
    utf8[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  utf8[0] = static_cast<char>(0xE0 | (u >> 12));
  utf8[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  utf8[2] = static_cast<char>(0x80 | (u & 0x3F));
  return 3;
}
