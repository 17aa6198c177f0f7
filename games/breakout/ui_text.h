// The game's text in three sizes: from a font file when one can be read
// (DejaVu Sans on Debian), else from the engine's built-in font.
#pragma once

#include <cstdint>
#include <string>

#include "engine/image/image.h"
#include "platform/truth.h"

namespace brindle::breakout {

enum TextSize : int32_t { kTextSmall = 0, kTextMedium = 1, kTextLarge = 2 };

// The installed font the game asks for first (fonts-dejavu-core on Debian).
constexpr const char* kDefaultFontFamily = "DejaVu Sans";

// Loads the three sizes of the installed font `family`, or the built-in
// font when it is empty or not installed. True when the installed one was
// used.
Truth loadUiFonts(const std::string& family);
// Frees the fonts; text drawn afterwards draws nothing.
void releaseUiFonts();

// Draws `text` with its baseline at `baseline`, in alpha mode.
void drawUiText(Image& target, int32_t x, int32_t baseline, const char* text, uint32_t colour,
                TextSize size);
// The same with the text's middle at `centreX`.
void drawUiTextCentred(Image& target, int32_t centreX, int32_t baseline, const char* text,
                       uint32_t colour, TextSize size);
// The width `text` takes in pixels.
int32_t uiTextWidth(const char* text, TextSize size);

}  // namespace brindle::breakout
