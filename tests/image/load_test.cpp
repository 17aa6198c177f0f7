// Loading images from PNG files and memory, whole and in parts, and cropping
// and resizing them.
#include "engine/image/load.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "png_writer.h"
#include "screen_fixture.h"

namespace brindle {
namespace {

// The picture the fixtures hold: every pixel different, alphas varied.
uint32_t picturePixel(int32_t x, int32_t y) {
  // The low 16 bits alone make each pixel unique while x and y stay below 256; past that the two
  // fields would run into each other. The alpha wraps at 256: pixel (95, 0) has 665 & 0xFF = 0x99,
  // giving 0x9900005F.
  return (static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) << 24) | (static_cast<uint32_t>(y) << 8) |
         static_cast<uint32_t>(x);
}

std::vector<uint8_t> picturePng(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels;
  // Rows are the outer loop because encodePngRgba takes its words row by row.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pixels.push_back(picturePixel(x, y));
  return encodePngRgba(width, height, pixels);
}

// The base class opens the screen in its constructor, so it is there before SetUp runs. png_ and
// the file at path_ hold the same bytes, which lets a test compare a load from memory with a load
// from the file.
class LoadTest : public ScreenTest {
 protected:
  // A 100 by 12 picture as a file, removed after the test.
  void SetUp() override {
    png_ = picturePng(100, 12);
    path_ = writeTempFile("picture.png", png_);
  }
  void TearDown() override { std::remove(path_.c_str()); }

  std::vector<uint8_t> png_;
  std::string path_;
};

TEST_F(LoadTest, WholeFileKeepsTheDecodedBuffer) {
  Image image;
  // Set before the load so that the check further down shows loading leaves the opacity alone.
  image.opacity = 70;
  ASSERT_EQ(loadImageFile(image, path_.c_str(), 0, 0, 0, 0), kTrue);
  ASSERT_NE(getBuffer(image), nullptr);
  EXPECT_EQ(getWidth(image), 100);
  EXPECT_EQ(getHeight(image), 12);
  EXPECT_EQ(getBytesPerPixel(image), 4);
  // A row takes 100 * 4 = 400 bytes. Rounding to 16 would leave 400, while rounding to 32 gives
  // 416, so this value tells the decoder's own buffer from a copied one.
  EXPECT_EQ(getPitch(image), 416);  // the reader's rounding to 32, not the platform's 16
  EXPECT_EQ(getPitch(image), getBuffer(image)->pitch);
  EXPECT_EQ(getOpacity(image), 70);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 100; ++x)
      ASSERT_EQ(pixelAt(getBuffer(image), x, y), picturePixel(x, y)) << x << "," << y;
}

// Parts of the 100 by 12 picture.
struct LoadCase {
  // A source width or height of 0 or -1 stands for the full side of the picture, not for what
  // remains after the offset: {5, 0, 0, 0} gives 100 by 12. The pitch is the row size rounded up
  // to 16, so 10 * 4 = 40 becomes 48.
  int32_t sourceX, sourceY, sourceWidth, sourceHeight;
  int32_t width, height, pitch;
};

