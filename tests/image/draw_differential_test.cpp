// drawImage in every drawing mode against a plain per-pixel reference: the
// block-transfer rules and the engine blenders applied one pixel at a time,
// on random images with random alphas, at many widths, parts and offsets,
// onto buffers and onto the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/blend/blend.h"
#include "engine/image/draw.h"
#include "screen_fixture.h"

namespace brindle {
namespace {

// Widths that reach every tail length of 4-, 8- and 16-pixel loops.
constexpr int32_t kWidths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47, 64, 65};
constexpr uint32_t kEdgeAlphas[] = {0, 1, 25, 26, 127, 128, 254, 255};

// Division in C++ truncates towards zero, whereas this rounds down: -1 gives -(256 / 256) = -1,
// not 0, and -256 gives -(511 / 256) = -1. A negative result comes back as a wrapped unsigned
// value, which still adds correctly modulo 2^32.
uint32_t floorDiv256(int32_t value) {
  return static_cast<uint32_t>(value >= 0 ? value / 256 : -((-value + 255) / 256));
}

uint32_t byteOf(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// The top byte is ignored, so a mask-coloured pixel counts as mask whatever its alpha.
bool isMask(uint32_t pixel) { return (pixel & 0x00FFFFFF) == kMaskColour; }

// Moves all four bytes, alpha included, from destination towards source by alpha / 256. Alpha 255
// therefore stops short: source 255 over 0 gives 65025 / 256 = 254. Rounding down matters when the
// source is darker: source 0 over 1 at alpha 128 gives 1 - 1 = 0, where truncation would leave 1.
uint32_t referenceAlpha(uint32_t s, uint32_t d) {
  const int32_t a = static_cast<int32_t>(s >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t sc = static_cast<int32_t>(byteOf(s, shift));
    const int32_t dc = static_cast<int32_t>(byteOf(d, shift));
    out |= ((static_cast<uint32_t>(dc) + floorDiv256((sc - dc) * a)) & 0xFF) << shift;
  }
  return out;
}

// The source byte is scaled down before the sum is capped, byte by byte, so no carry reaches the
// next channel: 100 becomes 99, and added to 200 it gives 299, stored as 255.
uint32_t referenceAdd(uint32_t s, uint32_t d) {
  if (isMask(s)) return d;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min<uint32_t>(255, byteOf(d, shift) + byteOf(s, shift) * 255 / 256) << shift;
  return out;
}

// The caller's blender of the tests: mixes its inputs with a salt read through
// the parameter, so a wrong parameter or pixel shows.
uint32_t saltedBlender(uint32_t source, uint32_t destination, void* parameter) {
  const uint32_t salt = *static_cast<const uint32_t*>(parameter);
  return (source * 3u) ^ (destination >> 1) ^ salt;
}

// The transparent mode clears the top byte of the pixels it copies but leaves a skipped
// destination whole, so the two cases differ in alpha as well as colour.
uint32_t referencePixel(int32_t mode, uint32_t s, uint32_t d, void* customParameter) {
  int32_t fourBytes = 4;
  switch (mode) {
    case kDrawCopy: return s;
    case kDrawInvert: return ~s;
    case kDrawTransparent: return isMask(s) ? d : (s & 0x00FFFFFF);
    case kDrawAnd: return d & s;
    case kDrawOr: return d | s;
    case kDrawXor: return d ^ s;
    case kDrawAlpha: return referenceAlpha(s, d);
    case kDrawAdd: return referenceAdd(s, d);
    case kDrawCustom: return saltedBlender(s, d, customParameter);
    // These modes take their blender from the engine's own table, so here the comparison covers
    // which pixels are combined and where they land, not the blender's arithmetic. The parameter
    // points to a local 4 that lives just for the call.
    default: return blenderForMode(mode)(s, d, &fourBytes);
  }
}

// A target as plain words, row by row.
struct Surface {
  uint32_t* pixels;
  int32_t width, height;
  int32_t stride;  // in words
};

// Both stay -1 when clipping leaves nothing to write, which the screen test uses to skip its
// presentation checks.
struct Rows {
  int32_t first = -1, last = -1;
};

// The reference transfer: clamp the part into the source corner by corner,
// clip it to the target, combine pixel by pixel. Yields the rows written.
Rows referenceDraw(Surface target, int32_t x, int32_t y, const PixelBuffer* source,
                   int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                   int32_t mode, void* customParameter) {
  // A size below 1 means the full source size, not what is left after the offset: offset 10 in a
  // source 100 wide asks for columns 10 to 109, and the clamp below cuts that to 99.
  if (sourceWidth < 1) sourceWidth = source->width;
  if (sourceHeight < 1) sourceHeight = source->height;
  // The corners are clamped separately, so a part wholly outside collapses onto an edge instead of
  // vanishing: column 6 of a source 5 wide gives left = right = 4. A negative start shortens the
  // part without shifting its landing place: -2 with width 4 leaves columns 0 and 1, drawn from x.
  auto clamp = [](int64_t v, int32_t limit) {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, 0), limit - 1));
  };
  const int32_t left = clamp(sourceX, source->width);
  const int32_t right = clamp(int64_t{sourceX} + sourceWidth - 1, source->width);
  const int32_t top = clamp(sourceY, source->height);
  const int32_t bottom = clamp(int64_t{sourceY} + sourceHeight - 1, source->height);
  Rows rows;
  for (int32_t row = 0; row <= bottom - top; ++row) {
    const int32_t ty = y + row;
    if (ty < 0 || ty >= target.height) continue;
    bool wrote = false;
    for (int32_t column = 0; column <= right - left; ++column) {
      const int32_t tx = x + column;
      if (tx < 0 || tx >= target.width) continue;
      uint32_t& d = target.pixels[static_cast<size_t>(ty) * target.stride + tx];
      d = referencePixel(mode, pixelAt(source, left + column, top + row), d, customParameter);
      // A row counts as written once one of its pixels lies on the target, even if the mode left
      // the value unchanged.
      wrote = true;
    }
    if (wrote) {
      if (rows.first < 0) rows.first = ty;
      rows.last = ty;
    }
  }
  return rows;
}

