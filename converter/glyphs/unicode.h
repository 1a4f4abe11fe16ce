// Characters beyond the document's 8-bit set: the columns each one takes,
// the glyphs the printer's resident fonts carry outside one encoding vector,
// and glyphs drawn from the system's own fonts as Type 3 fonts. The glyph
// stage's declarations in one include.
#pragma once

#include "glyph_plan.h"
#include "system_fonts.h"
#include "type3_font.h"
#include "utf8_chars.h"