TEST_F(LoadTest, PartsAreCopiedIntoANewMaskFilledBuffer) {
  const LoadCase cases[] = {
      {0, 0, 10, 10, 10, 10, 48},
      {5, 0, 0, 0, 100, 12, 400},   // columns 95..99 left in the mask fill
      {0, 0, -1, 0, 100, 12, 400},  // not all zero: copied, though the part is whole
      {0, 3, 0, 0, 100, 12, 400},   // rows 9..11 left in the mask fill
      {98, 10, 4, 4, 4, 4, 16},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sourceX << "," << c.sourceY << "," << c.sourceWidth
                                      << "," << c.sourceHeight);
    Image image;
    ASSERT_EQ(loadImageFile(image, path_.c_str(), c.sourceX, c.sourceY, c.sourceWidth,
                            c.sourceHeight),
              kTrue);
    EXPECT_EQ(getWidth(image), c.width);
    EXPECT_EQ(getHeight(image), c.height);
    EXPECT_EQ(getPitch(image), c.pitch);
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        // Only the far edges need testing, as no case starts at a negative offset. With the part
        // at (98, 10), just x 0..1 and y 0..1 lie inside; the other 12 of its 16 pixels must be
        // mask fill.
        const bool inside = c.sourceX + x < 100 && c.sourceY + y < 12;
        const uint32_t expected = inside ? picturePixel(c.sourceX + x, c.sourceY + y) : kMaskFill;
        ASSERT_EQ(pixelAt(getBuffer(image), x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(LoadTest, MemoryGivesWhatTheFileGives) {
  // The last three fields are unused here, since sizes are compared between the two images. The
  // last part reaches past the bottom row, so mask fill is compared too.
  const LoadCase parts[] = {{0, 0, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0, 0}, {3, 4, 20, 20, 0, 0, 0}};
  for (const LoadCase& part : parts) {
    Image fromFile, fromMemory;
    const Truth fileResult = loadImageFile(fromFile, path_.c_str(), part.sourceX, part.sourceY,
                                           part.sourceWidth, part.sourceHeight);
    const Truth memoryResult =
        loadImageMemory(fromMemory, png_.data(), static_cast<int32_t>(png_.size()), part.sourceX,
                        part.sourceY, part.sourceWidth, part.sourceHeight);
    // Checked on its own, because two loads that both failed would also agree with each other.
    EXPECT_EQ(fileResult, kTrue);
    EXPECT_EQ(memoryResult, fileResult);
    EXPECT_EQ(getWidth(fromMemory), getWidth(fromFile));
    EXPECT_EQ(getHeight(fromMemory), getHeight(fromFile));
    // Compares the header and the row padding as well as the pixels, so both routes must produce
    // identical blocks.
    EXPECT_EQ(blockBytes(getBuffer(fromMemory)), blockBytes(getBuffer(fromFile)));
  }
  // A constructor returns no result, so a buffer that is not null is the sign of success.
  Image constructedFromFile(path_.c_str(), 0, 0, 0, 0);
  Image constructedFromMemory(png_.data(), static_cast<int32_t>(png_.size()), 0, 0, 0, 0);
  ASSERT_NE(getBuffer(constructedFromFile), nullptr);
  EXPECT_EQ(blockBytes(getBuffer(constructedFromMemory)), blockBytes(getBuffer(constructedFromFile)));
}

TEST_F(LoadTest, UnreadableInputFailsAndLeavesTheImageReleased) {
  std::vector<uint8_t> damaged = png_;
  // The 8-byte signature, chunk length and chunk type put the big-endian width at bytes 16 to 19.
  // Flipping this bit adds 65536, turning 100 into 65636, while the stored CRC stays as it was.
  damaged[17] ^= 0x01;  // the width in IHDR: its CRC no longer matches
  const std::string missing = path_ + ".missing";

  // The image starts with a buffer and a saved alpha, one byte for each of its 16 pixels, so that
  // the failed load has something to release.
  Image image(4, 4, 0, 32);
  image.savedAlpha = static_cast<uint8_t*>(std::calloc(16, 1));
  EXPECT_EQ(loadImageFile(image, missing.c_str(), 0, 0, 0, 0), kFalse);
  EXPECT_EQ(lastError(), "file not found: " + missing);
  EXPECT_EQ(getBuffer(image), nullptr);
  EXPECT_EQ(image.savedAlpha, nullptr);
  // The size fields survive a failed load, so callers must look at the buffer, not the width, to
  // see whether there is a picture.
  EXPECT_EQ(getWidth(image), 4);

  // The failure above released the buffer; a new one is needed to show that a failed load from
  // memory releases it too.
  ASSERT_EQ(createImage(image, 4, 4, 0, 32), kTrue);
  EXPECT_EQ(loadImageMemory(image, damaged.data(), static_cast<int32_t>(damaged.size()), 1, 1, 2, 2),
            kFalse);
  EXPECT_STREQ(lastError(), "PNG: bad CRC in chunk IHDR");
  EXPECT_EQ(getBuffer(image), nullptr);
  // Ten bytes still include the whole 8-byte signature, so it is the length that is refused.
  EXPECT_EQ(loadImageMemory(image, png_.data(), 10, 0, 0, 0, 0), kFalse);
  EXPECT_STREQ(lastError(), "PNG: 10 bytes are too few for a PNG");

  clearLastError();
  Image constructed(missing.c_str(), 0, 0, 0, 0);
  EXPECT_EQ(lastError(), "file not found: " + missing);
  EXPECT_EQ(getBuffer(constructed), nullptr);
  EXPECT_EQ(getWidth(constructed), 0);
}

TEST_F(LoadTest, PartWithoutScreenFailsReleased) {
  Image image;
  HeadlessBackend noScreen;
  // Replaces the fixture's backend with one on which no screen mode was set. It is declared after
  // noScreen and so is destroyed before it.
  ScopedBackend scoped(noScreen);
  // The decoder needs no screen; the new buffer for a part does.
  EXPECT_EQ(loadImageFile(image, path_.c_str(), 1, 0, 0, 0), kFalse);
  // The source x of 1 makes this a part rather than a whole load, and the message shows that the
  // zero sizes were already resolved to 100x12.
  EXPECT_STREQ(lastError(),
               "image: no buffer for a 100x12 part (no screen open, too large, or no memory)");
  EXPECT_EQ(getBuffer(image), nullptr);
}

using CropTest = ScreenTest;

TEST_F(CropTest, ResizeKeepsTheTopLeftAndPadsWithTheMaskFill) {
  struct Size {
    int32_t width, height, pitch;
  };
  // The sizes grow both sides, shrink both, and add rows only. Pitches round up to 16: 9 * 4 = 36
  // becomes 48.
  for (const Size size : {Size{9, 7, 48}, Size{3, 2, 16}, Size{6, 9, 32}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    PixelBuffer* pattern = patternBuffer(6, 4);
    Image image(pattern, 0, 0, 0, 0);
    // The image must hold its own copy of the pixels, because they are still read after the
    // pattern is destroyed.
    destroyPixelBuffer(pattern);
    image.opacity = 200;
    image.savedAlpha = static_cast<uint8_t*>(std::calloc(6 * 4, 1));
    PixelBuffer* resized = resizeImage(image, size.width, size.height);
    ASSERT_NE(resized, nullptr);
    // The returned pointer is the image's own new buffer, so the test does not destroy it.
    EXPECT_EQ(getBuffer(image), resized);
    // The old snapshot had 6 * 4 bytes and would not describe the resized picture.
    EXPECT_EQ(image.savedAlpha, nullptr);
    EXPECT_EQ(getOpacity(image), 200);
    EXPECT_EQ(getBytesPerPixel(image), 4);
    EXPECT_EQ(getWidth(image), size.width);
    EXPECT_EQ(getHeight(image), size.height);
    EXPECT_EQ(getPitch(image), size.pitch);
    for (int32_t y = 0; y < size.height; ++y)
      for (int32_t x = 0; x < size.width; ++x) {
        const uint32_t expected = (x < 6 && y < 4) ? patternPixel(x, y) : kMaskFill;
        ASSERT_EQ(pixelAt(resized, x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(CropTest, CropCopiesThePart) {
  PixelBuffer* pattern = patternBuffer(20, 10);
  Image image(pattern, 0, 0, 0, 0);
  destroyPixelBuffer(pattern);
  PixelBuffer* cropped = cropImage(image, 4, 3, 5, 2);
  ASSERT_NE(cropped, nullptr);
  EXPECT_EQ(getWidth(image), 5);
  EXPECT_EQ(getHeight(image), 2);
  // Pixel (0, 0) of the crop comes from (4, 3) of the pattern, which is 0x80003004.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(cropped, x, y), patternPixel(x + 4, y + 3));
}

TEST_F(CropTest, CropOfAFadedImageIsAllMaskFill) {
  PixelBuffer* pattern = patternBuffer(8, 8);
  Image image(pattern, 0, 0, 0, 0);
  destroyPixelBuffer(pattern);
  // Only the field changes; the pixels keep their alphas. The crop still succeeds with a 5 by 5
  // buffer, but pixel (0, 0) is the mask fill instead of the pattern's 0x80000000.
  image.opacity = 3;
  PixelBuffer* cropped = cropImage(image, 0, 0, 5, 5);
  ASSERT_NE(cropped, nullptr);
  EXPECT_EQ(getOpacity(image), 3);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(cropped, x, y), kMaskFill);
}

TEST_F(CropTest, EmptySizeLeavesTheImageUnchanged) {
  PixelBuffer* pattern = patternBuffer(8, 8);
  Image image(pattern, 0, 0, 0, 0);
  destroyPixelBuffer(pattern);
  PixelBuffer* before = getBuffer(image);
  // Unlike in the load functions, zero or negative sides do not mean the full size here: the call
  // yields null and the image keeps the very same buffer.
  for (const auto& size : {std::pair<int32_t, int32_t>{0, 5}, {5, 0}, {-1, -1}}) {
    EXPECT_EQ(cropImage(image, 0, 0, size.first, size.second), nullptr);
    EXPECT_EQ(resizeImage(image, size.first, size.second), nullptr);
    EXPECT_EQ(getBuffer(image), before);
    EXPECT_EQ(getWidth(image), 8);
  }
}

TEST(PngSuiteLoadTest, SuiteFileLoadsWhole) {
  const std::string path = std::string(BRINDLE_PNGSUITE_DIR) + "/basn6a08.png";
  // The suite is optional, so its absence skips the test instead of failing it.
  if (!std::ifstream(path)) GTEST_SKIP() << "PNG suite not found at " << BRINDLE_PNGSUITE_DIR;
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  setScreenMode(640, 480, 32, 1, 0, 0);
  Image image(path.c_str(), 0, 0, 0, 0);
  ASSERT_NE(getBuffer(image), nullptr);
  EXPECT_EQ(getWidth(image), 32);
  EXPECT_EQ(getHeight(image), 32);
  EXPECT_EQ(getPitch(image) % 32, 0);
  Image part(path.c_str(), 0, 0, 10, 10);
  // 40 bytes round up to 48 in steps of 16; the decoder's steps of 32 would give 64.
  EXPECT_EQ(getPitch(part), 48);
  // The last pixel of the part has the same coordinates in both images, though their pitches
  // differ.
  EXPECT_EQ(pixelAt(getBuffer(part), 9, 9), pixelAt(getBuffer(image), 9, 9));
}

}  // namespace
}  // namespace brindle
