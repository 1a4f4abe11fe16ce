// The PC font's glyph procedures as tokens: numbers, strings (with their
// escapes), literal and executable names, and braces paired.
#include <cstdlib>

#include "pdf_pc_machine.h"

namespace pcfont {

// The tokens of the program text from `at` to `end`.
std::vector<Token> Scan(const char* at, const char* end) {
  std::vector<Token> out;
  // Indices in out of the open braces still waiting for their close, innermost last.
  std::vector<size_t> open;
  auto delim = [](char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '{' || c == '}' || c == '(' || c == '/' ||
           c == '%' || c == '[' || c == ']';
  };
  while (at < end) {
    char c = *at;
    if (c == ' ' || c == '\n' || c == '\t') {
      ++at;
    } else if (c == '%') {
      while (at < end && *at != '\n') ++at;
    } else if (c == '{') {
      open.push_back(out.size());
      out.push_back({Tok::kOpen, 0, "", 0});
      ++at;
    } else if (c == '}') {
      if (!open.empty()) {
        // The close token is pushed just below, so out.size() is already its index: for "{ np }"
        // the open brace at 0 gets match 2, where Run resumes after stacking the procedure.
        out[open.back()].match = out.size();
        open.pop_back();
      }
      out.push_back({Tok::kClose, 0, "", 0});
      ++at;
    } else if (c == '(') {
      std::string s;
      for (++at; at < end && *at != ')'; ++at) {
        if (*at != '\\') {
          s += *at;
          continue;
        }
        // Up to three octal digits make one byte: \245 gives 2*64 + 4*8 + 5 = 165.
        int v = 0, n = 0;
        while (n < 3 && at + 1 < end && at[1] >= '0' && at[1] <= '7') v = 8 * v + (*++at - '0'), ++n;
        if (n) {
          s += static_cast<char>(v);
        } else if (at + 1 < end) {
          // Any other escaped character stands for itself, so an escaped parenthesis does not end
          // the string.
          s += *++at;
        }
      }
      ++at;
      out.push_back({Tok::kStr, 0, s, 0});
    } else {
      const bool literal = c == '/';
      if (literal) ++at;
      // The first character is taken even if it is a delimiter, so a lone bracket becomes a
      // one-character name and the scan always advances.
      const char* from = at;
      while (at < end && (!delim(*at) || at == from)) ++at;
      std::string word(from, at);
      char* stop = nullptr;
      double v = strtod(word.c_str(), &stop);
      // Only a word that strtod consumes whole is a number; after a slash even digits stay a name.
      if (!literal && !word.empty() && stop && *stop == '\0')
        out.push_back({Tok::kNum, v, "", 0});
      else
        out.push_back({literal ? Tok::kLit : Tok::kExec, 0, word, 0});
    }
  }
  return out;
}

}  // namespace pcfont
