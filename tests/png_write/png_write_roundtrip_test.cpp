// Round trips: random pictures of every layout and many sizes, written at
// every level, read back exactly by this engine's reader and by libpng; every
// valid image of the PNG conformance suite re-encoded the same way; and the
// inputs the writer refuses.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/image/load.h"
#include "engine/image/save.h"
#include "engine/png/png.h"
#include "engine/png/png_write.h"
#include "platform/last_error.h"
#include "tests/png/libpng_rgba.h"
#include "tests/png/png_paths.h"
#include "tests/png/png_test_support.h"
#include "tests/png_write/png_write_test_support.h"

namespace brindle {
namespace {

using pngwritetest::Bytes;
using pngwritetest::Shape;

// The colour type and depth the rule asks for, worked out the plain way.
void expectedLayout(const std::vector<uint32_t>& pixels, int& colourType, int& bitDepth) {
  // Whole 32-bit values are counted, alpha included, so one colour under two alphas takes two
  // palette entries, and colours under alpha 0 stay distinct.
  const std::set<uint32_t> distinct(pixels.begin(), pixels.end());
  bool grey = true, opaque = true;
  for (uint32_t v : pixels) {
    const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    grey = grey && r == g && g == b;
    opaque = opaque && (v >> 24) == 255;
  }
  bitDepth = 8;
  // The count is tested before grey and opaque because a palette wins whenever it fits: 256 opaque
  // greys are expected as type 3, not type 0.
  if (distinct.size() <= 256) {
    colourType = 3;
    // The smallest depth whose index range holds the count: 2 values fit in 1 bit, 3 need 2, 5
    // need 4 and 17 need 8.
    bitDepth = distinct.size() <= 2 ? 1 : distinct.size() <= 4 ? 2 : distinct.size() <= 16 ? 4 : 8;
  } else if (grey) {
    colourType = opaque ? 0 : 4;
  } else {
    colourType = opaque ? 2 : 6;
  }
}

// The pixels as top-down RGBA bytes, the form both readers are compared in.
Bytes rgbaOf(const std::vector<uint32_t>& pixels) {
  Bytes out;
  // Pixels are 0xAARRGGBB words, so 0x80102030 comes out as the bytes 10 20 30 80. Shifting keeps
  // this independent of the machine's byte order.
  for (uint32_t v : pixels)
    out.insert(out.end(), {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 24)});
  return out;
}

// Both readers give back exactly `pixels` from `png`.
void expectBothReadersSee(const Bytes& png, const std::vector<uint32_t>& pixels, int32_t width,
                          int32_t height) {
  const Bytes expected = rgbaOf(pixels);
  pngtest::Block ours = pngtest::load(png, kPngPixelBuffer);
  // A fatal failure here leaves only this helper; the calling test carries on with its next level
  // or picture.
  ASSERT_NE(ours, nullptr) << "our reader refused it";
  EXPECT_EQ(pngtest::rgbaRows(ours.get(), kPngPixelBuffer, width, height), expected);
  uint32_t w = 0, h = 0;
  uint8_t* theirs = pngtest::decodeWithLibpng(png, w, h);
  ASSERT_NE(theirs, nullptr) << "libpng refused it";
  EXPECT_EQ(w, static_cast<uint32_t>(width));
  EXPECT_EQ(h, static_cast<uint32_t>(height));
  EXPECT_EQ(Bytes(theirs, theirs + expected.size()), expected);
  // The decoded pixels are a plain heap block owned by this function, released once the comparison
  // has copied them.
  std::free(theirs);
}

Bytes saveToMemory(const Image& image, int32_t level) {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  // A PNG is at least its signature long, so an empty result can stand for a refused save.
  if (!savePngMemory(image, level, bytes, size)) return {};
  Bytes out(bytes, bytes + size);
  releasePngMemory(bytes);
  return out;
}

TEST(PngWriteRoundTrip, RandomPicturesOfEveryLayoutSizeAndLevel) {
  const Shape shapes[] = {Shape::Palette1, Shape::Palette2, Shape::Palette4, Shape::Palette8,
                          Shape::Grey,     Shape::GreyAlpha, Shape::Rgb,     Shape::Rgba};
  // Widths on both sides of a multiple of 8 make packed rows end in partly filled bytes: at 1 bit,
  // 7 and 8 pixels take one byte and 9 take two. Only 17x17, 33x9, 100x37 and 257x5 have more than
  // 256 pixels, so the layouts without a palette, which the check at the end demands, can come
  // only from these.
  const int32_t sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 3}, {3, 5}, {5, 2}, {8, 8}, {9, 4},
                              {15, 3}, {17, 17}, {31, 2}, {33, 9}, {64, 3}, {100, 37}, {257, 5}};
  uint32_t seed = 1;
  std::set<std::pair<int, int>> layoutsSeen;
  for (Shape shape : shapes) {
    for (const auto& size : sizes) {
      const int32_t width = size[0], height = size[1];
      const std::vector<uint32_t> pixels = pngwritetest::randomPixels(shape, width, height, seed++);
      int colourType, bitDepth;
      expectedLayout(pixels, colourType, bitDepth);
      // Rows wider than the picture, padding full of garbage.
      Image image;
      // The seed has already moved on, so the first picture is drawn with seed 1 but padded by 4 *
      // (2 % 5) = 8 bytes, a pitch of 12 for one pixel. The padding runs through 0, 4, 8, 12 and
      // 16 bytes, so tightly packed rows are covered too.
      pngwritetest::makeImage(image, width, height, width * 4 + 4 * (seed % 5), pixels);
      for (int32_t level : {-1, 0, 1, 6, 9}) {
        SCOPED_TRACE(std::string(pngwritetest::shapeName(shape)) + " " + std::to_string(width) +
                     "x" + std::to_string(height) + " level " + std::to_string(level));
        const Bytes png = saveToMemory(image, level);
        ASSERT_FALSE(png.empty());
        // The signature takes 8 bytes and the IHDR chunk 25 (length, type, 13 data bytes, CRC).
        // This must hold before the fixed offsets below are read.
        ASSERT_GE(png.size(), 33u);
        // IHDR data starts at offset 16; after 4 bytes each of width and height, depth is at 24
        // and colour type at 25.
        EXPECT_EQ(png[24], bitDepth);
        EXPECT_EQ(png[25], colourType);
        layoutsSeen.insert({colourType, bitDepth});
        expectBothReadersSee(png, pixels, width, height);
      }
    }
  }
  // Every reachable layout was exercised (opaque grey always fits a palette).
  for (auto layout : std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 4}, {3, 8}, {4, 8}, {2, 8}, {6, 8}})
    EXPECT_TRUE(layoutsSeen.count(layout)) << layout.first << "/" << layout.second;
}

