// Loads the highlighting module (zebo-highlight.so) when a run first asks
// for highlighting: beside the program (a program run from the build
// tree), else where it is installed. Other runs never map it, nor KDE's
// library and Qt below it. No other place is searched: a module is code
// that the run executes.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "highlight.h"
#include "highlight_module.h"

namespace {

struct Module {
  decltype(&zebo_hl_choose) choose;
  decltype(&zebo_hl_known) known;
  decltype(&zebo_hl_line) line;
  decltype(&zebo_hl_colour) colour;
};

Module Loaded;
bool Tried = false, Ready = false;
std::string Error;  // why it could not be loaded, the loader's message whole

constexpr char kName[] = "zebo-highlight.so";

// The directory of the running program, ending in "/", or empty.
std::string ProgramDir() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string dir(path, static_cast<size_t>(n));
  return dir.substr(0, dir.rfind('/') + 1);
}

void* Open() {
  const std::string places[] = {ProgramDir(), ZEBO_HIGHLIGHT_INSTALLED "/"};
  for (const std::string& dir : places) {
    if (dir.size() <= 1) continue;
    const std::string path = dir + kName;
    if (access(path.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return handle;
    const char* why = dlerror();
    Error = why ? why : path;
    return nullptr;
  }
  Error = std::string("cannot find ") + kName;
  return nullptr;
}

template <typename F>
bool Bind(void* handle, const char* name, F* fn) {
  dlerror();
  *reinterpret_cast<void**>(fn) = dlsym(handle, name);
  if (*fn) return true;
  const char* why = dlerror();
  Error = why ? why : name;
  return false;
}

bool Load() {
  if (Tried) return Ready;
  Tried = true;
  void* handle = Open();
  Ready = handle && Bind(handle, "zebo_hl_choose", &Loaded.choose) &&
          Bind(handle, "zebo_hl_known", &Loaded.known) && Bind(handle, "zebo_hl_line", &Loaded.line) &&
          Bind(handle, "zebo_hl_colour", &Loaded.colour);
  if (!Ready) Error = "no syntax highlighting (" + Error + ")";
  return Ready;
}

}  // namespace

const char* HighlightUnavailable() { return Load() ? nullptr : Error.c_str(); }

bool LanguageKnown(const char* named) { return Load() && Loaded.known(named); }

bool ChooseLanguage(const char* named, const char* file, const unsigned char* head, size_t n) {
  return Load() && Loaded.choose(named, file, head, n);
}

void HighlightUnits(const uint16_t* units, size_t n, uint8_t* styles) { Loaded.line(units, n, styles); }

uint32_t HighlightColour(unsigned index) { return Loaded.colour(index); }
