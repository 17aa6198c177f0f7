// The per-pixel result of every mode through blit, on every kernel path,
// and the refusals that draw nothing.
#include <cstring>
#include <vector>

#include "blit_test_support.h"

namespace brindle::test {
namespace {

using BlitModeTest = ScreenTest;

// One source pixel over one destination pixel. `alpha` is the argument given to blit and varies
// here just for Add: the Alpha rows pass 0 and take their weight from the top byte of `source`.
struct PixelCase {
  const char* what;
  BlitMode mode;
  uint32_t source, destination;
  int32_t alpha;
  uint32_t expected;
};

// The Alpha results fit (s * a + d * (256 - a)) / 256 rounded down for each byte, the alpha byte
// included: with a = 128, white on black gives 255 * 128 / 256 = 127 (0x7F), and the top byte (128
// * 128 + 255 * 128) / 256 = 191 (0xBF). As a stops at 255, opaque white on black reaches only
// 0xFE. Add contributes s * factor / 256, rounded down before the sum: at factor 128, 0x80 onto
// 0x01 gives 0x40 + 0x01 = 0x41, and at 255 a byte of 1 adds nothing.
const PixelCase kPixelCases[] = {
    {"copy", BlitMode::Copy, 0x12345678, 0xFFFFFFFF, 0, 0x12345678},
    {"invert, alpha too", BlitMode::Invert, 0x12345678, 0, 0, 0xEDCBA987},
    {"and", BlitMode::And, 0xF0F0F0F0, 0xFF00FF00, 0, 0xF000F000},
    {"or", BlitMode::Or, 0xF0F0F0F0, 0xFF00FF00, 0, 0xFFF0FFF0},
    {"xor", BlitMode::Xor, 0xF0F0F0F0, 0xFF00FF00, 0, 0x0FF00FF0},
    {"transparent skips the mask colour", BlitMode::Transparent, 0x00FF00FF, 0x11223344, 0,
     0x11223344},
    {"transparent skips the mask whatever its alpha", BlitMode::Transparent, 0xFFFF00FF,
     0x11223344, 0, 0x11223344},
    {"transparent stores the colour with alpha 0", BlitMode::Transparent, 0xFF102030, 0x11223344,
     0, 0x00102030},
    {"transparent: near-mask is drawn", BlitMode::Transparent, 0xFFFF00FE, 0x11223344, 0,
     0x00FF00FE},
    {"alpha: opaque white on black", BlitMode::Alpha, 0xFFFFFFFF, 0xFF000000, 0, 0xFFFEFEFE},
    {"alpha: opaque black on white", BlitMode::Alpha, 0xFF000000, 0xFFFFFFFF, 0, 0xFF000000},
    {"alpha: half white on black", BlitMode::Alpha, 0x80FFFFFF, 0xFF000000, 0, 0xBF7F7F7F},
    {"alpha: alpha 0 keeps d", BlitMode::Alpha, 0x00FFFFFF, 0x89ABCDEF, 0, 0x89ABCDEF},
    {"alpha: mask colour is not special", BlitMode::Alpha, 0xFFFF00FF, 0xFF000000, 0, 0xFFFE00FE},
    {"add: full onto empty", BlitMode::Add, 0xFFFFFFFF, 0x00000000, 255, 0xFEFEFEFE},
    {"add: saturates", BlitMode::Add, 0x80808080, 0x80808080, 255, 0xFFFFFFFF},
    {"add: ones add nothing", BlitMode::Add, 0x01010101, 0x10203040, 255, 0x10203040},
    {"add: mask colour skipped", BlitMode::Add, 0x7FFF00FF, 0x10203040, 255, 0x10203040},
    {"add: factor 128", BlitMode::Add, 0x80402010, 0x01020304, 128, 0x4122130C},
    {"add: factor 0", BlitMode::Add, 0xFFFFFFFF, 0x01020304, 0, 0x01020304},
    {"add: factor above 255 acts as 255", BlitMode::Add, 0xFFFFFFFF, 0, 1000, 0xFEFEFEFE},
    {"add: negative factor acts as 0", BlitMode::Add, 0xFFFFFFFF, 0x05050505, -7, 0x05050505},
};

TEST_F(BlitModeTest, EveryModeGivesItsPixelOnEveryPath) {
  // Enough pixels for whole vectors and tails alike.
  constexpr int32_t kWidth = 37;
  for (BlitPath path : availablePaths()) {
    ASSERT_TRUE(selectBlitPath(path));
    for (const PixelCase& c : kPixelCases) {
      SCOPED_TRACE(testing::Message() << pathName(path) << ": " << c.what);
      BufferPtr source = makeBuffer(kWidth, 2, c.source);
      // Two columns wider than the part, so columns 0 and 38 must keep the destination value.
      BufferPtr target = makeBuffer(kWidth + 2, 2, c.destination);
      blit(target.get(), 1, 0, source.get(), 0, 0, kWidth, 2, c.mode, c.alpha, nullptr, nullptr);
      for (int32_t y = 0; y < 2; ++y) {
        EXPECT_EQ(pixelAt(*target, 0, y), c.destination) << "left of the part";
        for (int32_t x = 1; x <= kWidth; ++x) ASSERT_EQ(pixelAt(*target, x, y), c.expected) << x;
        EXPECT_EQ(pixelAt(*target, kWidth + 1, y), c.destination) << "right of the part";
      }
    }
  }
}

struct BlenderCall {
  uint32_t source, destination;
  void* parameter;
};

// A global because the blender is a plain function pointer and its `parameter` is itself under
// test. It must point at a live vector whenever recordingBlender can run, since the blender does
// not check for null.
std::vector<BlenderCall>* recordedCalls = nullptr;

// The result mixes both arguments, and the flipped bit keeps it apart from a plain Xor, so the
// stored pixel proves that the blender's return value was used.
uint32_t recordingBlender(uint32_t source, uint32_t destination, void* parameter) {
  recordedCalls->push_back({source, destination, parameter});
  return source ^ destination ^ 0x01000000u;
}

TEST_F(BlitModeTest, CustomCallsTheBlenderOncePerPixelInRowOrder) {
  BufferPtr source = makeBuffer(3, 2);
  BufferPtr target = makeBuffer(4, 3, 0x44000000);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) pixelAt(*source, x, y) = 0x100u * y + x;
  pixelAt(*source, 1, 1) = 0xFFFF00FF;  // the mask colour is handed over too
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) pixelAt(*target, x, y) = 0x44000000u + 0x10u * y + x;

