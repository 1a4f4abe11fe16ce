// The extended error handler job: error_handler.ps with its slots filled.
#include <cstring>

#include "texts.h"

// Fills the slots in one pass over the template, appending to a new string, so an @ inside an
// inserted value is not scanned again.
std::string ErrorHandlerJob(unsigned password) {
  const struct {
    const char* slot;
    std::string value;
  } slots[] = {{"@password@", std::to_string(password)}, {"@version@", ZEBO_VERSION}};
  std::string job;
  const char* text = Error_Handler;
  while (const char* at = strchr(text, '@')) {
    job.append(text, at);
    text = at + 1;
    for (const auto& s : slots) {
      if (strncmp(at, s.slot, strlen(s.slot)) == 0) {
        job += s.value;
        text = at + strlen(s.slot);
        break;
      }
    }
    // Still just past the @, so no slot matched: it is ordinary text and is kept.
    if (text == at + 1) job += '@';
  }
  return job + text;
}
