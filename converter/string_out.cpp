// Escaping text for PostScript strings and DSC comments, and the one path
// of page output.
#include <cstring>

#include "bytescan.h"
#include "platform.h"
#include "zebo.h"

namespace {

// How each byte is written inside a PostScript string: 1 itself, 2 after a
// backslash, 4 as a backslash and three octal digits; 'L' marks the
// box-drawing look-alikes of the European encoding (one byte).
struct EscapeTable {
  unsigned char kind[256];
  char alike[256];
};

constexpr EscapeTable MakeTable(bool european) {
  EscapeTable t{};
  for (int c = 0; c < 256; ++c) {
    if (c == '(' || c == ')' || c == '\\')
      t.kind[c] = 2;
    else if (c >= 32 && c <= 127)
      t.kind[c] = 1;
    else if (european && c >= 179 && c <= 218) {
      t.kind[c] = 'L';
      t.alike[c] = (c == 179 || c == 186) ? '|' : c == 196 ? '-' : c == 205 ? '=' : '+';
    } else
      t.kind[c] = 4;
  }
  return t;
}

constexpr EscapeTable PassOctal = MakeTable(false);
constexpr EscapeTable Europe = MakeTable(true);

}  // namespace

// Rewrites text in place from its end, so no work copy is needed: the
// escaped form is never shorter, so no byte is overwritten before it is read.
size_t EscapeText(char* text, size_t n) {
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
  if (n == 0) return 0;
  const EscapeTable& t = (Cfg.bIBMPCFont || Cfg.bISO8859) ? PassOctal : Europe;
  const unsigned char* u = reinterpret_cast<const unsigned char*>(text);
  size_t out = n;
  bool alike = false;
  size_t i = 0;
  using namespace bytescan;
  for (; i + 8 <= n; i += 8) {
    // Eight printable ASCII bytes other than the three specials are
    // written as they are.
    uint64_t w = Load8(u + i);
    if (!AnyBelow(w, 32) && !AnyHigh(w) && !AnyEqual(w, '(') && !AnyEqual(w, ')') &&
        !AnyEqual(w, '\\'))
      continue;
    for (size_t k = i; k < i + 8; ++k) {
      unsigned char kind = t.kind[u[k]];
      if (kind == 'L')
        alike = true;
      else
        out += kind - 1u;
    }
  }
  for (; i < n; ++i) {
    unsigned char kind = t.kind[u[i]];
    if (kind == 'L')
      alike = true;
    else
      out += kind - 1u;
  }
  if (out == n) {
    // Only look-alikes can be substituted without growing.
    if (alike)
      for (size_t k = 0; k < n; ++k)
        if (t.kind[u[k]] == 'L') text[k] = t.alike[u[k]];
    return out;
  }
  text[out] = '\0';
  size_t j = out;
  for (size_t k = n; k-- > 0;) {
    unsigned char c = u[k];
    switch (t.kind[c]) {
      case 1:
        text[--j] = static_cast<char>(c);
        break;
      case 2:
        text[--j] = static_cast<char>(c);
        text[--j] = '\\';
        break;
      case 'L':
        text[--j] = t.alike[c];
        break;
      default:
        text[--j] = static_cast<char>('0' + (c & 7));
        text[--j] = static_cast<char>('0' + ((c >> 3) & 7));
        text[--j] = static_cast<char>('0' + (c >> 6));
        text[--j] = '\\';
    }
  }
  return out;
}

size_t ConvertChar(char* text) {
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  EscapeText(text, n);
  return n;
}

// A control character would end the comment's line, and what follows would
// run as PostScript; each becomes "?".
std::string DscText(const char* text) {
  std::string line = text;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return line;
}

// One DSC text field: as it is when it holds no blank, else in parentheses
// with the escapes of a PostScript string.
std::string DscWord(const char* text) {
  std::string word = DscText(text);
  if (!word.empty() && word.find_first_of(" ()\\") == std::string::npos) return word;
  std::string quoted = "(";
  for (char c : word) {
    if (c == '(' || c == ')' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + ")";
}

void ConvertText(std::string& text) {
  size_t n = strlen(text.c_str());
  text.resize(4 * n + 1);
  ConvertChar(&text[0]);
  text.resize(strlen(text.c_str()));
}

void StringOutN(const char* text, size_t len) {
  SpinProp();
  Job.TotalFileBytes += len;
  if (!Job.bMemSort) {
    fwrite_unlocked(text, 1, len, Out.FileOut);
    return;
  }
  if (len >= static_cast<size_t>(Job.BlockTop - Job.BlockPoint) && !GrowSortBlock(len)) {
    const char* v = Out.VerString;
    SayErr("\n%s*****Program Critical Memory Error*****\n%sPlease report this error to Dorvane...\n"
           "%sThis is a program error and NOT a problem with your machine...\n"
           "%s(Try -if or -io options in the meantime)",
           v, v, v, v);
    MyExit(1, 0);
  }
  memcpy(Job.BlockPoint, text, len);
  Job.BlockPoint += len;
}

void StringOut(const char* text) { StringOutN(text, strlen(text)); }
