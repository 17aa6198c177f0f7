// The layout the writer picks, as a table of small pictures: palette at the
// smallest depth, tRNS holding only the translucent entries (listed first),
// grey, grey with alpha, RGB and RGBA; and the chunks a file is made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image/save.h"
#include "tests/png_write/png_write_test_support.h"

namespace brindle {
namespace {

using pngwritetest::Chunk;

std::vector<Chunk> writeChunks(const std::vector<uint32_t>& pixels, int32_t width) {
  Image image;
  const int32_t height = static_cast<int32_t>(pixels.size()) / width;
  pngwritetest::makeImage(image, width, height, width * 4, pixels);
  uint8_t* bytes = nullptr;
  size_t size = 0;
  if (!savePngMemory(image, 6, bytes, size)) return {};
  std::vector<Chunk> chunks = pngwritetest::readChunks(bytes, size);
  releasePngMemory(bytes);
  return chunks;
}

// `count` distinct opaque colours, then the first again to fill `total`.
std::vector<uint32_t> distinctColours(int count, int total, uint32_t alpha = 0xFF000000u) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < total; ++i)
    pixels.push_back(alpha | static_cast<uint32_t>((i % count) * 0x010305 + 0x102030));
  return pixels;
}

std::vector<uint32_t> greys(int count, int total, uint32_t alpha = 0xFF000000u) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < total; ++i) pixels.push_back(alpha | 0x010101u * static_cast<uint32_t>(i % count));
  return pixels;
}

struct LayoutCase {
  std::string name;
  std::vector<uint32_t> pixels;
  int32_t width;
  int colourType, bitDepth;
  size_t paletteEntries, transparencyEntries;  // 0: no such chunk
};

std::vector<LayoutCase> layoutCases() {
  std::vector<LayoutCase> cases = {
      {"one colour", distinctColours(1, 12), 4, 3, 1, 1, 0},
      {"two colours", distinctColours(2, 12), 4, 3, 1, 2, 0},
      {"three colours", distinctColours(3, 12), 4, 3, 2, 3, 0},
      {"four colours", distinctColours(4, 12), 4, 3, 2, 4, 0},
      {"five colours", distinctColours(5, 12), 4, 3, 4, 5, 0},
      {"sixteen colours", distinctColours(16, 64), 8, 3, 4, 16, 0},
      {"seventeen colours", distinctColours(17, 64), 8, 3, 8, 17, 0},
      {"256 colours", distinctColours(256, 512), 32, 3, 8, 256, 0},
      {"256 greys is a palette", greys(256, 512), 32, 3, 8, 256, 0},
      {"257 colours", distinctColours(257, 514), 2, 2, 8, 0, 0},
      {"256 translucent greys", greys(256, 512, 0x80000000u), 32, 3, 8, 256, 256},
      {"all translucent colours", distinctColours(257, 514, 0x7F000000u), 2, 6, 8, 0, 0},
  };
  // An opaque grey picture holds at most 256 distinct values, so it always
  // fits a palette: plain grey is never chosen. One translucent grey on top
  // of all 256 levels makes 257 values: grey with alpha.
  std::vector<uint32_t> greyAlpha = greys(256, 256);
  greyAlpha.push_back(0x7F808080u);
  cases.push_back({"257 grey values, one translucent", greyAlpha, 257, 4, 8, 0, 0});
  std::vector<uint32_t> manyGreys;
  for (uint32_t i = 0; i < 1024; ++i) manyGreys.push_back((i % 256) << 24 | 0x010101u * (i / 256));
  cases.push_back({"four greys under every alpha", manyGreys, 32, 4, 8, 0, 0});
  // More than 256 grey values, but one channel is off by one in a few
  // pixels while the other two still agree: not grey, for each channel in
  // turn, opaque (256 levels and the odd pixels: too many for a palette) and
  // translucent.
  const char* const kChannelNames[] = {"blue", "green", "red"};
  for (int channel = 0; channel < 3; ++channel) {
    for (bool opaque : {true, false}) {
      std::vector<uint32_t> nearlyGrey = opaque ? greys(256, 1024) : manyGreys;
      for (size_t i = 7; i < nearlyGrey.size(); i += 300) nearlyGrey[i] ^= 1u << (8 * channel);
      cases.push_back({std::string(opaque ? "opaque" : "translucent") + " greys, " +
                           kChannelNames[channel] + " off",
                       nearlyGrey, 32, opaque ? 2 : 6, 8, 0, 0});
    }
  }
  std::vector<uint32_t> rgbOneTranslucent = distinctColours(300, 300);
  rgbOneTranslucent[299] = 0xFE000000u | (rgbOneTranslucent[299] & 0xFFFFFFu);
  cases.push_back({"one alpha of 254 among 300 colours", rgbOneTranslucent, 30, 6, 8, 0, 0});
  // Colour under alpha 0 is kept: 300 fully transparent pixels of different
  // colours are 300 distinct values.
  cases.push_back({"300 colours under alpha 0", distinctColours(300, 300, 0), 30, 6, 8, 0, 0});
  // Two translucent entries among opaque ones: tRNS holds just those two.
  std::vector<uint32_t> twoTranslucent = distinctColours(6, 12);
  twoTranslucent[3] = 0x00123456u;
  twoTranslucent[7] = 0x80654321u;
  cases.push_back({"two translucent of eight", twoTranslucent, 4, 3, 4, 8, 2});
  return cases;
}

