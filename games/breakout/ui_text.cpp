// The game's fonts over the engine's text drawing.
#include "games/breakout/ui_text.h"

#include "engine/image/draw.h"
#include "engine/text/system_font.h"
#include "engine/text/text.h"

namespace brindle::breakout {

namespace {

// Pixel heights from the file, scales of the built-in font.
constexpr int32_t kFileHeights[3] = {15, 22, 46};
// Both size tables and `fonts` are indexed by TextSize, so a further size needs an entry in all
// three and a higher count in the loops.
constexpr int32_t kBuiltinScales[3] = {1, 2, 4};

// Owned here. A null entry means not loaded: its text is skipped and its width is 0.
Font* fonts[3] = {nullptr, nullptr, nullptr};

}  // namespace

// All three sizes come from the same source: one size that fails to load sends the others to the
// built-in font as well.
Truth loadUiFonts(const std::string& family) {
  releaseUiFonts();
  bool fromFile = !family.empty();
  for (int32_t i = 0; i < 3; ++i) {
    fonts[i] = new Font;
    if (fromFile && loadSystemFont(*fonts[i], family.c_str(), kFileHeights[i]) == kFalse)
      fromFile = false;
  }
  if (!fromFile) {
    for (int32_t i = 0; i < 3; ++i) {
      // Starts again from an empty Font, since this one may already hold a size loaded from the
      // file.
      delete fonts[i];
      fonts[i] = new Font;
      loadBuiltinFont(*fonts[i], kBuiltinScales[i]);
    }
  }
  return fromFile ? kTrue : kFalse;
}

void releaseUiFonts() {
  for (Font*& font : fonts) {
    delete font;
    font = nullptr;
  }
}

void drawUiText(Image& target, int32_t x, int32_t baseline, const char* text, uint32_t colour,
                TextSize size) {
  if (fonts[size]) drawText(*fonts[size], target, x, baseline, text, colour, kDrawAlpha);
}

int32_t uiTextWidth(const char* text, TextSize size) {
  if (!fonts[size]) return 0;
  int32_t width = 0, height = 0;
  measureText(*fonts[size], text, width, height);
  return width;
}


void drawUiTextCentred(Image& target, int32_t centreX, int32_t baseline, const char* text,
                       uint32_t colour, TextSize size) {
  // The half width is rounded down: text 101 wide centred on 320 starts at 270.
  drawUiText(target, centreX - uiTextWidth(text, size) / 2, baseline, text, colour, size);
}

}  // namespace brindle::breakout
