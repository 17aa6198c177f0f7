// Drawing an image, or a part of it, in one of the 39 drawing modes.
#pragma once

#include <cstdint>

#include "engine/image/draw_modes.h"
#include "engine/image/image.h"
#include "platform/blit.h"

namespace brindle {

// Draws the part of `image` at (x, y) of `target` (null: the screen). A width
// or height below 1 means the image's. A 4-byte image with no saved alpha and
// an opacity below 4 is not drawn. `blender` and `parameter` are read for
// mode 38 only.
void drawImage(const Image& image, PixelBuffer* target, int32_t x, int32_t y, int32_t sourceX,
               int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t mode,
               Blender blender = nullptr, void* parameter = nullptr);

// drawImage onto the buffer of `target`; an empty target is the screen.
void drawImageOnto(const Image& image, Image& target, int32_t x, int32_t y, int32_t sourceX,
                   int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t mode,
                   Blender blender = nullptr, void* parameter = nullptr);

// The whole image at (x, y): drawImage with the part (0, 0, 0, 0).
void drawImage(const Image& image, PixelBuffer* target, int32_t x, int32_t y, int32_t mode);
void drawImageOnto(const Image& image, Image& target, int32_t x, int32_t y, int32_t mode);

}  // namespace brindle
