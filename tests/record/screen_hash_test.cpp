// The screen hash: every build gives the reference's value for every shape
// and pitch, and the hash notices what a replay must notice: any one pixel,
// a block moved sideways, rows swapped, the size. Pitch padding does not count.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "platform/record/screen_hash.h"

namespace brindle {
namespace {

struct Screen {
  int32_t width, height, pitchPixels;
  std::vector<uint32_t> pixels;
  uint64_t hash(ScreenHashPath path = ScreenHashPath::Reference) const {
    uint64_t h = 0;
    EXPECT_TRUE(hashScreenWith(path, pixels.data(), width, height,
                               static_cast<ptrdiff_t>(pitchPixels) * 4, h));
    return h;
  }
  uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * pitchPixels + x]; }
};

Screen randomScreen(int32_t width, int32_t height, int32_t padding, uint32_t seed) {
  Screen screen{width, height, width + padding, {}};
  screen.pixels.resize(static_cast<size_t>(screen.pitchPixels) * std::max(height, 1));
  std::mt19937 random(seed);
  for (uint32_t& p : screen.pixels) p = static_cast<uint32_t>(random());
  return screen;
}

TEST(ScreenHash, EveryBuildGivesTheReferenceValueForEveryShape) {
  const std::vector<int32_t> widths = {0, 1, 2, 3, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 640};
  int32_t checked = 0;
  for (ScreenHashPath path : {ScreenHashPath::Sse2, ScreenHashPath::Avx2, ScreenHashPath::Wasm}) {
    uint64_t probe;
    const uint32_t one = 0;
    if (!hashScreenWith(path, &one, 1, 1, 4, probe)) continue;  // not on this machine
    for (int32_t width : widths)
      for (int32_t height : {0, 1, 2, 5, 480})
        for (int32_t padding : {0, 1, 5}) {
          if (height == 480 && width != 640) continue;
          const Screen screen =
              randomScreen(width, height, padding, static_cast<uint32_t>(width * 1000 + height));
          ASSERT_EQ(screen.hash(path), screen.hash())
              << "path " << static_cast<int>(path) << ", " << width << "x" << height
              << ", padding " << padding;
          checked += 1;
        }
  }
  // The dispatching entry is one of them.
  const Screen screen = randomScreen(640, 480, 0, 9);
  EXPECT_EQ(hashScreen(screen.pixels.data(), 640, 480, 640 * 4), screen.hash());
  if (checked == 0) GTEST_SKIP() << "no SSE2 or AVX2 build on this machine";
}

TEST(ScreenHash, EverySinglePixelChangeIsSeen) {
  Screen screen = randomScreen(37, 9, 3, 1);
  const uint64_t original = screen.hash();
  std::set<uint64_t> seen{original};
  for (int32_t y = 0; y < screen.height; ++y)
    for (int32_t x = 0; x < screen.width; ++x)
      for (uint32_t bit : {0u, 7u, 24u, 31u}) {
        screen.at(x, y) ^= 1u << bit;
        const uint64_t changed = screen.hash();
        screen.at(x, y) ^= 1u << bit;
        ASSERT_NE(changed, original) << "pixel " << x << ", " << y << " bit " << bit;
        seen.insert(changed);
      }
  // No two of those changes collide either.
  EXPECT_EQ(seen.size(), 1u + 37u * 9u * 4u);
}

TEST(ScreenHash, PositionCountsNotJustContent) {
  // A flat screen with one 16-pixel block: moving the block a whole stripe
  // sideways, or swapping two rows, keeps every stripe's content and must
  // still change the hash.
  Screen flat{64, 4, 64, std::vector<uint32_t>(64 * 4, 0xFF336699u)};
  auto withBlockAt = [&](int32_t column, int32_t row) {
    Screen s = flat;
    for (int32_t x = 0; x < 16; ++x) s.at(column + x, row) = 0xFFFFFFFFu;
    return s.hash();
  };
  EXPECT_NE(withBlockAt(0, 0), withBlockAt(16, 0));
  EXPECT_NE(withBlockAt(0, 0), withBlockAt(0, 1));
  EXPECT_NE(withBlockAt(16, 2), withBlockAt(32, 2));

  Screen rows = randomScreen(20, 3, 0, 4);
  const uint64_t before = rows.hash();
  std::swap_ranges(rows.pixels.begin(), rows.pixels.begin() + 20, rows.pixels.begin() + 20);
  EXPECT_NE(rows.hash(), before);
}

TEST(ScreenHash, SizeCountsAndPaddingDoesNot) {
  // The same zero pixels as 4x2 and 2x4 and 8x1, and no pixels at all.
  const std::vector<uint32_t> zeros(16, 0);
  uint64_t a, b, c, none, empty;
  hashScreenWith(ScreenHashPath::Reference, zeros.data(), 4, 2, 16, a);
  hashScreenWith(ScreenHashPath::Reference, zeros.data(), 2, 4, 8, b);
  hashScreenWith(ScreenHashPath::Reference, zeros.data(), 8, 1, 32, c);
  hashScreenWith(ScreenHashPath::Reference, nullptr, 0, 0, 0, none);
  hashScreenWith(ScreenHashPath::Reference, zeros.data(), 0, 0, 0, empty);
  EXPECT_EQ(std::set<uint64_t>({a, b, c, none}).size(), 4u);
  EXPECT_EQ(none, empty);

  Screen padded = randomScreen(19, 6, 4, 5);
  const uint64_t before = padded.hash();
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 19; x < 23; ++x) padded.at(x, y) ^= 0x5A5A5A5Au;
  EXPECT_EQ(padded.hash(), before);
}

}  // namespace
}  // namespace brindle
