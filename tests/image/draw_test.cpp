// Image drawing: the skip rule, the part defaults, the mode table and the
// caller's blender.
#include "engine/image/draw.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen_fixture.h"

namespace brindle {
namespace {

using DrawTest = ScreenTest;

// Fills targets before a draw, so a pixel that still has this value counts as untouched. That
// holds as long as the pattern does not produce it.
constexpr uint32_t kSentinel = 0x5A3C1E0Fu;

struct BlenderCall {
  uint32_t source, destination;
  void* parameter;
};
// Shared by the tests that use recordingBlender, so it has to be cleared before a draw whose calls
// are examined.
std::vector<BlenderCall> blenderCalls;

// Logs its arguments and returns the source with some bits flipped, so a blended pixel differs
// from a plain copy.
uint32_t recordingBlender(uint32_t source, uint32_t destination, void* parameter) {
  blenderCalls.push_back({source, destination, parameter});
  return source ^ 0x0F0F0F0Fu;
}

TEST_F(DrawTest, FadedImageWithoutSavedAlphaIsSkippedInEveryMode) {
  PixelBuffer* pattern = patternBuffer(6, 5);
  Image image(pattern, 0, 0, 0, 0);
  // The pattern is destroyed before the image is drawn, so the image must not depend on it any
  // longer.
  destroyPixelBuffer(pattern);
  PixelBuffer* target = createPixelBuffer(8, 8, kSentinel, 32);
  const std::vector<uint8_t> before = blockBytes(target);

  // Opacity 3 is the highest value tested as skipped and 4 is drawn further down, which pins the
  // threshold from both sides. The recorder also shows that the skip happens before a blender is
  // called.
  image.opacity = 3;
  for (int32_t mode = 0; mode <= 38; ++mode) {
    blenderCalls.clear();
    drawImage(image, target, 1, 1, 0, 0, 0, 0, mode, recordingBlender, nullptr);
    EXPECT_EQ(blockBytes(target), before) << "mode " << mode;
    EXPECT_TRUE(blenderCalls.empty());
  }

  // The same image with a saved alpha is drawn, and so is opacity 4.
  image.savedAlpha = static_cast<uint8_t*>(std::calloc(6 * 5, 1));
  drawImage(image, target, 1, 1, 0, 0, 0, 0, kDrawCopy);
  EXPECT_EQ(pixelAt(target, 1, 1), patternPixel(0, 0));
  std::free(image.savedAlpha);
  // The image must not be left pointing at the freed block; a null saved alpha also sets up the
  // next case, where opacity 4 alone lets the drawing through.
  image.savedAlpha = nullptr;
  image.opacity = 4;
  drawImage(image, target, 2, 2, 0, 0, 0, 0, kDrawCopy);
  EXPECT_EQ(pixelAt(target, 2, 2), patternPixel(0, 0));
  destroyPixelBuffer(target);
}

// The skip rule is for 4-byte images: a faded 2-byte image is still drawn.
TEST_F(DrawTest, FadedImageOfAnotherDepthIsDrawn) {
  Image image(3, 2, 0x00123456u, 16);
  image.opacity = 0;
  PixelBuffer* target = createPixelBuffer(4, 4, 0u, 16);
  const std::vector<uint8_t> before = blockBytes(target);
  drawImage(image, target, 0, 0, 0, 0, 0, 0, kDrawCopy);
  EXPECT_NE(blockBytes(target), before);
  uint16_t first;
  // memcpy reads the 2-byte pixel without alignment or aliasing trouble. The comparison below
  // joins the source bytes low byte first, which matches the value read on a little-endian
  // machine.
  std::memcpy(&first, target->rows(), 2);
  EXPECT_EQ(first, image.buffer->rows()[0] | image.buffer->rows()[1] << 8);
  destroyPixelBuffer(target);
}

TEST_F(DrawTest, ModesOutsideTheTableDrawNothing) {
  PixelBuffer* pattern = patternBuffer(6, 5);
  Image image(pattern, 0, 0, 0, 0);
  destroyPixelBuffer(pattern);
  PixelBuffer* target = createPixelBuffer(8, 8, kSentinel, 32);
  const std::vector<uint8_t> before = blockBytes(target);
  // 39 and -1 lie directly beside the table's ends; the extreme values would expose a range check
  // that overflows or a negative mode used as an index.
  for (int32_t mode : {39, -1, 40, 1000, INT32_MIN, INT32_MAX}) {
    blenderCalls.clear();
    drawImage(image, target, 0, 0, 0, 0, 0, 0, mode, recordingBlender, nullptr);
    EXPECT_EQ(blockBytes(target), before) << "mode " << mode;
    EXPECT_TRUE(blenderCalls.empty());
  }
  // Mode 8 keeps the destination.
  drawImage(image, target, 0, 0, 0, 0, 0, 0, kDrawFirstBlender);
  EXPECT_EQ(blockBytes(target), before);
  destroyPixelBuffer(target);
}

TEST_F(DrawTest, PartFromColumnTenOfAHundredWideImageLandsAtTheOrigin) {
  PixelBuffer* pattern = patternBuffer(100, 3);
  Image image(pattern, 0, 0, 0, 0);
  destroyPixelBuffer(pattern);
  std::fill(backend_.pixels.begin(), backend_.pixels.end(), kSentinel);
  // A null target means the screen. Width 0 stands for the full 100 columns, so the part would end
  // at column 109 and is cut at 99, leaving 90. The loops look two columns and one row further to
  // catch a write past the end.
  drawImage(image, nullptr, 0, 0, 10, 0, 0, 0, kDrawCopy, nullptr, nullptr);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 92; ++x) {
      const uint32_t expected = (x < 90 && y < 3) ? patternPixel(x + 10, y) : kSentinel;
      ASSERT_EQ(backend_.pixel(x, y), expected) << x << "," << y;
    }
}

TEST_F(DrawTest, PartWritesExactlyItsPixels) {
  PixelBuffer* pattern = patternBuffer(6, 8);
  Image image(pattern, 0, 0, 0, 0);
  destroyPixelBuffer(pattern);
  PixelBuffer* target = createPixelBuffer(12, 12, kSentinel, 32);
  // Takes columns 2 to 5 and rows 3 to 7, ending exactly at the edges of the 6 by 8 source, so no
  // clamping takes part.
  drawImage(image, target, 1, 2, 2, 3, 4, 5, kDrawCopy);
  int32_t written = 0;
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      // Written pixels are found by their value, and their position is mapped back to the source:
      // target (1, 2) must hold source (2, 3). The total then rules out missing pixels.
      if (pixelAt(target, x, y) == kSentinel) continue;
      ++written;
      EXPECT_EQ(pixelAt(target, x, y), patternPixel(x - 1 + 2, y - 2 + 3)) << x << "," << y;
    }
  EXPECT_EQ(written, 4 * 5);
  destroyPixelBuffer(target);
}

