// The system's paper size in a build without libpaper, by its convention
// (paperconf): only the names of zebo's own paper table are known then.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

// The first word of the value, without blanks round it; false when empty.
bool FirstWord(const char* text, char* name, size_t size) {
  while (isspace(static_cast<unsigned char>(*text))) ++text;
  size_t n = 0;
  while (text[n] && !isspace(static_cast<unsigned char>(text[n]))) ++n;
  if (n == 0 || n >= size) return false;
  memcpy(name, text, n);
  name[n] = '\0';
  return true;
}

}  // namespace

bool SystemPaperName(char* name, size_t size, std::string* source) {
  const char* env = getenv("PAPERSIZE");
  if (env && *env) {
    *source = "PAPERSIZE";
    return FirstWord(env, name, size);
  }
  const char* path = getenv("PAPERCONF");
  *source = path && *path ? path : "/etc/papersize";
  FILE* fp = fopen(source->c_str(), "r");
  if (!fp) return false;
  // Lines that begin with "#" are comments; the first other line with a
  // word names the paper. Lines are read whole: the rest of a long comment
  // is no line of its own.
  char* line = nullptr;
  size_t cap = 0;
  bool found = false;
  while (!found && getline(&line, &cap, fp) >= 0)
    if (line[0] != '#') found = FirstWord(line, name, size);
  free(line);
  fclose(fp);
  return found;
}

bool LibraryPaper(const char*, char*, size_t, double*, double*) { return false; }

const char* PaperLibraryMissing() { return "no paper sizes but zebo's own (built without libpaper)"; }