TEST(PngWriteRoundTrip, LargePictureSpanningManyChunksAndStrips) {
  // As RGBA this is 1500 * 4 * 700 = 4,200,000 bytes before filter bytes, and level 0 stores them
  // without shrinking.
  const int32_t width = 1500, height = 700;
  for (Shape shape : {Shape::Rgba, Shape::Palette8}) {
    SCOPED_TRACE(pngwritetest::shapeName(shape));
    const std::vector<uint32_t> pixels = pngwritetest::randomPixels(shape, width, height, 77);
    Image image;
    pngwritetest::makeImage(image, width, height, width * 4, pixels);
    for (int32_t level : {0, 1}) expectBothReadersSee(saveToMemory(image, level), pixels, width, height);
  }
}

std::vector<std::string> suiteFiles() {
  std::vector<std::string> names;
  DIR* dir = opendir(BRINDLE_PNGSUITE_DIR);
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The length test comes first, since size() - 4 would wrap around for a shorter name. Names
    // starting with x are the suite's deliberately broken files, which a reader has to refuse.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 && name[0] != 'x')
      names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting makes every run visit the files alike.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PngWriteRoundTrip, EveryValidSuiteImageReencodesToTheSamePixels) {
  const std::vector<std::string> names = suiteFiles();
  if (names.empty()) GTEST_SKIP() << "PNG suite not found in " << BRINDLE_PNGSUITE_DIR;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Image image;
    ASSERT_TRUE(loadImageFile(image, (std::string(BRINDLE_PNGSUITE_DIR) + "/" + name).c_str(), 0, 0, 0, 0));
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x) {
        uint32_t v;
        // Going through row(y) leaves the row padding out, and memcpy reads the word without
        // relying on alignment. The offset 4 * x holds only for 4-byte pixels.
        std::memcpy(&v, image.buffer->row(y) + 4 * x, 4);
        pixels.push_back(v);
      }
    // The reference is what the loader produced, so this checks the writer and not how the suite
    // file itself was decoded.
    for (int32_t level : {0, 6, 9}) {
      SCOPED_TRACE(level);
      expectBothReadersSee(saveToMemory(image, level), pixels, image.width, image.height);
    }
  }
}