TEST_F(DrawTest, AddOntoBlackScalesEveryByteDown) {
  Image image(256, 1, 0, 32);
  // Multiplying by 0x01010101 puts i in all four bytes without a carry, as i stays below 256. Over
  // black the sum is the scaled byte alone: 128 gives 127 and 255 gives 254.
  for (int32_t i = 0; i < 256; ++i) setPixelAt(getBuffer(image), i, 0, 0x01010101u * i);
  Image target(256, 1, 0, 32);
  drawImageOnto(image, target, 0, 0, 0, 0, 0, 0, kDrawAdd);
  for (uint32_t i = 0; i < 256; ++i)
    EXPECT_EQ(pixelAt(getBuffer(target), i, 0), 0x01010101u * (i * 255 / 256)) << i;
}

TEST_F(DrawTest, DrawOntoAnEmptyImageDrawsOnTheScreen) {
  Image image(3, 2, 0xFF123456u, 32);
  Image screen;
  drawImageOnto(image, screen, 5, 7, 0, 0, 0, 0, kDrawCopy);
  EXPECT_EQ(backend_.pixel(5, 7), 0xFF123456u);
  EXPECT_EQ(backend_.pixel(7, 8), 0xFF123456u);
  // The image covers columns 5 to 7 and rows 7 to 8, so this is the first pixel to the right of
  // its last one.
  EXPECT_EQ(backend_.pixel(8, 8), 0u);
}

