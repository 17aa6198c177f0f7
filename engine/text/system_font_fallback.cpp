// The system font or, failing it, the built-in one.
#include <algorithm>

#include "engine/text/system_font.h"

namespace brindle {

namespace {

// Pixels of height per scale of the built-in font.
constexpr int32_t kBuiltinPixelsPerScale = 12;

}  // namespace

Truth loadSystemFontOrBuiltin(Font& font, const char* family, int32_t pixelHeight) {
  if (loadSystemFont(font, family, pixelHeight)) return kTrue;
  const int32_t scale =
      std::clamp((pixelHeight + kBuiltinPixelsPerScale / 2) / kBuiltinPixelsPerScale, 1,
                 kMaxBuiltinFontScale);
  return loadBuiltinFont(font, scale);
}

}  // namespace brindle