  std::vector<BlenderCall> calls;
  recordedCalls = &calls;
  int32_t parameter = 4;
  blit(target.get(), 1, 1, source.get(), 0, 0, 3, 2, BlitMode::Custom, 0, recordingBlender,
       &parameter);
  // `calls` is a local, so the global pointer must not outlive this test.
  recordedCalls = nullptr;

  ASSERT_EQ(calls.size(), 6u);
  size_t k = 0;
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x, ++k) {
      EXPECT_EQ(calls[k].source, pixelAt(*source, x, y));
      // The target pixel as it was filled above, recomputed because the blit has overwritten it.
      // For source (1, 1), which is calls[4], it is 0x44000022, and the mask colour then gives
      // 0xFFFF00FF ^ 0x44000022 ^ 0x01000000 = 0xBAFF00DD.
      const uint32_t before = 0x44000000u + 0x10u * (y + 1) + (x + 1);
      EXPECT_EQ(calls[k].destination, before);
      EXPECT_EQ(calls[k].parameter, &parameter);
      EXPECT_EQ(pixelAt(*target, x + 1, y + 1), pixelAt(*source, x, y) ^ before ^ 0x01000000u);
    }
  EXPECT_EQ(pixelAt(*target, 0, 0), 0x44000000u);

  // Without a blender nothing is drawn.
  const uint32_t kept = pixelAt(*target, 1, 1);
  blit(target.get(), 1, 1, source.get(), 0, 0, 3, 2, BlitMode::Custom, 0, nullptr, nullptr);
  EXPECT_EQ(pixelAt(*target, 1, 1), kept);
}

