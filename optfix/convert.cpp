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

void ConvertArgs(std::string& line) {
  std::size_t i = 0;
  while (i < line.size()) {
    bool start = line[i] == '-' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '"');
    const TT* hit = nullptr;
    if (start)
      for (const TT* t = TranTable; t->OldArg[0] != '\0'; ++t)
        if (line.compare(i, std::strlen(t->OldArg), t->OldArg) == 0) {
          hit = t;
          break;
        }
    if (hit == nullptr) {
      ++i;
      continue;
    }
    std::size_t newLen = std::strlen(hit->NewArg);
    line.replace(i, std::strlen(hit->OldArg), hit->NewArg, newLen);
    // The character right after the new argument cannot start another one.
    i += newLen + 1;
  }
}

std::string ConvertLine(const std::string& line, bool dumb) {
  std::string out = line;
  if (dumb || IsZeboCall(out)) ConvertArgs(out);
  return out;
}

std::string DefaultOutputName(const std::string& infile) {
  std::size_t slash = infile.rfind('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = infile.rfind('.');
  if (dot == std::string::npos || dot < base) return infile + ".new";
  return infile.substr(0, dot) + ".new";
}
