// A build without KDE's syntax-highlighting library: -hl says that
// highlighting is not available, and nothing is highlighted.
#include "highlight.h"

const char* HighlightUnavailable() { return "no syntax highlighting (built without KF5SyntaxHighlighting)"; }

bool LanguageKnown(const char*) { return false; }

bool ChooseLanguage(const char*, const char*, const unsigned char*, size_t) { return false; }

void HighlightUnits(const uint16_t*, size_t, uint8_t*) {}

uint32_t HighlightColour(unsigned) { return 0; }
