// optfix's conversion of one line: the SMART-mode test for a line that calls
// zebo, the replacement of old arguments by new ones, and the output name
// made from the input's.
#include <cstring>

#include "optfix.h"

char* strlwr(char* s) {
  for (char* p = s; *p != '\0'; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  return s;
}

static bool EndsWith(const char* word, std::size_t len, const char* tail) {
  std::size_t n = std::strlen(tail);
  return len >= n && std::memcmp(word + len - n, tail, n) == 0;
}

bool IsZeboCall(const std::string& line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return false;
  std::string word = line.substr(0, blank);
  strlwr(&word[0]);
  // The first word is a text: a NUL byte in it ends it.
  std::size_t len = std::strlen(word.c_str());
  return EndsWith(word.c_str(), len, "zebo") || EndsWith(word.c_str(), len, "zebod");
}

namespace {

// The translation whose old argument stands at `at`, or null.
const TT* MatchAt(const std::string& line, std::size_t at) {
  for (const TT* t = TranTable; t->OldArg[0] != '\0'; ++t)
    if (line.compare(at, std::strlen(t->OldArg), t->OldArg) == 0) return t;
  return nullptr;
}

}  // namespace

// One pass: each byte is looked at once and copied once, so a line of any
// length converts in time proportional to it.
std::string ConvertArgs(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n) {
    char c = line[i];
    const TT* hit = nullptr;
    if (c == '-' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '"')) hit = MatchAt(line, i);
    if (hit == nullptr) {
      out += c;
      ++i;
      continue;
    }
    out += hit->NewArg;
    i += std::strlen(hit->OldArg);
    // The character right after the new argument cannot start another one.
    if (i < n) out += line[i++];
  }
  return out;
}

std::string ConvertLine(const std::string& line, bool dumb) {
  return dumb || IsZeboCall(line) ? ConvertArgs(line) : line;
}

std::string DefaultOutputName(const std::string& infile) {
  std::size_t slash = infile.rfind('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = infile.rfind('.');
  if (dot == std::string::npos || dot < base) return infile + ".new";
  return infile.substr(0, dot) + ".new";
}
