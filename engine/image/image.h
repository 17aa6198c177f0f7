// Image: the engine's picture. It owns a pixel buffer, keeps the buffer's
// size and layout for quick access, an 8-bit opacity and an optional saved
// copy of the alpha channel. An Image without a buffer is empty; as a drawing
// target it stands for the screen.
#pragma once

#include <cstdint>

#include "platform/pixel_buffer.h"
#include "platform/truth.h"

namespace brindle {

class Image {
 public:
  // While `buffer` is set, these four equal its header fields.
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;
  int32_t pitch = 0;
  PixelBuffer* buffer = nullptr;  // owned
  uint8_t opacity = 255;
  // Owned; width * height bytes, column by column: pixel (x, y) at x * height + y.
  uint8_t* savedAlpha = nullptr;
  // The size savedAlpha was taken at; it is only used while the image still
  // has that size (attachBuffer may change it).
  int32_t savedAlphaWidth = 0;
  int32_t savedAlphaHeight = 0;

  // Empty.
  Image() = default;
  // A copy of a part of `source` (copyFromBuffer); empty when `source` is null.
  Image(const PixelBuffer* source, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
        int32_t sourceHeight);
  // A copy of a part of `other` (copyFromImage).
  Image(const Image& other, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
        int32_t sourceHeight);
  // Blank (createImage).
  Image(int32_t width, int32_t height, uint32_t colour, int32_t depth);
  // From a PNG file (loadImageFile).
  Image(const char* fileName, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
        int32_t sourceHeight);
  // From PNG data in memory (loadImageMemory).
  Image(const void* data, int32_t length, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
        int32_t sourceHeight);
  ~Image();

  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
};

// Releases the image, then installs a new buffer from createPixelBuffer.
Truth createImage(Image& image, int32_t width, int32_t height, uint32_t colour, int32_t depth);
// Releases the image, then copies the part of `source` into a new buffer that
// starts in the mask fill; a width or height of 0 or less means the source's.
// False, the image released and its fields kept, for a null source or when the
// new buffer cannot be made.
Truth copyFromBuffer(Image& image, const PixelBuffer* source, int32_t sourceX, int32_t sourceY,
                     int32_t sourceWidth, int32_t sourceHeight);
// copyFromBuffer with the buffer of `other`; `other` may be `image` itself.
Truth copyFromImage(Image& image, const Image& other, int32_t sourceX, int32_t sourceY,
                    int32_t sourceWidth, int32_t sourceHeight);
// Frees the buffer and the saved alpha; size fields and opacity stay.
void releaseImage(Image& image);
// Installs `buffer` (now owned) without releasing the old one; null leaves the
// image without a buffer, its fields kept.
void attachBuffer(Image& image, PixelBuffer* buffer);

PixelBuffer* getBuffer(const Image& image);
int32_t getWidth(const Image& image);
int32_t getHeight(const Image& image);
int32_t getBytesPerPixel(const Image& image);
int32_t getPitch(const Image& image);
uint8_t getOpacity(const Image& image);

// Whether the two sides hold the same buffer (the same block, not equal pixels).
Truth operator==(const Image& a, const Image& b);
Truth operator!=(const Image& a, const Image& b);
Truth operator==(const Image& a, const PixelBuffer* b);
Truth operator!=(const Image& a, const PixelBuffer* b);
Truth operator==(const PixelBuffer* a, const Image& b);
Truth operator!=(const PixelBuffer* a, const Image& b);

}  // namespace brindle