TEST_F(BlitModeTest, OneByteSourceReplacesTheAlphaBytes) {
  BufferPtr alphas = makeBuffer(3, 1, 0, 8);
  alphas->rows()[0] = 0;
  alphas->rows()[1] = 128;
  alphas->rows()[2] = 255;
  BufferPtr target = makeBuffer(5, 1, 0x11223344);
  // The source bytes are stored, not blended: 128 turns 0x11223344 into 0x80223344. Byte 0 is
  // stored as well, giving 0x00223344, whereas a 4-byte source pixel with alpha 0 leaves the
  // target as it was.
  blit(target.get(), 1, 0, alphas.get(), 0, 0, 3, 1, BlitMode::Alpha, 0, nullptr, nullptr);
  EXPECT_EQ(pixelAt(*target, 0, 0), 0x11223344u);
  EXPECT_EQ(pixelAt(*target, 1, 0), 0x00223344u);
  EXPECT_EQ(pixelAt(*target, 2, 0), 0x80223344u);
  EXPECT_EQ(pixelAt(*target, 3, 0), 0xFF223344u);
  EXPECT_EQ(pixelAt(*target, 4, 0), 0x11223344u);

  // Onto the screen too.
  blit(nullptr, 10, 20, alphas.get(), 2, 0, 1, 1, BlitMode::Alpha, 0, nullptr, nullptr);
  EXPECT_EQ(backend.pixel(10, 20), 0xFF000000u);
}

TEST_F(BlitModeTest, DrawsNothingWhenRefused) {
  BufferPtr four = makeBuffer(8, 8, 0xAAAAAAAA);
  BufferPtr two = makeBuffer(8, 8, 0x00FFFFFF, 16);
  BufferPtr one = makeBuffer(8, 8, 0x77, 8);
  BufferPtr target = makeBuffer(8, 8, 0x12345678);
  BufferPtr byteTarget = makeBuffer(8, 8, 0x55, 8);
  const std::vector<uint8_t> before(target->rows(), target->rows() + target->pitch * 8);
  const std::vector<uint8_t> byteBefore(byteTarget->rows(),
                                        byteTarget->rows() + byteTarget->pitch * 8);
  auto unchanged = [&] {
    return std::memcmp(before.data(), target->rows(), before.size()) == 0 &&
           std::memcmp(byteBefore.data(), byteTarget->rows(), byteBefore.size()) == 0;
  };

  // The buffers are not refilled between the checks, so once one fails the later ones fail too;
  // the first message is the one that counts.
  blit(target.get(), 0, 0, nullptr, 0, 0, 8, 8, BlitMode::Copy, 0, nullptr, nullptr);
  EXPECT_TRUE(unchanged()) << "null source";
  for (BlitMode mode : {BlitMode::Copy, BlitMode::Xor, BlitMode::Alpha})
    blit(target.get(), 0, 0, two.get(), 0, 0, 8, 8, mode, 0, nullptr, nullptr);
  EXPECT_TRUE(unchanged()) << "2-byte source on 4 bytes";
  // Alpha is left out because it accepts this pair, as the one-byte source test shows.
  for (BlitMode mode : {BlitMode::Copy, BlitMode::Add, BlitMode::Invert})
    blit(target.get(), 0, 0, one.get(), 0, 0, 8, 8, mode, 255, nullptr, nullptr);
  EXPECT_TRUE(unchanged()) << "1-byte source on 4 bytes outside alpha mode";
  for (BlitMode mode : {BlitMode::Copy, BlitMode::Alpha})
    blit(byteTarget.get(), 0, 0, four.get(), 0, 0, 8, 8, mode, 0, nullptr, nullptr);
  EXPECT_TRUE(unchanged()) << "4-byte source on 1 byte";
  // Copy is left out because it does move 1-byte pixels.
  for (BlitMode mode : {BlitMode::Invert, BlitMode::Alpha, BlitMode::Xor, BlitMode::Add})
    blit(byteTarget.get(), 0, 0, one.get(), 0, 0, 8, 8, mode, 255, nullptr, nullptr);
  EXPECT_TRUE(unchanged()) << "1-byte pixels outside copy mode";
  blit(target.get(), 0, 0, four.get(), 0, 0, 8, 8, static_cast<BlitMode>(99), 0, nullptr,
       nullptr);
  EXPECT_TRUE(unchanged()) << "unknown mode";

  // Without an open screen, not even buffers are drawn on.
  HeadlessBackend closed;
  {
    // `closed` never gets a screen mode, and it takes the place of the fixture's open backend for
    // this scope; under the fixture's backend the same copy would draw.
    ScopedBackend noScreen(closed);
    blit(target.get(), 0, 0, four.get(), 0, 0, 8, 8, BlitMode::Copy, 0, nullptr, nullptr);
  }
  EXPECT_TRUE(unchanged()) << "no screen";
}

