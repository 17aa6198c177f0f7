// Image effects: in-place changes of an Image's red, green and blue bytes
// (invert, grey, brightness, contrast, keep one channel, colour shift) or a
// function of the caller's. Built-in effects never touch alpha, opacity or
// the saved alpha.
#pragma once

#include <cstdint>

#include "engine/colour/colour.h"
#include "engine/image/image.h"

namespace brindle {

// Effect numbers; any other number does nothing.
using ImageEffect = uint32_t;
constexpr ImageEffect kEffectInvert = 1;      // ch = 255 - ch
constexpr ImageEffect kEffectGrey = 2;        // luma 0.299 / 0.587 / 0.114
constexpr ImageEffect kEffectBrightness = 3;  // ch + colour.r (clamped to -100 .. 100)
constexpr ImageEffect kEffectContrast = 4;    // by colour.r (clamped to -100 .. 100)
constexpr ImageEffect kEffectKeepRed = 5;     // green and blue become 0
constexpr ImageEffect kEffectKeepGreen = 6;
constexpr ImageEffect kEffectKeepBlue = 7;
constexpr ImageEffect kEffectColourShift = 8;  // ch + the colour's component
constexpr ImageEffect kEffectCustom = 9;       // calls the EffectFunction once

// A caller's effect: the first pixel byte (byte 32 of the buffer), width,
// height, bytes per pixel, pitch and the colour as passed (may be null). It
// may change any byte of the pixel rows.
using EffectFunction = void (*)(uint8_t* pixels, int32_t width, int32_t height,
                                int32_t bytesPerPixel, int32_t pitch, RgbColor* colour);

// Applies `effect` to an image with a 4-byte buffer; nothing happens to an
// image without one. `colour` is needed by effects 3, 4 and 8 (they do nothing
// without it), `function` by effect 9 only.
void applyEffect(Image& image, ImageEffect effect, RgbColor* colour, EffectFunction function);

}  // namespace brindle
