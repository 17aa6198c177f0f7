// Every kernel path against the per-pixel reference: random rows at every
// width and alignment, and whole random blits (with clipping) compared pixel
// by pixel, padding and guard area included, with a plain model of the
// transfer.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "blit_test_support.h"
#include "platform/blit_reference.h"

namespace brindle::test {
namespace {

constexpr BlitMode kPlainModes[] = {BlitMode::Copy, BlitMode::Invert, BlitMode::Transparent,
                                    BlitMode::And,  BlitMode::Or,     BlitMode::Xor,
                                    BlitMode::Alpha, BlitMode::Add};
constexpr size_t kMaxWidth = 72;       // every tail of an 8- or 16-pixel loop, twice over
constexpr size_t kMaxOffset = 8;       // pixel offsets: every alignment of a 32-byte vector
constexpr size_t kGuard = 16;          // pixels checked beyond each end of a row

// Pixels whose alpha is often a boundary value, sometimes the mask colour.
uint32_t randomPixel(std::mt19937& random) {
  static const uint32_t kAlphas[] = {0, 25, 26, 254, 255, 1, 127, 128};
  uint32_t pixel = random();
  // Three draws in eight take a listed alpha, one the mask colour under a random alpha, one plain
  // white or black, and three stay random. Uniform pixels alone would hit the mask colour about
  // once in 2^24, leaving the skip in Transparent and Add untested.
  switch (random() % 8) {
    case 0:
    case 1:
    case 2:
      pixel = (pixel & 0x00FFFFFFu) | (kAlphas[random() % 8] << 24);
      break;
    case 3:
      pixel = (pixel & 0xFF000000u) | 0x00FF00FFu;
      break;
    case 4:
      pixel = random() % 2 ? 0xFFFFFFFFu : (pixel & 0xFF000000u);
      break;
    default:
      break;
  }
  return pixel;
}

// Gives one call shape to kernels that differ: copy counts bytes and takes no factor, the rest
// count pixels. The return type must stay void because FAIL returns without a value; a failure
// here ends only this call, and the caller goes on to its comparison.
void runKernel(const BlitKernels& kernels, BlitMode mode, uint32_t* d, const uint32_t* s,
               size_t n, uint32_t alpha) {
  switch (mode) {
    case BlitMode::Copy:
      return kernels.copy(reinterpret_cast<uint8_t*>(d), reinterpret_cast<const uint8_t*>(s),
                          n * 4);
    case BlitMode::Invert:
      return kernels.invert(d, s, n, alpha);
    case BlitMode::Transparent:
      return kernels.transparent(d, s, n, alpha);
    case BlitMode::And:
      return kernels.bitAnd(d, s, n, alpha);
    case BlitMode::Or:
      return kernels.bitOr(d, s, n, alpha);
    case BlitMode::Xor:
      return kernels.bitXor(d, s, n, alpha);
    case BlitMode::Alpha:
      return kernels.alpha(d, s, n, alpha);
    case BlitMode::Add:
      return kernels.add(d, s, n, alpha);
    default:
      FAIL() << "not a plain mode";
  }
}

TEST(BlitKernels, EveryPathMatchesTheReferenceAtEveryWidthAndAlignment) {
  std::mt19937 random(12345);
  const uint32_t kFactors[] = {255, 0, 1, 128, 254};
  // 32-byte aligned storage, so offsets give every alignment.
  alignas(32) uint32_t source[kMaxWidth + kMaxOffset + 2 * kGuard];
  alignas(32) uint32_t destination[kMaxWidth + kMaxOffset + 2 * kGuard];
  alignas(32) uint32_t expected[kMaxWidth + kMaxOffset + 2 * kGuard];
  for (BlitPath path : availablePaths()) {
    const BlitKernels& kernels = *blitKernelsFor(path);
    for (BlitMode mode : kPlainModes) {
      for (size_t width = 0; width <= kMaxWidth; ++width) {
        for (size_t offset = 0; offset < kMaxOffset; ++offset) {
          // 3 and 8 share no factor, so at one width the eight offsets give eight different source
          // offsets; at width 1 they run 1, 4, 7, 2, 5, 0, 3, 6. Adding the width shifts the
          // pairing, so over eight widths each destination alignment meets every source alignment.
          const size_t sourceOffset = (offset * 3 + width) % kMaxOffset;
          // The factors rotate instead of adding another loop: width 3 at offset 4 gives 7 % 5 =
          // 2, which is factor 1.
          const uint32_t factor = kFactors[(width + offset) % 5];
          for (size_t i = 0; i < std::size(source); ++i) source[i] = randomPixel(random);
          for (size_t i = 0; i < std::size(destination); ++i)
            destination[i] = expected[i] = randomPixel(random);
          uint32_t* d = destination + kGuard + offset;
          const uint32_t* s = source + kGuard + sourceOffset;
          referenceBlitRow(mode, expected + kGuard + offset, s, static_cast<int32_t>(width),
                           static_cast<int32_t>(factor), nullptr, nullptr);
          runKernel(kernels, mode, d, s, width, factor);
          // The whole array is compared, not just the row. The printed position counts from the
          // row's first pixel: negative lies in front of it, `width` or more behind it. The cast
          // turns the wrapped size_t difference back into a negative number.
          for (size_t i = 0; i < std::size(destination); ++i)
            ASSERT_EQ(destination[i], expected[i])
                << pathName(path) << " mode " << static_cast<int>(mode) << " width " << width
                << " offset " << offset << " source offset " << sourceOffset << " factor "
                << factor << " at " << static_cast<ptrdiff_t>(i - kGuard - offset);
        }
      }
    }
  }
}

// Every (source byte, destination byte) pair under every alpha, through
// whole vectors. The vector code treats even bytes (blue, red) and odd bytes
// (green, alpha) apart, so each half of the destination values must reach
// both kinds: red sees destinations 0..127 and blue 128..255 (its source runs
// through every value too, shifted by the alpha); green sees 0..127 or, with
// `highOddBytes`, 128..255 (alpha with it: opaque destinations).
void expectAlphaAndAddMatchTheReference(bool highOddBytes) {
  std::vector<uint32_t> source(256), destination(256), expected(256);
  const std::vector<BlitPath> paths = availablePaths();
  const uint32_t oddBias = highOddBytes ? 128 : 0;
  for (uint32_t a = 0; a < 256; ++a) {
    // With a = 128 and sByte = 192 the blue byte is 320 & 0xFF = 64, giving 0x80C0C040. Red equals
    // green in each of these pixels, so none is the mask colour and Add skips nothing.
    for (uint32_t sByte = 0; sByte < 256; ++sByte)
      source[sByte] = (a << 24) | (sByte << 16) | (sByte << 8) | ((sByte + a) & 0xFF);
    for (uint32_t dLow = 0; dLow < 128; ++dLow) {
      // For dLow = 5 this is 0x05050585 without the bias and 0x85058585 with it.
      const uint32_t before = ((dLow + oddBias) << 24) | (dLow << 16) | ((dLow + oddBias) << 8) |
                              (dLow + 128);
      for (BlitMode mode : {BlitMode::Alpha, BlitMode::Add}) {
        std::fill(expected.begin(), expected.end(), before);
        // `a` is the source alpha for Alpha and also the factor for Add. The reference runs once
        // per destination value and mode, and each path is compared with that one result.
        referenceBlitRow(mode, expected.data(), source.data(), 256, static_cast<int32_t>(a),
                         nullptr, nullptr);
        for (BlitPath path : paths) {
          std::fill(destination.begin(), destination.end(), before);
          runKernel(*blitKernelsFor(path), mode, destination.data(), source.data(), 256, a);
          ASSERT_EQ(destination, expected)
              << pathName(path) << " mode " << static_cast<int>(mode) << " alpha " << a
              << " d " << dLow << " odd bias " << oddBias;
        }
      }
    }
  }
}

TEST(BlitKernels, AlphaAndAddMatchTheReferenceForEveryByteAndAlpha) {
  expectAlphaAndAddMatchTheReference(false);
}

TEST(BlitKernels, AlphaAndAddMatchTheReferenceForEveryHighOddByteAndAlpha) {
  expectAlphaAndAddMatchTheReference(true);
}

// Opaque runs take a short cut, decided for a vector or for four vectors
// at once: a single pixel of other alpha anywhere in a run, at every
// position and alignment, must send its vectors through the plain rule.
TEST(BlitKernels, AlphaOfAnOpaqueRunWithOneOtherPixelAnywhereMatchesTheReference) {
  std::mt19937 random(99);
  for (BlitPath path : availablePaths()) {
    for (size_t width : {7u, 16u, 31u, 64u, 100u})
      for (uint32_t other : {0u, 128u, 254u})
        for (size_t at = 0; at < width; ++at) {
          std::vector<uint32_t> source(width), destination(width), expected(width);
          for (size_t i = 0; i < width; ++i) {
            source[i] = 0xFF000000u | (random() & 0x00FFFFFFu);
            destination[i] = expected[i] = static_cast<uint32_t>(random());
          }
          source[at] = (source[at] & 0x00FFFFFFu) | (other << 24);
          const size_t offset = at % 4;  // destination starts off the source's alignment
          std::vector<uint32_t> shifted(width + offset);
          std::copy(destination.begin(), destination.end(), shifted.begin() + offset);
          referenceBlitRow(BlitMode::Alpha, expected.data(), source.data(),
                           static_cast<int32_t>(width), 255, nullptr, nullptr);
          blitKernelsFor(path)->alpha(shifted.data() + offset, source.data(), width, 255);
          ASSERT_TRUE(std::equal(expected.begin(), expected.end(), shifted.begin() + offset))
              << pathName(path) << " width " << width << " alpha " << other << " at " << at;
        }
  }
}

// AVX2 is offered exactly when the processor runs it, and blit takes the
// fastest path offered.
TEST(BlitKernels, PathChoiceFollowsTheProcessor) {
  EXPECT_TRUE(blitPathAvailable(BlitPath::Scalar));
#if defined(__x86_64__)
  EXPECT_TRUE(blitPathAvailable(BlitPath::Sse2));
  const bool avx2 = __builtin_cpu_supports("avx2") != 0;
  EXPECT_EQ(blitPathAvailable(BlitPath::Avx2), avx2);
  EXPECT_EQ(blitKernelsFor(BlitPath::Avx2) != nullptr, avx2);
  EXPECT_EQ(selectBlitPath(BlitPath::Avx2), avx2);
  // The check above may have left AVX2 selected; without this reset the next line would see that
  // forced choice, not the automatic one.
  resetBlitPath();
  EXPECT_EQ(activeBlitPath(), avx2 ? BlitPath::Avx2 : BlitPath::Sse2);
#endif
  ASSERT_TRUE(selectBlitPath(BlitPath::Scalar));
  EXPECT_EQ(&activeBlitKernels(), blitKernelsFor(BlitPath::Scalar));
  // A plain TEST has no ScreenTest::TearDown, so it must undo the scalar choice itself or later
  // tests would inherit it.
  resetBlitPath();
}

TEST(BlitKernels, CopyMovesEveryByteLengthAtEveryAlignment) {
  // The row starts at byte 16 + offset and ends by 16 + 31 + 300 = 347 of 364, so filler remains
  // on both sides for an overrun to damage.
  alignas(32) uint8_t source[300 + 64];
  alignas(32) uint8_t destination[300 + 64];
  alignas(32) uint8_t expected[300 + 64];
  for (size_t i = 0; i < sizeof source; ++i) source[i] = static_cast<uint8_t>(i * 13 + 5);
  for (BlitPath path : availablePaths()) {
    const BlitKernels& kernels = *blitKernelsFor(path);
    for (size_t bytes = 0; bytes <= 300; ++bytes)
      for (size_t offset = 0; offset < 32; ++offset) {
        std::memset(destination, 0xA5, sizeof destination);
        std::memset(expected, 0xA5, sizeof expected);
        const size_t sourceOffset = (offset * 5 + bytes) % 32;
        std::memcpy(expected + 16 + offset, source + sourceOffset, bytes);
        kernels.copy(destination + 16 + offset, source + sourceOffset, bytes);
        ASSERT_EQ(std::memcmp(destination, expected, sizeof destination), 0)
            << pathName(path) << " bytes " << bytes << " offset " << offset;
      }
  }
}

// The transfer written as plainly as possible: each corner clamped, every
// pixel of the part placed and kept only when it lands on the target.
void modelBlit(PixelBuffer& target, float x, float y, const PixelBuffer& source, int32_t sourceX,
               int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, BlitMode mode,
               int32_t alpha) {
  auto clamp = [](int64_t v, int64_t high) { return v < 0 ? 0 : (v > high ? high : v); };
  const int64_t left = clamp(sourceX, source.width - 1);
  // Clamping moves the corners but not the place on the target: columns -5 to 29 become 0 to 29,
  // and column 0 lands on placedX. A part wholly outside still gives an edge line: sourceX 50 in a
  // 45-wide source makes left and right both 44. With sourceX 5 and width 0, right is 4, below
  // left, and nothing is drawn. The sum is taken in 64 bits so it cannot overflow.
  const int64_t right = clamp(int64_t{sourceX} + sourceWidth - 1, source.width - 1);
  const int64_t top = clamp(sourceY, source.height - 1);
  const int64_t bottom = clamp(int64_t{sourceY} + sourceHeight - 1, source.height - 1);
  // std::round takes halves away from zero, so 2.5 goes to 3 and -2.5 to -3. blit has to agree,
  // and the quarter steps used by the test below hit such halves.
  const int64_t placedX = static_cast<int64_t>(std::round(x));
  const int64_t placedY = static_cast<int64_t>(std::round(y));
  for (int64_t row = 0; row <= bottom - top; ++row)
    for (int64_t column = 0; column <= right - left; ++column) {
      const int64_t tx = placedX + column;
      const int64_t ty = placedY + row;
      if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
      uint32_t& d = pixelAt(target, static_cast<int32_t>(tx), static_cast<int32_t>(ty));
      const uint32_t s = reinterpret_cast<const uint32_t*>(
          source.row(static_cast<int32_t>(top + row)))[left + column];
      d = referenceBlitPixel(mode, s, d, alpha);
    }
}

using BlitDifferentialTest = ScreenTest;

TEST_F(BlitDifferentialTest, WholeBlitsMatchThePlainModelAndLeaveTheRestAlone) {
  std::mt19937 random(777);
  auto between = [&](int32_t low, int32_t high) {
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
  };
  // The generator runs on from path to path, so each path meets its own 300 blits; they are
  // checked against the model, not against another path.
  for (BlitPath path : availablePaths()) {
    ASSERT_TRUE(selectBlitPath(path));
    for (int trial = 0; trial < 300; ++trial) {
      const BlitMode mode = kPlainModes[trial % 8];
      BufferPtr source = makeBuffer(between(1, 45), between(1, 12));
      BufferPtr target = makeBuffer(between(1, 45), between(1, 12));
      // Fills the padding too: a 5-pixel row has a 32-byte pitch, so 8 pixels are written. The
      // memcmp below can then tell when a blit runs past the width.
      for (BufferPtr* buffer : {&source, &target})
        for (int32_t i = 0; i < (*buffer)->pitch / 4 * (*buffer)->height; ++i)
          reinterpret_cast<uint32_t*>((*buffer)->rows())[i] = randomPixel(random);
      BufferPtr expected = makeBuffer(target->width, target->height);
      std::memcpy(expected->rows(), target->rows(), target->pitch * target->height);

      const float x = between(-50, 50) + (random() % 4) * 0.25f;
      const float y = between(-15, 15) + (random() % 4) * 0.25f;
      // These ranges reach outside the largest source, 45 x 12, and include sizes of 0 and below,
      // which brings up the clamping cases of modelBlit.
      const int32_t sourceX = between(-10, 50), sourceY = between(-5, 15);
      const int32_t width = between(-2, 60), height = between(-2, 16);
      const int32_t alpha = between(0, 255);
      modelBlit(*expected, x, y, *source, sourceX, sourceY, width, height, mode, alpha);
      blit(target.get(), x, y, source.get(), sourceX, sourceY, width, height, mode, alpha, nullptr,
           nullptr);
      ASSERT_EQ(std::memcmp(expected->rows(), target->rows(), target->pitch * target->height), 0)
          << pathName(path) << " trial " << trial << " mode " << static_cast<int>(mode);
    }
  }
}

}  // namespace
}  // namespace brindle::test