TEST_F(DrawTest, CallersBlenderRunsOncePerPixelInRowOrder) {
  PixelBuffer* pattern = patternBuffer(5, 4);
  Image image(pattern, 0, 0, 0, 0);
  destroyPixelBuffer(pattern);
  Image target(10, 10, 0, 32);
  // The value encodes its position, with x in the low four bits, so a recorded destination tells
  // which pixel it was read from.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) setPixelAt(getBuffer(target), x, y, 0x01000000u + y * 16 + x);

  int32_t context = 0;
  blenderCalls.clear();
  // Part (1, 1, 3, 3) at (7, 8): clipped to 3 columns by 2 rows.
  drawImageOnto(image, target, 7, 8, 1, 1, 3, 3, kDrawCustom, recordingBlender, &context);
  ASSERT_EQ(blenderCalls.size(), 6u);
  // Runs along with the row-by-row loops, so a blender called in another order fails even if the
  // final pixels are right.
  size_t call = 0;
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x, ++call) {
      EXPECT_EQ(blenderCalls[call].source, patternPixel(1 + x, 1 + y));
      EXPECT_EQ(blenderCalls[call].destination, 0x01000000u + (8 + y) * 16 + (7 + x));
      EXPECT_EQ(blenderCalls[call].parameter, &context);
      EXPECT_EQ(pixelAt(getBuffer(target), 7 + x, 8 + y), patternPixel(1 + x, 1 + y) ^ 0x0F0F0F0Fu);
    }

  // Without a blender mode 38 has nothing to call and draws nothing.
  const std::vector<uint8_t> before = blockBytes(getBuffer(target));
  drawImageOnto(image, target, 0, 0, 0, 0, 0, 0, kDrawCustom, nullptr, nullptr);
  EXPECT_EQ(blockBytes(getBuffer(target)), before);
}

// Depends on both inputs, so a source or destination pixel read after it was overwritten changes
// the result.
uint32_t mixingBlender(uint32_t source, uint32_t destination, void*) {
  return source + destination * 5u;
}

// Drawing an image onto its own buffer, the part overlapping where it lands,
// gives what drawing an identical copy gives.
TEST_F(DrawTest, DrawOntoItselfEqualsDrawingACopy) {
  for (int32_t mode = 0; mode <= 38; ++mode) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    PixelBuffer* pattern = patternBuffer(21, 6);
    // Gives row 2 differing top bytes, up to 9 * 0x1A = 0xEA, so modes that use the source alpha
    // have varied values to work with.
    for (int32_t x = 0; x < 21; ++x) setPixelAt(pattern, x, 2, 0x1A000000u * (x % 10) + x);
    Image self(pattern, 0, 0, 0, 0);
    Image copy(pattern, 0, 0, 0, 0);
    Image expected(pattern, 0, 0, 0, 0);
    destroyPixelBuffer(pattern);
    // Source and target are separate here, which gives the reference result. In the self-draw
    // below, columns 1 to 17 and rows 0 to 4 land on columns 3 to 19 and rows 1 to 5, so a plain
    // top-down transfer would read rows it had already changed.
    drawImageOnto(copy, expected, 3, 1, 1, 0, 17, 5, mode, mixingBlender, nullptr);
    drawImageOnto(self, self, 3, 1, 1, 0, 17, 5, mode, mixingBlender, nullptr);
    ASSERT_EQ(blockBytes(getBuffer(self)), blockBytes(getBuffer(expected)));
  }
}

TEST_F(DrawTest, ImageWithoutBufferDrawsNothing) {
  Image image(4, 4, 0xFFFFFFFFu, 32);
  releaseImage(image);  // keeps its size, loses its pixels
  PixelBuffer* target = createPixelBuffer(8, 8, kSentinel, 32);
  const std::vector<uint8_t> before = blockBytes(target);
  for (int32_t mode = 0; mode <= 38; ++mode)
    drawImage(image, target, 0, 0, 0, 0, 0, 0, mode, recordingBlender, nullptr);
  // A single comparison after the loop is enough, as a write by one of the modes would have to be
  // undone exactly to go unnoticed.
  EXPECT_EQ(blockBytes(target), before);
  destroyPixelBuffer(target);
}

}  // namespace
}  // namespace brindle
