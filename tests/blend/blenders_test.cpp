// The engine blenders against the literal ones: every channel pair at full
// alpha, then random pixels with random alphas and sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "engine/blend/blend.h"
#include "engine/blend/reference_blenders.h"
#include "tests/blend/blend_test_support.h"

namespace brindle {
namespace {

using testing_support::randomPixel;

// Source (a, s, d, s) over destination (x, d, s, d): every channel meets
// every pair in both orders.
TEST(Blenders, EveryChannelPairMatchesTheLiteralBlender) {
  int32_t bytesPerPixel = 4;
  for (int32_t mode = 8; mode <= 37; ++mode) {
    const Blender fast = blenderForMode(mode);
    const Blender literal = referenceBlenderForMode(mode);
    for (uint32_t s = 0; s < 256; ++s) {
      for (uint32_t d = 0; d < 256; ++d) {
        const uint32_t source = 0xFF000000u | s << 16 | d << 8 | s;
        const uint32_t destination = 0x80000000u | d << 16 | s << 8 | d;
        const uint32_t expected = literal(source, destination, &bytesPerPixel);
        const uint32_t got = fast(source, destination, &bytesPerPixel);
        if (got != expected) {
          ADD_FAILURE() << "mode " << mode << " s " << s << " d " << d << std::hex << ": " << got
                        << " vs " << expected;
          break;
        }
      }
    }
  }
}

TEST(Blenders, RandomPixelsMatchTheLiteralBlenders) {
  std::mt19937 random(11);
  for (int32_t mode = 8; mode <= 37; ++mode) {
    for (int32_t bytesPerPixel : {1, 2, 4}) {
      for (int i = 0; i < 4000; ++i) {
        const uint32_t source = randomPixel(random);
        const uint32_t destination = randomPixel(random);
        ASSERT_EQ(blenderForMode(mode)(source, destination, &bytesPerPixel),
                  referenceBlenderForMode(mode)(source, destination, &bytesPerPixel))
            << "mode " << mode << " bytes " << bytesPerPixel << std::hex << " source " << source
            << " destination " << destination;
      }
    }
  }
}

}  // namespace
}  // namespace brindle
