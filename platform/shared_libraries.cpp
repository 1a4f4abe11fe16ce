// Optional libraries loaded by their versioned sonames when a run first
// needs them, their functions bound by name into records of pointers.
#include <dlfcn.h>

#include "platform.h"

bool LoadLibraries(const char* const* sonames, void** handles, size_t libraries,
                   const LibraryBinding* bindings, size_t n, std::string* error) {
  for (size_t i = 0; i < libraries; ++i) handles[i] = nullptr;
  bool ok = true;
  for (size_t i = 0; i < libraries && ok; ++i) {
    handles[i] = dlopen(sonames[i], RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* why = dlerror();
      *error = why ? why : sonames[i];
      ok = false;
    }
  }
  for (size_t i = 0; i < n && ok; ++i) {
    dlerror();
    *bindings[i].slot = dlsym(handles[bindings[i].library], bindings[i].name);
    if (!*bindings[i].slot) {
      const char* why = dlerror();
      *error = why ? why : bindings[i].name;
      ok = false;
    }
  }
  if (ok) return true;
  for (size_t i = 0; i < libraries; ++i)
    if (handles[i]) dlclose(handles[i]);
  return false;
}