TEST(PngWriteLayout, EachPictureGetsTheFirstLayoutThatFits) {
  for (const LayoutCase& c : layoutCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Chunk> chunks = writeChunks(c.pixels, c.width);
    ASSERT_GE(chunks.size(), 3u);
    ASSERT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[0].data[8], c.bitDepth);
    EXPECT_EQ(chunks[0].data[9], c.colourType);
    EXPECT_EQ(chunks[0].data[12], 0) << "never interlaced";
    size_t palette = 0, transparency = 0;
    for (const Chunk& chunk : chunks) {
      if (chunk.type == "PLTE") palette = chunk.data.size() / 3;
      if (chunk.type == "tRNS") transparency = chunk.data.size();
    }
    EXPECT_EQ(palette, c.paletteEntries);
    EXPECT_EQ(transparency, c.transparencyEntries);
  }
}

TEST(PngWriteLayout, PaletteListsTranslucentEntriesFirstInOrderOfAppearance) {
  const std::vector<uint32_t> pixels = {0xFF0000FFu, 0x80102030u, 0xFF00FF00u,
                                        0x00AABBCCu, 0x80102030u, 0xFF0000FFu};
  const std::vector<Chunk> chunks = writeChunks(pixels, 3);
  ASSERT_EQ(chunks.size(), 5u);
  EXPECT_EQ(chunks[1].type, "PLTE");
  EXPECT_EQ(chunks[1].data, (pngwritetest::Bytes{0x10, 0x20, 0x30, 0xAA, 0xBB, 0xCC, 0, 0, 0xFF,
                                                 0, 0xFF, 0}));
  EXPECT_EQ(chunks[2].type, "tRNS");
  EXPECT_EQ(chunks[2].data, (pngwritetest::Bytes{0x80, 0x00}));
  EXPECT_EQ(chunks[3].type, "IDAT");
  EXPECT_EQ(chunks[4].type, "IEND");
}

TEST(PngWriteLayout, FilesHoldOnlyTheChunksTheyNeed) {
  // RGB: IHDR, IDAT, IEND and nothing else; a large picture spreads its data
  // over several IDAT chunks, all before IEND.
  const int32_t width = 1024, height = 1024;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  uint32_t state = 1;
  for (uint32_t& p : pixels) p = 0xFF000000u | ((state = state * 1664525u + 1013904223u) >> 8);
  const std::vector<Chunk> chunks = writeChunks(pixels, width);
  ASSERT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.back().type, "IEND");
  EXPECT_TRUE(chunks.back().data.empty());
  for (size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT");
  EXPECT_EQ(chunks[0].data[9], 2);
}

}  // namespace
}  // namespace brindle