TEST(PngWriteRoundTrip, TheLevelReachesTheCompressor) {
  // The zlib header's level bits tell what the compressor was set to: 0 for
  // levels 0 and 1, 1 for 2 to 5, 2 for 6 (the default), 3 for 7 to 9; level
  // 0 alone stores its first block.
  Image image;
  // The picture has to be compressible: zlib falls back to stored blocks at any level when
  // compressing gains nothing, which would upset the stored check below.
  pngwritetest::makeImage(image, 64, 64, 256,
                          pngwritetest::randomPixels(Shape::Rgb, 64, 64, 8));
  for (int32_t level = kPngLevelDefault; level <= kPngLevelMax; ++level) {
    SCOPED_TRACE(level);
    uint8_t* bytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(savePngMemory(image, level, bytes, size), kTrue);
    const std::vector<pngwritetest::Chunk> chunks = pngwritetest::readChunks(bytes, size);
    releasePngMemory(bytes);
    const auto idat = std::find_if(chunks.begin(), chunks.end(),
                                   [](const pngwritetest::Chunk& c) { return c.type == "IDAT"; });
    ASSERT_NE(idat, chunks.end());
    ASSERT_GE(idat->data.size(), 3u);
    // The default is tested first because -1 would otherwise pass level < 2 and expect 0 instead
    // of 2.
    const int wanted = level == kPngLevelDefault ? 2 : level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    // The level sits in the top two bits of the second zlib byte: 0x9C >> 6 is 2.
    EXPECT_EQ(idat->data[1] >> 6, wanted);
    // The third byte opens the first deflate block: bit 0 marks the last block, the next two bits
    // give the type, and type 0 is stored. For example, 0x01 is stored and 0x05 is not.
    const bool stored = ((idat->data[2] >> 1) & 3) == 0;
    EXPECT_EQ(stored, level == 0);
  }
}

TEST(PngWriteRoundTrip, RefusedInputsYieldFalseAndNoBlock) {
  Image empty;
  Image twoBytes;
  {
    // Header and pixels share one block. The pitch of 16 would hold four 4-byte pixels, so the
    // pixel size is the property under test.
    auto* buffer = static_cast<PixelBuffer*>(std::malloc(sizeof(PixelBuffer) + 16 * 2));
    std::memset(buffer, 0, sizeof(PixelBuffer) + 16 * 2);
    buffer->type = kPixelBufferType;
    buffer->bytesPerPixel = 2;
    buffer->width = 4;
    buffer->height = 2;
    buffer->pitch = 16;
    attachBuffer(twoBytes, buffer);
  }
  Image good;
  pngwritetest::makeImage(good, 2, 2, 8, {1, 2, 3, 4});
  Image released;
  pngwritetest::makeImage(released, 2, 2, 8, {1, 2, 3, 4});
  releaseImage(released);  // keeps its size, loses its buffer
  struct Case {
    const char* name;
    const Image* image;
    int32_t level;
    const char* reason;
  } cases[] = {{"no buffer", &empty, 6, "PNG: the image has no pixels to save"},
               {"released", &released, 6, "PNG: the image has no pixels to save"},
               {"2-byte pixels", &twoBytes, 6, "PNG: only 4-byte pixels are saved, not 2-byte"},
               {"level -2", &good, -2, "PNG: zlib level -2 is not -1 or 0 to 9"},
               {"level 10", &good, 10, "PNG: zlib level 10 is not -1 or 0 to 9"},
               {"level far off", &good, INT32_MIN,
                "PNG: zlib level -2147483648 is not -1 or 0 to 9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any non-null address serves as the marker; it is never read or freed.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&empty);  // must be cleared
    size_t size = 99;
    // The first two cases expect the same text, so without this a message left by one could
    // satisfy the next.
    clearLastError();
    EXPECT_EQ(savePngMemory(*c.image, c.level, bytes, size), kFalse);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(lastError(), c.reason);
  }
  releasePngMemory(nullptr);
  // The raw encoder's own checks.
  uint8_t* bytes = nullptr;
  size_t size = 0;
  const uint32_t pixel = 0xFF000000u;
  const auto* rows = reinterpret_cast<const uint8_t*>(&pixel);
  // Each refused call spoils one argument of the valid call below: no rows, zero width, negative
  // height, and a pitch of 3 where one pixel needs 4 bytes.
  EXPECT_EQ(encodePng(nullptr, 1, 1, 4, 6, bytes, size), kFalse);
  EXPECT_EQ(encodePng(rows, 0, 1, 4, 6, bytes, size), kFalse);
  EXPECT_EQ(encodePng(rows, 1, -1, 4, 6, bytes, size), kFalse);
  EXPECT_EQ(encodePng(rows, 1, 1, 3, 6, bytes, size), kFalse);
  EXPECT_EQ(bytes, nullptr);
  // The same arguments unspoiled succeed, which shows that the refusals came from the changed
  // values. This block is released with free, unlike those from savePngMemory, which go back
  // through releasePngMemory.
  ASSERT_EQ(encodePng(rows, 1, 1, 4, 6, bytes, size), kTrue);
  std::free(bytes);
}

}  // namespace
}  // namespace brindle
