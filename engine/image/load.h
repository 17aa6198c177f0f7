// Filling an image from PNG data, whole or as a part, and replacing its pixels
// by a part of themselves (crop) or by a copy of another size (resize).
#pragma once

#include <cstdint>

#include "engine/image/image.h"

namespace brindle {

// Releases the image, then loads the PNG file. A part of (0, 0, 0, 0) keeps
// the decoded buffer; any other part is copied into a new buffer that starts
// in the mask fill (a width or height below 1 means the picture's). False,
// with the image released and a reason in lastError() ("file not found:
// demo/ball.png"), when the file cannot be read or decoded.
Truth loadImageFile(Image& image, const char* fileName, int32_t sourceX, int32_t sourceY,
                    int32_t sourceWidth, int32_t sourceHeight);
// loadImageFile for `length` bytes of PNG data at `data`.
Truth loadImageMemory(Image& image, const void* data, int32_t length, int32_t sourceX,
                      int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight);

// Replaces the image's pixels by the part, copied in drawing mode 0 into a new
// buffer that starts in the mask fill; yields the new buffer. Bytes per pixel
// and opacity stay; the saved alpha goes. Null, with the image unchanged, for
// a width or height below 1 or when the new buffer cannot be made.
PixelBuffer* cropImage(Image& image, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                       int32_t sourceHeight);
// cropImage(image, 0, 0, width, height): keeps the top-left part, or pads to
// the right and below with the mask fill.
PixelBuffer* resizeImage(Image& image, int32_t width, int32_t height);

}  // namespace brindle
