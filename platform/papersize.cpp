// The system's paper and the paper sizes, from libpaper: the names and
// sizes paperconf knows, and the system's paper as paperconf finds it.
#include <paper.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

void InitLibrary() {
  static bool done = false;
  if (!done) paperinit();
  done = true;
}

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

// libpaper's choice, its first word. libpaper takes a PAPERSIZE that is
// set but blank as the name of the paper; zebo has always read the file
// then, so the variable is put aside for the call and set back after it.
bool LibraryChoice(char* name, size_t size) {
  const char* env = getenv("PAPERSIZE");
  std::string blank;
  const bool put_aside = env && env[strspn(env, " \t\n\v\f\r")] == '\0';
  if (put_aside) {
    blank = env;
    unsetenv("PAPERSIZE");
  }
  char* chosen = systempapername();
  if (put_aside) setenv("PAPERSIZE", blank.c_str(), 1);
  const bool found = chosen && FirstWord(chosen, name, size);
  free(chosen);
  return found;
}

}  // namespace

bool SystemPaperName(char* name, size_t size, std::string* source) {
  InitLibrary();
  const char* env = getenv("PAPERSIZE");
  if (env && FirstWord(env, name, size)) {
    *source = "PAPERSIZE";
  } else {
    const char* file = systempapersizefile();
    *source = file ? file : "/etc/papersize";
  }
  return LibraryChoice(name, size);
}

bool LibraryPaper(const char* given, char* name, size_t size, double* width, double* height) {
  InitLibrary();
  const struct paper* p = paperinfo(given);
  if (!p || strlen(papername(p)) >= size) return false;
  strcpy(name, papername(p));
  *width = paperpswidth(p);
  *height = paperpsheight(p);
  return true;
}

const char* PaperLibraryMissing() { return nullptr; }
