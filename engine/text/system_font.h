// Fonts by name from the fonts installed on the system, found by fontconfig:
// a game asks for "sans", "serif", "monospace" or "DejaVu Sans:bold" and
// never names a file.
#pragma once

#include <cstdint>

#include "engine/text/text.h"
#include "platform/truth.h"

namespace brindle {

// Loads the installed font that best matches `family` (a fontconfig
// pattern: a family name, optionally with ":bold", ":italic", ...) at
// `pixelHeight`, as loadFontFile does. False, with the font as it was and a
// reason in lastError(), when fontconfig is unavailable, the pattern is
// empty or malformed, no installed font matches the family asked for, or
// the matching file does not load. A family fontconfig does not know is no
// match: its stand-in would be some other font.
Truth loadSystemFont(Font& font, const char* family, int32_t pixelHeight);

// loadSystemFont, and where that fails the built-in pixel font at the
// scale nearest `pixelHeight` (12 pixels a scale). False only when even the
// built-in font fails; lastError() then says why the system font failed.
Truth loadSystemFontOrBuiltin(Font& font, const char* family, int32_t pixelHeight);

}  // namespace brindle