// Kinds 0 to 3 take an edge alpha, so half the pixels on average do; kind 7, about one in eight,
// takes the mask colour with a free alpha.
uint32_t randomPixel(std::mt19937& random) {
  const uint32_t colour = random() & 0x00FFFFFF;
  const uint32_t kind = random() % 8;
  const uint32_t alpha = kind < 4 ? kEdgeAlphas[random() % 8] : random() & 0xFF;
  // Now and then the mask colour, which the transparent and add modes skip.
  return (kind == 7 ? kMaskColour : colour) | (alpha << 24);
}

void fillRandom(PixelBuffer* buffer, std::mt19937& random) {
  for (int32_t y = 0; y < buffer->height; ++y)
    for (int32_t x = 0; x < buffer->width; ++x) setPixelAt(buffer, x, y, randomPixel(random));
}

struct Part {
  int32_t sourceX, sourceY, sourceWidth, sourceHeight;
};

// About a quarter of the parts are all zeros and so mean the whole image; the rest may start
// before the source or end past it. Braced initialisers are evaluated left to right, so the four
// draws keep their order.
Part randomPart(std::mt19937& random, int32_t width, int32_t height) {
  if (random() % 4 == 0) return {0, 0, 0, 0};
  auto pick = [&random](int32_t low, int32_t high) {
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
  };
  return {pick(-3, width + 1), pick(-2, height + 1), pick(-1, width + 3), pick(-1, height + 2)};
}

