// Pixel reads and writes, and the points and images they refuse.
#include "engine/image/pixel_access.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "screen_fixture.h"

namespace brindle {
namespace {

using PixelAccess = ScreenTest;

// Each write goes in through setPixel and is read back twice, through getPixel and through the
// fixture's raw wordAt, so a setter and getter that share the same wrong offset would still be
// caught.
TEST_F(PixelAccess, ReadsAndWritesWordsAndBytes) {
  Image image(5, 4, 0x00000000u, 32);
  ASSERT_NE(image.buffer, nullptr);
  setPixel(image, Point{3, 2}, 0x80102030u);
  EXPECT_EQ(wordAt(image, 3, 2), 0x80102030u);
  // Pixel 3 starts at byte 12 of its row; the word's lowest byte, 0x30, comes first.
  EXPECT_EQ(image.buffer->row(2)[3 * 4 + 0], 0x30);  // blue first in memory
  EXPECT_EQ(getPixel(image, Point{3, 2}), 0x80102030u);
  EXPECT_EQ(getAlpha(image, Point{3, 2}), 0x80);
  EXPECT_EQ(getRed(image, Point{3, 2}), 0x10);
  EXPECT_EQ(getGreen(image, Point{3, 2}), 0x20);
  EXPECT_EQ(getBlue(image, Point{3, 2}), 0x30);

  // The corners of the image are inside.
  setPixel(image, Point{0, 0}, 1u);
  // In a 5 by 4 image the last valid point is (4, 3), one less than each size.
  setPixel(image, Point{4, 3}, 2u);
  EXPECT_EQ(getPixel(image, Point{0, 0}), 1u);
  EXPECT_EQ(getPixel(image, Point{4, 3}), 2u);
}

// The whole buffer block is compared before and after because a stray write need not hit a pixel:
// x = 5 lands at byte 20 of the row, just past the fifth pixel.
TEST_F(PixelAccess, PointsOutsideTheImageReadZeroAndWriteNothing) {
  Image image(5, 4, 0xFFABCDEFu, 32);
  const auto before = bytesOf(image);
  // The extreme values also catch a byte offset computed before the range check, since INT32_MAX *
  // 4 overflows.
  const Point outside[] = {{-1, 0}, {0, -1},        {5, 0},         {0, 4},
                           {5, 3},  {INT32_MIN, 0}, {0, INT32_MAX}, {INT32_MAX, INT32_MAX}};
  for (const Point& p : outside) {
    EXPECT_EQ(getPixel(image, p), 0u) << p.x << "," << p.y;
    EXPECT_EQ(getAlpha(image, p), 0) << p.x << "," << p.y;
    EXPECT_EQ(getRed(image, p), 0) << p.x << "," << p.y;
    EXPECT_EQ(getGreen(image, p), 0) << p.x << "," << p.y;
    EXPECT_EQ(getBlue(image, p), 0) << p.x << "," << p.y;
    setPixel(image, p, 0x12345678u);
  }
  EXPECT_EQ(bytesOf(image), before);
}

TEST_F(PixelAccess, ImagesWithoutAFourByteBufferReadZeroAndWriteNothing) {
  Image empty;
  EXPECT_EQ(getPixel(empty, Point{0, 0}), 0u);
  setPixel(empty, Point{0, 0}, 1u);

  // The width survives the release, so the size alone cannot tell whether there is a buffer to
  // read.
  Image released(4, 4, 0xFFFFFFFFu, 32);
  releaseImage(released);
  EXPECT_EQ(released.width, 4);
  EXPECT_EQ(getPixel(released, Point{1, 1}), 0u);
  setPixel(released, Point{1, 1}, 1u);

  // Here the point is in range and a buffer exists, so only the pixel size can turn the access
  // away. A four-byte write at x = 3 would start at byte 12, past the row's 8 bytes of pixels.
  Image twoBytes(4, 4, 0xFFFFFFu, 16);
  ASSERT_NE(twoBytes.buffer, nullptr);
  ASSERT_EQ(twoBytes.bytesPerPixel, 2);
  const auto before = bytesOf(twoBytes);
  EXPECT_EQ(getPixel(twoBytes, Point{1, 1}), 0u);
  EXPECT_EQ(getRed(twoBytes, Point{1, 1}), 0);
  setPixel(twoBytes, Point{3, 3}, 0u);
  EXPECT_EQ(bytesOf(twoBytes), before);
}

// The saved byte of (x, y) sits at x * height + y, so (2, 1) is at 2 * 2 + 1 = 5.
TEST_F(PixelAccess, SaveAlphaStoresColumnByColumn) {
  Image image(3, 2, 0u, 32);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      putWord(image, x, y, static_cast<uint32_t>(10 * x + y) << 24 | 0x00FFFFFFu);
    }
  }
  saveAlpha(image);
  ASSERT_NE(image.savedAlpha, nullptr);
  // Alpha 10 * x + y names its pixel; row order would give 0, 10, 20, 1, 11, 21 instead.
  const uint8_t expected[] = {0, 1, 10, 11, 20, 21};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.savedAlpha[i], expected[i]) << i;

  // A second snapshot replaces the first (the old block is freed).
  putWord(image, 2, 1, 0x7F000000u);
  saveAlpha(image);
  EXPECT_EQ(image.savedAlpha[5], 0x7F);
}

TEST_F(PixelAccess, SaveAlphaWithoutAFourByteBufferLeavesNone) {
  Image image(3, 2, 0xFF000000u, 32);
  saveAlpha(image);
  ASSERT_NE(image.savedAlpha, nullptr);
  // A 2-byte buffer has no alpha to snapshot: the old snapshot goes.
  PixelBuffer* old = image.buffer;
  // The image must point at the new buffer before the old one is destroyed, which is left to the
  // test.
  attachBuffer(image, createPixelBuffer(3, 2, 0u, 16));
  destroyPixelBuffer(old);
  saveAlpha(image);
  EXPECT_EQ(image.savedAlpha, nullptr);

  Image empty;
  saveAlpha(empty);
  EXPECT_EQ(empty.savedAlpha, nullptr);
}

}  // namespace
}  // namespace brindle
