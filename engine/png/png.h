// The PNG reader's public face: load a PNG file or a PNG image in memory into a
// newly allocated 32-bit pixel block of one of three layouts.
#pragma once

#include <cstdint>

namespace brindle {

// Layouts of the block a load returns.
enum PngTarget : int32_t {
  // 4-byte header (width * 8 + 4, height as 16-bit words), then unpadded rows
  // of 0xAARRGGBB words from the top.
  kPngShortHeader = 1,
  // A complete PixelBuffer (header type 7, 4 bytes per pixel, pitch rounded up
  // to 32 bytes, padding 0).
  kPngPixelBuffer = 2,
  // No header; unpadded rows from the bottom, bytes red, green, blue, alpha.
  kPngBottomUpRgba = 3,
};

// Reads a whole PNG file and decodes it to `target`; null on any failure, with
// a one-line reason in lastError() ("file not found: demo/ball.png",
// "demo/ball.png: PNG: bad CRC in chunk IHDR"). The block belongs to the
// caller and is released with destroyPixelBuffer.
void* loadPngFile(const char* fileName, int32_t target);

// Decodes `length` bytes of PNG data at `data` to `target`; null on any failure
// (a null pointer or fewer than 49 bytes is refused without looking), with a
// reason in lastError() ("PNG: IDAT data ends early"). The data is only read.
void* loadPngMemory(const void* data, int32_t length, int32_t target);

}  // namespace brindle
