// Creating pixel buffers: refusals, header, pitch, fill and size limits.
#include <cstdlib>
#include <cstring>

#include "blit_test_support.h"

namespace brindle::test {
namespace {

using PixelBufferTest = ScreenTest;

// A plain TEST, because the fixture would open a screen before the body runs.
TEST(PixelBufferNoScreen, RefusedWithoutScreen) {
  EXPECT_EQ(createPixelBuffer(4, 4, 0, 32), nullptr);  // no backend at all
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  EXPECT_EQ(createPixelBuffer(4, 4, 0, 32), nullptr);  // backend, no screen
  setScreenMode(8, 8, 32, 1, 0, 0);
  EXPECT_NE(makeBuffer(4, 4), nullptr);
}

TEST_F(PixelBufferTest, PitchAndBytesPerPixel) {
  struct Case {
    int32_t width, depth, bytesPerPixel, pitch;
  };
  // Pitch is width times bytes per pixel, rounded up to a multiple of 16: 5 * 4 = 20 becomes 32,
  // and so does 9 * 2 = 18. Depths 0 and -3 count as 4 bytes, 1 and 8 as one, 9 and 16 as two.
  const Case cases[] = {
      {1, 32, 4, 16},  {4, 32, 4, 16},  {5, 32, 4, 32},   {640, 32, 4, 2560},
      {1, 0, 4, 16},   {7, -3, 4, 32},  {1, 1, 1, 16},    {16, 8, 1, 16},
      {17, 8, 1, 32},  {8, 9, 2, 16},   {9, 16, 2, 32},   {3, 25, 4, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " depth " << c.depth);
    BufferPtr buffer = makeBuffer(c.width, 3, 0, c.depth);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->type, 7);
    EXPECT_EQ(buffer->bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(buffer->width, c.width);
    EXPECT_EQ(buffer->height, 3);
    EXPECT_EQ(buffer->pitch, c.pitch);
    const uint8_t* header = reinterpret_cast<const uint8_t*>(buffer.get());
    for (int i = 20; i < 32; ++i) EXPECT_EQ(header[i], 0) << "header byte " << i;
  }
}

TEST_F(PixelBufferTest, RefusesBadSizesAndDepths) {
  struct Case {
    int32_t width, height, depth;
  };
  // Depths 17 and 24 are refused though 25 is accepted. A width of 1 << 28 has a pitch of 2^30,
  // which fits, but 16 such rows come to 2^34 bytes; INT32_MAX / 4 + 1 pixels already need a pitch
  // of 2^31.
  const Case cases[] = {
      {0, 1, 32},          {1, 0, 32},         {-1, 4, 32},       {4, -1, 32},
      {4, 4, 17},          {4, 4, 24},         {4, 4, 33},        {4, 4, INT32_MAX},
      // Sizes whose bytes do not fit: pitch beyond 32 bits, rows beyond 2^31.
      {INT32_MAX, 1, 32},  {INT32_MAX / 4 + 1, 1, 32}, {1 << 28, 16, 32},
      {65536, 65536, 32},  {16, INT32_MAX, 8},  {INT32_MAX, INT32_MAX, 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(createPixelBuffer(c.width, c.height, 0, c.depth), nullptr)
        << c.width << " x " << c.height << " depth " << c.depth;
}

TEST_F(PixelBufferTest, FillsEveryPixelPaddingIncluded) {
  BufferPtr wide = makeBuffer(5, 3, kMaskFill);  // 8 pixels a row with padding
  ASSERT_NE(wide, nullptr);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < wide->pitch / 4; ++x) {
      EXPECT_EQ(pixelAt(*wide, x, y), 0x00FF00FFu);
      EXPECT_EQ(wide->row(y)[x * 4 + 3], 0) << "alpha byte";
    }

  BufferPtr word = makeBuffer(3, 2, 0x00FF00FF, 16);
  ASSERT_NE(word, nullptr);
  for (int32_t i = 0; i < word->pitch * 2 / 2; ++i) {
    uint16_t value;
    std::memcpy(&value, word->rows() + i * 2, 2);
    EXPECT_EQ(value, 0xF81F);
  }
  BufferPtr word2 = makeBuffer(1, 1, 0x12345678, 16);
  uint16_t value;
  std::memcpy(&value, word2->rows(), 2);
  // Five bits of red, six of green and five of blue: 0x3000 | 0x02A0 | 0x000F = 0x32AF. The top
  // byte, 0x12, is dropped.
  EXPECT_EQ(value, ((0x34 & 0xF8) << 8) | ((0x56 & 0xFC) << 3) | (0x78 >> 3));

  BufferPtr byte = makeBuffer(17, 2, 0xABCDEF5A, 8);
  ASSERT_NE(byte, nullptr);
  // One-byte pixels take the lowest byte of the colour.
  for (int32_t i = 0; i < byte->pitch * 2; ++i) EXPECT_EQ(byte->rows()[i], 0x5A);
}

TEST_F(PixelBufferTest, DestroyAcceptsNullAndZeroFilledBlocks) {
  // Nothing is asserted: the test passes when neither call crashes. The zeroed block has type 0
  // where createPixelBuffer sets 7, and it comes from calloc, so destroyPixelBuffer has to release
  // memory in a way that suits free.
  destroyPixelBuffer(nullptr);
  // The PNG reader's buffers come from calloc and are released here too.
  destroyPixelBuffer(static_cast<PixelBuffer*>(std::calloc(1, sizeof(PixelBuffer) + 64)));
}

}  // namespace
}  // namespace brindle::test