TEST_F(BlitModeTest, CopyMovesTheBytesOfSmallPixels) {
  for (int32_t depth : {8, 16}) {
    SCOPED_TRACE(depth);
    BufferPtr source = makeBuffer(40, 3, 0, depth);
    BufferPtr target = makeBuffer(50, 4, 0xEEEEEEEE, depth);
    const int32_t bpp = source->bytesPerPixel;
    for (int32_t i = 0; i < source->pitch * 3; ++i) source->rows()[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> expected(target->rows(), target->rows() + target->pitch * 4);
    // The offsets are in bytes: at 16 bits the 50-pixel target row takes 100 bytes, rounded up to
    // a pitch of 112, so the first copied byte goes to 112 + 3 * 2 = 118. The rest of the target,
    // padding included, must stay as filled.
    for (int32_t y = 0; y < 2; ++y)
      std::memcpy(&expected[(1 + y) * target->pitch + 3 * bpp], source->row(1 + y) + 2 * bpp,
                  30 * bpp);
    blit(target.get(), 3, 1, source.get(), 2, 1, 30, 2, BlitMode::Copy, 0, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(expected.data(), target->rows(), expected.size()), 0);
  }
}

TEST_F(BlitModeTest, PartOverlappingItselfReadsTheSourceAsBefore) {
  for (BlitMode mode : {BlitMode::Copy, BlitMode::Xor, BlitMode::Alpha}) {
    BufferPtr buffer = makeBuffer(20, 20);
    BufferPtr original = makeBuffer(20, 20);
    // The largest term, 399 * 977 = 389823, fits in the low 24 bits, so each pixel is distinct and
    // keeps alpha 0x80. With that alpha the Alpha result depends on source and target both.
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x)
        pixelAt(*buffer, x, y) = pixelAt(*original, x, y) = 0x80000000u | (y * 20u + x) * 977u;
    // The part moves right and down over itself, so source pixel (0, 0) lands on (3, 2), which is
    // itself the source for (6, 4). A plain top-to-bottom loop would read that pixel after
    // overwriting it.
    blit(buffer.get(), 3, 2, buffer.get(), 0, 0, 15, 15, mode, 0, nullptr, nullptr);
    BufferPtr expected = makeBuffer(20, 20);
    std::memcpy(expected->rows(), original->rows(), original->pitch * 20);
    // The same blit from a separate, untouched buffer cannot interfere with itself, so it gives
    // the wanted result.
    blit(expected.get(), 3, 2, original.get(), 0, 0, 15, 15, mode, 0, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(buffer->rows(), expected->rows(), buffer->pitch * 20), 0);
  }
}

}  // namespace
}  // namespace brindle::test
