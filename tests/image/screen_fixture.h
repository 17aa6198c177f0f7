// A test fixture with a headless 640 by 480 screen open, and small helpers
// for making and reading 4-byte pixel buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/pixel_buffer.h"

namespace brindle {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : scoped_(backend_) { setScreenMode(640, 480, 32, 1, 0, 0); }

  HeadlessBackend backend_;

 private:
  ScopedBackend scoped_;
};

inline uint32_t pixelAt(const PixelBuffer* buffer, int32_t x, int32_t y) {
  uint32_t value;
  std::memcpy(&value, buffer->row(y) + static_cast<size_t>(x) * 4, 4);
  return value;
}

inline void setPixelAt(PixelBuffer* buffer, int32_t x, int32_t y, uint32_t value) {
  std::memcpy(buffer->row(y) + static_cast<size_t>(x) * 4, &value, 4);
}

// Pixel (x, y) of the pattern tests fill their sources with: unique per pixel.
inline uint32_t patternPixel(int32_t x, int32_t y) {
  return 0x80000000u | (static_cast<uint32_t>(y) << 12) | static_cast<uint32_t>(x);
}

// A new 4-byte buffer holding patternPixel everywhere.
inline PixelBuffer* patternBuffer(int32_t width, int32_t height) {
  PixelBuffer* buffer = createPixelBuffer(width, height, 0, 32);
  if (!buffer) return nullptr;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) setPixelAt(buffer, x, y, patternPixel(x, y));
  return buffer;
}

// The whole block behind a buffer, header and padding included.
inline std::vector<uint8_t> blockBytes(const PixelBuffer* buffer) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
  return std::vector<uint8_t>(
      bytes, bytes + sizeof(PixelBuffer) + static_cast<size_t>(buffer->pitch) * buffer->height);
}

}  // namespace brindle
