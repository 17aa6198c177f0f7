// Single pixels of an Image, fading through the alpha channel, the saved
// alpha, and the hit test of the pointer against an image on the screen.
//
// Pixel operations need a buffer of 4 bytes per pixel and a point inside the
// image (0 <= x < width, 0 <= y < height); anything else reads 0 and writes
// nothing.
#pragma once

#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/image/image.h"
#include "platform/truth.h"

namespace brindle {

// The pixel word 0xAARRGGBB at `point`.
uint32_t getPixel(const Image& image, const Point& point);
// Stores `value` as the pixel at `point`.
void setPixel(Image& image, const Point& point, uint32_t value);
// One byte of the pixel at `point`.
uint8_t getAlpha(const Image& image, const Point& point);
uint8_t getRed(const Image& image, const Point& point);
uint8_t getGreen(const Image& image, const Point& point);
uint8_t getBlue(const Image& image, const Point& point);

// Rescales the alpha channel of a 4-byte image and stores `opacity` (for any
// image). With a saved alpha of the image's current size, alpha becomes saved
// alpha * opacity / 255; otherwise every alpha above 5 is scaled by
// max(opacity, 25) / max(old opacity, 25), at most 255.
void setOpacity(Image& image, uint8_t opacity);

// Replaces the saved alpha by a snapshot of the alpha channel (column by
// column). An image without a 4-byte buffer, or a failed allocation, is left
// with no saved alpha.
void saveAlpha(Image& image);

// True when the pointer (plus the cursor offsets while a cursor picture is
// set) lies in `rect`, edges included, over a pixel of the image placed at
// the rect's corner whose alpha is above `value` (byColour false) or whose
// whole word differs from `value` (byColour true). Points inside `rect` but
// outside the picture are false.
Truth isMouseOver(const Image& image, const Rect& rect, Truth byColour, uint32_t value);

}  // namespace brindle
