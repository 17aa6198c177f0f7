// The integer coverage rule against the floating-point one: every alpha with
// every pair of blended and destination channels, then whole pixels.
#include "engine/blend/coverage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "engine/blend/blend.h"
#include "engine/blend/reference_blenders.h"
#include "tests/blend/blend_test_support.h"

namespace brindle {
namespace {

using testing_support::randomPixel;

TEST(Coverage, IntegerMixEqualsTheRoundedFloatMixForEveryInput) {
  int mismatches = 0;
  for (uint32_t a = 26; a < 255; ++a) {
    for (uint32_t blended = 0; blended < 256; ++blended) {
      for (uint32_t destination = 0; destination < 256; ++destination) {
        const uint32_t expected =
            referenceApplyCoverage(a << 24 | blended, destination, a, 4) & 0xFF;
        if (mixChannel(destination, blended, a) != expected && ++mismatches <= 5) {
          ADD_FAILURE() << "a " << a << " blended " << blended << " destination " << destination;
        }
      }
    }
  }
}

TEST(Coverage, ThresholdsOverAllAlphas) {
  for (uint32_t a = 0; a < 256; ++a) {
    const uint32_t blended = a << 24 | 0xC08040u;
    const uint32_t destination = 0x40204080u;
    const uint32_t result = applyCoverage(blended, destination, a, 4);
    if (a <= 25) {
      EXPECT_EQ(result, destination) << a;
    } else if (a == 255) {
      EXPECT_EQ(result, blended);
    } else {
      EXPECT_EQ(result >> 24, a);
    }
    EXPECT_EQ(result, referenceApplyCoverage(blended, destination, a, 4)) << a;
  }
}

TEST(Coverage, WholePixelsMatchTheReferenceForEveryAlphaAndSize) {
  std::mt19937 random(7);
  for (int32_t bytesPerPixel : {1, 2, 3, 4}) {
    for (uint32_t a = 0; a < 256; ++a) {
      for (int i = 0; i < 64; ++i) {
        const uint32_t blended = (randomPixel(random) & 0x00FFFFFFu) | a << 24;
        const uint32_t destination = randomPixel(random);
        ASSERT_EQ(applyCoverage(blended, destination, a, bytesPerPixel),
                  referenceApplyCoverage(blended, destination, a, bytesPerPixel))
            << "bytes " << bytesPerPixel << " a " << a;
      }
    }
  }
}

// An alpha above a byte cannot come from a pixel, but the rule still reads
// it as full coverage.
TEST(Coverage, AlphaAboveAByteCountsAsFull) {
  EXPECT_EQ(applyCoverage(0x11223344u, 0x55667788u, 300, 4),
            referenceApplyCoverage(0x11223344u, 0x55667788u, 300, 4));
}

}  // namespace
}  // namespace brindle
