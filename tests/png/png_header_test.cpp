// The header: accepted depth and colour-type pairs, methods, sizes that do not
// fit, and the guards that refuse impossible sizes before allocating.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/png/png.h"
#include "engine/png/png_decoder.h"
#include "tests/png/png_paths.h"
#include "tests/png/png_test_support.h"
#include "tests/png/png_test_writer.h"

namespace brindle {
namespace {

using namespace pngtest;

// An IHDR with the given fields and a small (wrong-sized) IDAT; enough to run
// the reading steps up to the header and the inflation.
Bytes withHeader(const Bytes& ihdr, const Bytes& idatPayload = compress({0, 0})) {
  return file({chunk("IHDR", ihdr), chunk("IDAT", idatPayload), chunk("IEND", {})});
}

PngDecoder readOnly(const Bytes& bytes) {
  PngDecoder decoder{};
  decoder.input = bytes.data();
  decoder.inputLength = static_cast<uint32_t>(bytes.size());
  readPng(decoder);
  return decoder;
}

TEST(PngHeader, ValidatesDepthColourTypeAndMethods) {
  const int depths[] = {0, 1, 2, 3, 4, 8, 16, 32};
  for (int colourType = 0; colourType <= 7; ++colourType) {
    for (int depth : depths) {
      PngDecoder d{};
      d.width = d.height = 1;
      d.colourType = static_cast<uint8_t>(colourType);
      d.bitDepth = static_cast<uint8_t>(depth);
      bool ok = false;
      const bool low = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      if (colourType == 0) ok = low || depth == 16;
      if (colourType == 3) ok = low;
      if (colourType == 2 || colourType == 4 || colourType == 6) ok = depth == 8 || depth == 16;
      EXPECT_EQ(validateHeader(d), ok ? -1 : 0) << colourType << "/" << depth;
    }
  }
  PngDecoder d{};
  d.width = d.height = 1;
  d.bitDepth = 8;
  EXPECT_EQ(validateHeader(d), -1);
  d.interlaceMethod = 1;
  EXPECT_EQ(validateHeader(d), -1);
  d.interlaceMethod = 2;
  EXPECT_EQ(validateHeader(d), 0);
  d.interlaceMethod = 0;
  d.compressionMethod = 1;
  EXPECT_EQ(validateHeader(d), 0);
  d.compressionMethod = 0;
  d.filterMethod = 1;
  EXPECT_EQ(validateHeader(d), 0);
  d.filterMethod = 0;
  d.width = 0;
  EXPECT_EQ(validateHeader(d), 0);
  d.width = 1;
  d.height = 0;
  EXPECT_EQ(validateHeader(d), 0);
}

TEST(PngHeader, RowBytesAndExpectedSizeCountOnlyNonEmptyPasses) {
  PngDecoder d{};
  d.width = 3;
  d.height = 1;
  d.bitDepth = 1;
  EXPECT_EQ(passRowBytes(d, 1), 2u);  // one data byte, five padding bits
  d.interlaceMethod = 1;
  d.width = d.height = 1;
  EXPECT_EQ(passRowBytes(d, 1), 2u);
  for (int pass : {2, 4, 6}) EXPECT_EQ(passRowBytes(d, pass), 0u) << pass;  // start past column 0
  for (int pass : {3, 5, 7}) EXPECT_EQ(passRowCount(d, pass), 0u) << pass;  // start past row 0
  EXPECT_EQ(expectedDataSize(d), 2u);
  d.bitDepth = 8;
  d.colourType = 6;
  d.width = 4;
  d.height = 8;
  EXPECT_EQ(passRowBytes(d, 2), 0u);  // starts at column 4
  // Rows x row bytes per pass: 1x5, none, 1x5, 2x5, 2x9, 4x9, 4x17.
  EXPECT_EQ(expectedDataSize(d), 5u + 5 + 10 + 18 + 36 + 68);
}

TEST(PngHeader, OversizedHeadersFailFastWithoutTheBigAllocation) {
  struct Case {
    const char* what;
    uint32_t width, height;
    uint8_t depth, colourType, interlace;
  } cases[] = {
      {"width 2^31", 0x80000000u, 1, 8, 0, 0},
      {"height 2^31", 1, 0x80000000u, 8, 0, 0},
      {"width 2^32-1", 0xFFFFFFFFu, 0xFFFFFFFFu, 16, 6, 1},
      {"largest width, RGBA16", 0x7FFFFFFFu, 0x7FFFFFFFu, 16, 6, 0},
      {"largest sizes, interlaced", 0x7FFFFFFFu, 0x7FFFFFFFu, 16, 6, 1},
      {"65536 x 65536 tiny data", 65536, 65536, 8, 6, 0},
      {"16384 x 16384 grey, tiny data", 16384, 16384, 8, 0, 0},
      {"1-bit grey 2^31-1 wide", 0x7FFFFFFFu, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = withHeader(headerData(c.width, c.height, c.depth, c.colourType, c.interlace));
    const auto start = std::chrono::steady_clock::now();
    for (int32_t target = 1; target <= 3; ++target) EXPECT_EQ(load(bytes, target), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The joined compressed data was never replaced by an inflate block.
    PngDecoder decoder = readOnly(bytes);
    EXPECT_EQ(decoder.ready, 0);
    if (decoder.inflated) {
      EXPECT_LE(decoder.inflatedSize, 64u);
    }
    releaseDecoder(decoder);
  }
}

TEST(PngHeader, ShortHeaderTargetRefusesWhatItsHeaderCannotDescribe) {
  // 8192 x 1 grey from a real stream: the other targets load it.
  Bytes rows(8193, 0);
  const Bytes wide = image(8192, 1, 8, 0, 0, rows);
  EXPECT_EQ(load(wide, 1), nullptr);
  EXPECT_NE(load(wide, 2), nullptr);
  EXPECT_NE(load(wide, 3), nullptr);
  Bytes narrowRows(8192, 0);
  Block narrow = load(image(8191, 1, 8, 0, 0, narrowRows), 1);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(readLittle32(static_cast<uint8_t*>(narrow.get())), (1u << 16) | (8191u * 8 + 4));
  // 65536 rows of one pixel are too tall for it.
  Bytes tallRows(65536 * 2, 0);
  const Bytes tall = image(1, 65536, 8, 0, 0, tallRows);
  EXPECT_EQ(load(tall, 1), nullptr);
  EXPECT_NE(load(tall, 2), nullptr);
}

TEST(PngHeader, DataOfTheWrongLengthFails) {
  // 2 x 2 grey needs 6 bytes.
  EXPECT_EQ(load(image(2, 2, 8, 0, 0, {0, 1, 2, 0, 3}), 2), nullptr);
  EXPECT_NE(load(image(2, 2, 8, 0, 0, {0, 1, 2, 0, 3, 4}), 2), nullptr);
  EXPECT_EQ(load(image(2, 2, 8, 0, 0, {0, 1, 2, 0, 3, 4, 5}), 2), nullptr);
  EXPECT_EQ(load(image(2, 2, 8, 0, 0, {0, 1, 2, 0, 3, 4, 5, 6, 7, 8}), 2), nullptr);
  // Not a zlib stream at all.
  EXPECT_EQ(load(withHeader(headerData(2, 2, 8, 0), {1, 2, 3, 4, 5, 6}), 2), nullptr);
}

}  // namespace
}  // namespace brindle