class DrawDifferentialTest : public ScreenTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DrawDifferentialTest, OntoBuffersMatchesTheReference) {
  const int32_t mode = GetParam();
  // Seeding from the mode gives a mode the same images when it is run alone, so a failure can be
  // repeated with a test filter.
  std::mt19937 random(1234 + mode);
  uint32_t salt = 0x9E3779B9u;
  for (int32_t width : kWidths) {
    for (int32_t round = 0; round < 6; ++round) {
      const int32_t height = 1 + static_cast<int32_t>(random() % 4);
      Image image(width, height, 0, 32);
      fillRandom(getBuffer(image), random);
      Image target(1 + static_cast<int32_t>(random() % 80), 1 + static_cast<int32_t>(random() % 6),
                   0, 32);
      fillRandom(getBuffer(target), random);
      // Runs from -width to target.width + 1, so the image can lie wholly off either side, just
      // touch an edge or overlap it. The y range works the same way.
      const int32_t x = -width + static_cast<int32_t>(random() % (width + target.width + 2));
      const int32_t y = -height + static_cast<int32_t>(random() % (height + target.height + 2));
      const Part part = randomPart(random, width, height);

      // The reference works on a copy of the whole block, padding included,
      // so a write outside the clipped part shows too.
      std::vector<uint8_t> expected = blockBytes(getBuffer(target));
      // The copied bytes are used as a buffer in their own right. This depends on rows() finding
      // the pixels relative to the block it is called on; a stored pointer would lead back to the
      // real target.
      auto* expectedBuffer = reinterpret_cast<PixelBuffer*>(expected.data());
      referenceDraw({reinterpret_cast<uint32_t*>(expectedBuffer->rows()), target.width,
                     target.height, target.pitch / 4},
                    x, y, getBuffer(image), part.sourceX, part.sourceY, part.sourceWidth,
                    part.sourceHeight, mode, &salt);
      drawImageOnto(image, target, x, y, part.sourceX, part.sourceY, part.sourceWidth,
                    part.sourceHeight, mode, saltedBlender, &salt);
      ASSERT_EQ(blockBytes(getBuffer(target)), expected)
          << "width " << width << " target " << target.width << "x" << target.height << " at "
          << x << "," << y << " part " << part.sourceX << "," << part.sourceY << ","
          << part.sourceWidth << "," << part.sourceHeight;
    }
  }
}

TEST_P(DrawDifferentialTest, OntoTheScreenMatchesTheReferenceAndPresentsTheRows) {
  const int32_t mode = GetParam();
  std::mt19937 random(4321 + mode);
  uint32_t salt = 0x7F4A7C15u;
  for (uint32_t& pixel : backend_.pixels) pixel = randomPixel(random);
  for (int32_t width : {1, 7, 16, 33, 65, 130}) {
    for (int32_t round = 0; round < 3; ++round) {
      const int32_t height = 1 + static_cast<int32_t>(random() % 5);
      Image image(width, height, 0, 32);
      fillRandom(getBuffer(image), random);
      // Round 0 straddles the top-left corner, round 1 the bottom-right, then inside.
      const int32_t x = round == 0 ? -width / 2 : round == 1 ? 640 - width / 2 : 100 + width;
      const int32_t y = round == 0 ? -1 : round == 1 ? 480 - height / 2 - 1 : 200 + height;
      const Part part = randomPart(random, width, height);

      // Taken before the draw, because the reference needs the old screen contents as its
      // destination.
      std::vector<uint32_t> expected = backend_.pixels;
      const Rows rows = referenceDraw({expected.data(), 640, 480, 640}, x, y, getBuffer(image),
                                      part.sourceX, part.sourceY, part.sourceWidth,
                                      part.sourceHeight, mode, &salt);
      // Dropping earlier presentations makes the count below belong to this draw alone.
      backend_.presentations.clear();
      Image screen;
      drawImageOnto(image, screen, x, y, part.sourceX, part.sourceY, part.sourceWidth,
                    part.sourceHeight, mode, saltedBlender, &salt);
      ASSERT_TRUE(backend_.pixels == expected) << "width " << width << " at " << x << "," << y;
      EXPECT_FALSE(backend_.screenLocked());
      if (rows.first >= 0) {
        // One draw must present once, covering exactly the first to last row the reference wrote.
        // With everything clipped away, the number of presentations is left open.
        ASSERT_EQ(backend_.presentations.size(), 1u);
        EXPECT_EQ(backend_.presentations[0].firstRow, rows.first);
        EXPECT_EQ(backend_.presentations[0].lastRow, rows.last);
      }
    }
  }
}

// The range excludes its end, giving modes 0 to 38. A new mode needs this limit raised, and the
// name suffix must stay unique and alphanumeric for the test framework.
INSTANTIATE_TEST_SUITE_P(EveryMode, DrawDifferentialTest, ::testing::Range(0, 39),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return "Mode" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace brindle
