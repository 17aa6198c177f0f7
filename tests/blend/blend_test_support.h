// Helpers shared by the blend tests: grey pixels, a fixed-seed random source
// and the modes in order.
#pragma once

#include <cstdint>
#include <random>

namespace brindle {
namespace testing_support {

constexpr int32_t kFourBytes = 4;
constexpr int32_t kTwoBytes = 2;

// A pixel with the same value in all three colour channels.
inline uint32_t greyPixel(uint32_t alpha, uint32_t value) {
  return alpha << 24 | value << 16 | value << 8 | value;
}

inline uint32_t channelOf(uint32_t pixel, int channel) { return (pixel >> (channel * 8)) & 0xFF; }

// Alphas where the coverage rule changes behaviour, drawn often in random data.
constexpr uint32_t kEdgeAlphas[] = {0, 25, 26, 254, 255};

// A random pixel whose alpha is an edge value half of the time.
inline uint32_t randomPixel(std::mt19937& random) {
  uint32_t pixel = static_cast<uint32_t>(random());
  if (random() & 1) {
    const uint32_t alpha = kEdgeAlphas[random() % 5];
    pixel = (pixel & 0x00FFFFFFu) | alpha << 24;
  }
  return pixel;
}

}  // namespace testing_support
}  // namespace brindle
