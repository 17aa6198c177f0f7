// Pixel buffers: one heap block holding a 32-byte header and the pixel rows.
//
// Row y starts at byte 32 + y * pitch; pixel x at x * bytesPerPixel within it.
// A 4-byte pixel is the little-endian word 0xAARRGGBB (bytes blue, green, red,
// alpha). Readers always take the pitch from the header: buffers made here
// round rows to 16 bytes, the PNG reader rounds them to 32.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

constexpr int32_t kPixelBufferType = 7;
// The mask colour (magenta) in the low 24 bits, whatever the alpha byte.
constexpr uint32_t kMaskColour = 0x00FF00FF;
// What every buffer made to hold a copied image part starts filled with.
constexpr uint32_t kMaskFill = 0x00FF00FF;
// Size limits of a buffer: its pitch must fit a signed 32-bit word, and so must
// every byte offset into its rows (pitch * height), whatever the caller asks.
constexpr int64_t kMaxPixelBufferPitch = INT32_MAX;
constexpr int64_t kMaxPixelBufferBytes = INT32_MAX;

struct PixelBuffer {
  int32_t type;
  int32_t bytesPerPixel;
  int32_t width;
  int32_t height;
  int32_t pitch;
  uint8_t reserved[12];
  // The rows follow the header in the same block.

  uint8_t* rows() { return reinterpret_cast<uint8_t*>(this) + sizeof(PixelBuffer); }
  const uint8_t* rows() const {
    return reinterpret_cast<const uint8_t*>(this) + sizeof(PixelBuffer);
  }
  uint8_t* row(int32_t y) { return rows() + static_cast<ptrdiff_t>(y) * pitch; }
  const uint8_t* row(int32_t y) const { return rows() + static_cast<ptrdiff_t>(y) * pitch; }
};
static_assert(sizeof(PixelBuffer) == 32, "the pixel-buffer header is 32 bytes");

// A new buffer filled with `colour` (padding included), or null when no screen
// is open, a size is not positive, the depth is unsupported (1-8, 9-16 and
// 25-32 bits are; 0 or less means the screen's 4 bytes) or the size exceeds
// the limits above. The pitch is width * bytes per pixel rounded up to 16.
// 4-byte pixels hold `colour` as is, 2-byte ones its 5-6-5 reduction, 1-byte
// ones its low byte. Allocated with std::malloc; the reserved header bytes
// are zero.
PixelBuffer* createPixelBuffer(int32_t width, int32_t height, uint32_t colour, int32_t depth);

// Releases the whole block, whether made here or by the PNG reader; null is
// accepted and does nothing.
void destroyPixelBuffer(PixelBuffer* buffer);

}  // namespace brindle
