// The options -hl[language] and -hc[language]: highlighting, and in the
// theme's colours. Without the library each says it is not available and
// the text prints plain; a language named that the library does not know
// is said once, and the text prints plain.
#include "highlight.h"
#include "options.h"
#include "platform.h"
#include "settings_write.h"

namespace {

void TurnOn(const OptionArg& a, Flag colour) {
  if (const char* why = HighlightUnavailable()) {
    Say("%sSyntax highlighting is not available: %s\n", Out.VerString, why);
    return;
  }
  Cfg.bHighlight = 1;
  Cfg.bHighlightColour = colour;
  Cfg.HighlightLang = a.value;
  if (a.first && !LanguageKnown(a.value))
    Say("%sNo language is called \"%s\" for highlighting: the text prints plain\n", Out.VerString,
        a.value);
}

}  // namespace

void HighlightForm(const OptionArg& a) { TurnOn(a, 0); }

void HighlightColourForm(const OptionArg& a) { TurnOn(a, 1); }

void HighlightMinus(const OptionArg&) {
  Cfg.bHighlight = DefaultSettings.bHighlight;
  Cfg.bHighlightColour = DefaultSettings.bHighlightColour;
  Cfg.HighlightLang = DefaultSettings.HighlightLang;
}
