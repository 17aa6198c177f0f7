// A headless screen for the image tests: pixel buffers need one to exist.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/image/image.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace brindle {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : scoped_(backend_) { setScreenMode(640, 480, 32, 1, 0, 0); }

  // Every byte of the buffer block, header and padding included.
  static std::vector<uint8_t> bytesOf(const Image& image) {
    const PixelBuffer* b = image.buffer;
    const size_t size = sizeof(PixelBuffer) + static_cast<size_t>(b->pitch) * b->height;
    std::vector<uint8_t> out(size);
    std::memcpy(out.data(), b, size);
    return out;
  }

  // Pixel (x, y) read straight from the buffer.
  static uint32_t wordAt(const Image& image, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, image.buffer->row(y) + x * 4, 4);
    return v;
  }

  static void putWord(Image& image, int32_t x, int32_t y, uint32_t v) {
    std::memcpy(image.buffer->row(y) + x * 4, &v, 4);
  }

 private:
  HeadlessBackend backend_;
  ScopedBackend scoped_;
};

}  // namespace brindle
