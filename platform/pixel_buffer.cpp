// Creating and releasing pixel buffers.
#include "platform/pixel_buffer.h"

#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

namespace brindle {

namespace {

// Rows of buffers made here are padded to this many bytes.
constexpr int64_t kRowAlignment = 16;
// The screen is always 32-bit.
constexpr int32_t kScreenBytesPerPixel = 4;

// 0xRRGGBB reduced to a 5-6-5 word.
uint16_t reduceTo565(uint32_t colour) {
  return static_cast<uint16_t>(((colour & 0xF80000u) >> 8) | ((colour & 0xFC00u) >> 5) |
                               ((colour & 0xF8u) >> 3));
}

}  // namespace

PixelBuffer* createPixelBuffer(int32_t width, int32_t height, uint32_t colour, int32_t depth) {
  if (!screenAddress() || width <= 0 || height <= 0) return nullptr;

  // Depths above 32 are refused before the sum below could wrap.
  if (depth > 32) return nullptr;
  const int32_t bytesPerPixel = depth <= 0 ? kScreenBytesPerPixel : (depth + 7) / 8;
  if (bytesPerPixel != 1 && bytesPerPixel != 2 && bytesPerPixel != 4) return nullptr;

  // Sizes in 64 bits so nothing wraps; refuse what the limits do not admit.
  const int64_t rowBytes = static_cast<int64_t>(width) * bytesPerPixel;
  const int64_t pitch = (rowBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  if (pitch > kMaxPixelBufferPitch) return nullptr;
  if (pitch > kMaxPixelBufferBytes / height) return nullptr;
  const int64_t pixelBytes = pitch * height;

  auto* buffer = static_cast<PixelBuffer*>(
      std::malloc(sizeof(PixelBuffer) + static_cast<size_t>(pixelBytes)));
  if (!buffer) return nullptr;

  buffer->type = kPixelBufferType;
  buffer->bytesPerPixel = bytesPerPixel;
  buffer->width = width;
  buffer->height = height;
  buffer->pitch = static_cast<int32_t>(pitch);
  // The reserved bytes are zeroed whole, so the block never holds stale heap data.
  std::memset(buffer->reserved, 0, sizeof(buffer->reserved));

  // Padding is filled like pixels.
  uint8_t* bytes = buffer->rows();
  const size_t count = static_cast<size_t>(pixelBytes / bytesPerPixel);
  if (bytesPerPixel == 4) {
    for (size_t i = 0; i < count; ++i) std::memcpy(bytes + i * 4, &colour, 4);
  } else if (bytesPerPixel == 2) {
    const uint16_t value = reduceTo565(colour);
    for (size_t i = 0; i < count; ++i) std::memcpy(bytes + i * 2, &value, 2);
  } else {
    std::memset(bytes, static_cast<int>(colour & 0xFFu), count);
  }
  return buffer;
}

void destroyPixelBuffer(PixelBuffer* buffer) { std::free(buffer); }

}  // namespace brindle
