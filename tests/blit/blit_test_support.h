// Shared helpers of the blit tests: a headless 640 x 480 screen, owned
// buffers and pixel access.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/blit.h"
#include "platform/blit_kernels.h"
#include "platform/headless/headless_backend.h"
#include "platform/pixel_buffer.h"
#include "platform/platform.h"

namespace brindle::test {

struct BufferDeleter {
  void operator()(PixelBuffer* buffer) const { destroyPixelBuffer(buffer); }
};
using BufferPtr = std::unique_ptr<PixelBuffer, BufferDeleter>;

inline BufferPtr makeBuffer(int32_t width, int32_t height, uint32_t colour = 0,
                            int32_t depth = 32) {
  return BufferPtr(createPixelBuffer(width, height, colour, depth));
}

inline uint32_t& pixelAt(PixelBuffer& buffer, int32_t x, int32_t y) {
  return reinterpret_cast<uint32_t*>(buffer.row(y))[x];
}

// Every path this build and processor can run.
inline std::vector<BlitPath> availablePaths() {
  std::vector<BlitPath> paths;
  for (BlitPath path : {BlitPath::Scalar, BlitPath::Sse2, BlitPath::Avx2})
    if (blitPathAvailable(path)) paths.push_back(path);
  return paths;
}

inline const char* pathName(BlitPath path) {
  switch (path) {
    case BlitPath::Scalar:
      return "scalar";
    case BlitPath::Sse2:
      return "sse2";
    case BlitPath::Avx2:
      return "avx2";
  }
  return "?";
}

// A 640 x 480 headless screen for the test's lifetime; restores the best
// kernel path afterwards.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { setScreenMode(640, 480, 32, 1, 0, 0); }
  void TearDown() override { resetBlitPath(); }

  HeadlessBackend backend;
  ScopedBackend scoped{backend};
};

}  // namespace brindle::test
