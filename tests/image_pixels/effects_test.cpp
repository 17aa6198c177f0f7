// Image effects: the listed values, the untouched alpha, and every channel
// value against the per-pixel formulas.
#include "engine/image/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/colour/colour.h"
#include "engine/image/pixel_access.h"
#include "screen_fixture.h"

namespace brindle {
namespace {

// Checks image effects, which change a picture's pixels in place. Small tests push single pixels
// through an effect and compare them with values worked out by hand, and a broad test compares
// whole pictures with a plain formula written out here. Others check what must stay untouched:
// alpha, row padding, opacity, saved alpha, and images an effect cannot handle. A custom effect is
// observed through a global record that its callback fills, so tests using that record reset it
// first.
class Effects : public ScreenTest {
 protected:
  // One opaque pixel (r, g, b) run through an effect.
  static uint32_t applyTo(uint32_t r, uint32_t g, uint32_t b, ImageEffect effect,
                          RgbColor* colour) {
    // A 1 by 1 image filled with the colour is the whole picture, so the word read back is the
    // effect's result for that pixel.
    Image image(1, 1, 0xFF000000u | r << 16 | g << 8 | b, 32);
    applyEffect(image, effect, colour, nullptr);
    return wordAt(image, 0, 0);
  }
};

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

TEST_F(Effects, GreyWeighsTheChannels) {
  // The weights are 0.299, 0.587 and 0.114, rounded to the nearest whole number. For (100, 150,
  // 200) that is 29.9 + 88.05 + 22.8 = 140.75, so 141.
  const struct {
    uint32_t r, g, b, grey;
  } cases[] = {{255, 255, 255, 255}, {255, 0, 0, 76},      {0, 255, 0, 150},
               {0, 0, 255, 29},      {100, 150, 200, 141}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(applyTo(c.r, c.g, c.b, kEffectGrey, nullptr), rgb(c.grey, c.grey, c.grey))
        << c.r << "," << c.g << "," << c.b;
  }
}

TEST_F(Effects, BrightnessIsLimitedToAHundred) {
  // The r component is the strength for all three channels, and g and b are ignored, as the 99s
  // show. It is limited to -100..100 first: 150 acts as 100, so 10, 100 and 200 become 110, 200
  // and 255.
  RgbColor up(150, 0, 0), down(-300, 0, 0), some(7, 99, 99);
  EXPECT_EQ(applyTo(10, 100, 200, kEffectBrightness, &up), rgb(110, 200, 255));
  EXPECT_EQ(applyTo(10, 100, 200, kEffectBrightness, &down), rgb(0, 0, 100));
  EXPECT_EQ(applyTo(10, 100, 200, kEffectBrightness, &some), rgb(17, 107, 207));
}

// Each channel's distance from 127.5 is multiplied by ((k + 100) / 100) squared. At -100 the
// factor is 0, so everything becomes 127.5 and rounds to 128. At 50 it is 2.25, so 100 becomes
// 127.5 - 61.875 = 65.625, or 66.
TEST_F(Effects, ContrastValues) {
  RgbColor none(-100, 0, 0), flat(0, 0, 0), strong(50, 0, 0), beyond(-500, 0, 0);
  EXPECT_EQ(applyTo(0, 100, 255, kEffectContrast, &none), rgb(128, 128, 128));
  EXPECT_EQ(applyTo(0, 100, 255, kEffectContrast, &beyond), rgb(128, 128, 128));
  EXPECT_EQ(applyTo(100, 127, 128, kEffectContrast, &strong), rgb(66, 126, 129));
  EXPECT_EQ(applyTo(200, 0, 30, kEffectContrast, &strong), rgb(255, 0, 0));

  // k = 0 leaves every channel value as it was.
  Image image(256, 1, 0u, 32);
  // One pixel for each of the 256 channel values, at half alpha, so that a single wrong entry
  // would show.
  for (uint32_t x = 0; x < 256; ++x) putWord(image, x, 0, 0x80000000u | x << 16 | x << 8 | x);
  const auto before = bytesOf(image);
  applyEffect(image, kEffectContrast, &flat, nullptr);
  EXPECT_EQ(bytesOf(image), before);
}

TEST_F(Effects, KeepOneChannelAndShift) {
  EXPECT_EQ(applyTo(18, 52, 86, kEffectKeepRed, nullptr), rgb(18, 0, 0));
  EXPECT_EQ(applyTo(18, 52, 86, kEffectKeepGreen, nullptr), rgb(0, 52, 0));
  EXPECT_EQ(applyTo(18, 52, 86, kEffectKeepBlue, nullptr), rgb(0, 0, 86));
  // Unlike brightness, the shift takes a separate amount for each channel and does not limit it to
  // 100: 128 - 128 is 0 and 128 + 69 is 197.
  RgbColor shift(-128, -128, 69);
  EXPECT_EQ(applyTo(128, 128, 128, kEffectColourShift, &shift), rgb(0, 0, 197));
  // The sums leave the range of 32 bits, and the result must still stop at 255 or 0 instead of
  // wrapping round.
  RgbColor extreme(INT32_MAX, INT32_MIN, 0);
  EXPECT_EQ(applyTo(1, 254, 9, kEffectColourShift, &extreme), rgb(255, 0, 9));
  EXPECT_EQ(applyTo(1, 254, 9, kEffectInvert, nullptr), rgb(254, 1, 246));
}

// The plain per-pixel formulas, for comparison with the engine's tables.
uint8_t clampChannel(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Computes one pixel directly from the definition of the effect. Alpha is carried over unchanged,
// and a number outside the listed effects returns the pixel as it was.
uint32_t referencePixel(uint32_t pixel, ImageEffect effect, const RgbColor& colour) {
  int r = (pixel >> 16) & 255, g = (pixel >> 8) & 255, b = pixel & 255;
  // Only brightness and contrast use this limited strength. The colour shift below reads the raw
  // components.
  const int k = std::clamp(colour.r, -100, 100);
  auto contrast = [k](int ch) {
    const double f = std::pow((k + 100) / 100.0, 2.0);
    const double v = ((ch / 255.0 - 0.5) * f) * 255 + 127.5;
    // The range is tested before rounding, and nearbyint in its default mode takes a tie to the
    // even number, so 127.5 gives 128.
    return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(std::nearbyint(v));
  };
  switch (effect) {
    case kEffectInvert:
      r = 255 - r;
      g = 255 - g;
      b = 255 - b;
      break;
    case kEffectGrey:
      r = g = b = static_cast<int>(std::nearbyint(0.299 * r + 0.587 * g + 0.114 * b));
      break;
    case kEffectBrightness:
      r = clampChannel(r + k);
      g = clampChannel(g + k);
      b = clampChannel(b + k);
      break;
    case kEffectContrast:
      r = contrast(r);
      g = contrast(g);
      b = contrast(b);
      break;
    case kEffectKeepRed:
      g = b = 0;
      break;
    case kEffectKeepGreen:
      r = b = 0;
      break;
    case kEffectKeepBlue:
      r = g = 0;
      break;
    case kEffectColourShift:
      // The sum is made in double because a channel plus a very large shift could overflow an int.
      r = clampChannel(double(r) + colour.r);
      g = clampChannel(double(g) + colour.g);
      b = clampChannel(double(b) + colour.b);
      break;
  }
  return (pixel & 0xFF000000u) | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

TEST_F(Effects, EveryEffectMatchesTheFormulaOnEveryChannelValue) {
  // 256 x 64: each row holds every value in red, green and blue (in three
  // different orders), then random pixels; alpha varies too.
  constexpr int32_t kWidth = 256, kHeight = 64;
  Image source(kWidth, kHeight, 0u, 32);
  // The fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 random(99);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      // In the first three rows red is x, blue is 255 - x and green is x moved on by 85 per row,
      // so the channels differ within a pixel. The factor 167 is odd, so alpha also takes each of
      // its 256 values once in a row.
      const uint32_t value =
          y < 3 ? (x * 167 + y * 85) % 256 << 24 | x << 16 | ((x + 85 * y) & 255) << 8 | (255 - x)
                : static_cast<uint32_t>(random());
      putWord(source, x, y, value);
    }
  }
  // Includes both limits, values just inside and beyond them, and 0, where contrast, brightness
  // and shift must change nothing.
  const int32_t strengths[] = {-150, -100, -37, -1, 0, 1, 50, 99, 100, 250};
  // Effect numbers are consecutive, so counting from invert to colour shift visits each built-in
  // effect.
  for (ImageEffect effect = kEffectInvert; effect <= kEffectColourShift; ++effect) {
    for (int32_t k : strengths) {
      // The three components differ, so a shift that mixed up channels would be caught: for 250
      // they are 250, -125 and 500.
      RgbColor colour(k, -k / 2, k * 2);
      // Effects work in place, so each round needs a fresh copy, and the expected value is
      // computed from the untouched source.
      Image image(source, 0, 0, 0, 0);
      applyEffect(image, effect, &colour, nullptr);
      for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
          const uint32_t expected = referencePixel(wordAt(source, x, y), effect, colour);
          ASSERT_EQ(wordAt(image, x, y), expected)
              << "effect " << effect << " k " << k << " at " << x << "," << y;
        }
      }
    }
  }
}

// Rows are found through the pitch: on a picture whose pitch is more than
// its width in bytes, every pixel of every row changes and the padding does not.
TEST_F(Effects, EveryRowIsReachedThroughThePitch) {
  constexpr int32_t kWidth = 5, kHeight = 3;  // pitch 32, not 20
  Image image(kWidth, kHeight, 0u, 32);
  // Without padding the test would prove nothing, so it stops if the pitch equals the row's 20
  // bytes.
  ASSERT_NE(image.pitch, kWidth * 4);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      putWord(image, x, y, 0x80000000u | static_cast<uint32_t>(x * 40 + y) << 8);
  const auto before = bytesOf(image);
  applyEffect(image, kEffectInvert, nullptr, nullptr);
  const auto after = bytesOf(image);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t green = static_cast<uint32_t>(x * 40 + y);
      // Red and blue start at 0 and invert to 255. The mask turns the helper's alpha of 255 back
      // into the 0x80 the picture was given.
      EXPECT_EQ(wordAt(image, x, y), rgb(255, 255 - green, 255) & 0x80FFFFFFu) << x << "," << y;
    }
    for (int32_t byte = kWidth * 4; byte < image.pitch; ++byte) {
      // The copied bytes begin with the buffer's header, so it is skipped first. Padding fills
      // bytes 20 to 31 of a row, which puts the first padding byte of row 1 at 32 + 20 = 52 after
      // the header.
      const size_t at = sizeof(PixelBuffer) + static_cast<size_t>(y) * image.pitch + byte;
      EXPECT_EQ(after[at], before[at]) << "row " << y << " byte " << byte;
    }
  }
}

TEST_F(Effects, BuiltInEffectsLeaveAlphaOpacityAndSavedAlphaAlone) {
  RgbColor colour(40, -20, 300);
  for (ImageEffect effect = kEffectInvert; effect <= kEffectColourShift; ++effect) {
    Image image(3, 2, 0x5A336699u, 32);
    putWord(image, 2, 1, 0x01FFFFFFu);
    // The alphas are saved after the last pixel is changed, so the saved block holds 0x01 for that
    // pixel.
    saveAlpha(image);
    image.opacity = 77;
    uint8_t* saved = image.savedAlpha;
    applyEffect(image, effect, &colour, nullptr);
    EXPECT_EQ(wordAt(image, 0, 0) >> 24, 0x5Au) << effect;
    EXPECT_EQ(wordAt(image, 2, 1) >> 24, 0x01u) << effect;
    EXPECT_EQ(image.opacity, 77) << effect;
    EXPECT_EQ(image.savedAlpha, saved) << effect;
    // Saved alpha has one byte per pixel without padding, so pixel (2, 1) of a 3-wide image is at
    // 1 * 3 + 2 = 5.
    EXPECT_EQ(saved[5], 0x01) << effect;
  }
}

struct CustomCall {
  int calls = 0;
  uint8_t* pixels = nullptr;
  int32_t width = 0, height = 0, bytesPerPixel = 0, pitch = 0;
  RgbColor* colour = nullptr;
};
// The callback is a plain function with no argument for user data, so what it sees has to be
// stored globally.
CustomCall customCall;

void recordCall(uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel,
                int32_t pitch, RgbColor* colour) {
  ++customCall.calls;
  // The whole record is replaced, so the new count is passed along to survive the assignment.
  customCall = {customCall.calls, pixels, width, height, bytesPerPixel, pitch, colour};
  pixels[pitch + 3] = 0x11;  // alpha of pixel (0, 1): a custom effect may touch anything
}

TEST_F(Effects, CustomEffectIsCalledOnceWithTheBufferLayout) {
  customCall = {};
  Image image(5, 3, 0xFF000000u, 32);
  RgbColor colour(1, 2, 3);
  applyEffect(image, kEffectCustom, &colour, recordCall);
  EXPECT_EQ(customCall.calls, 1);
  // The callback gets a pointer to the first pixel, which lies 32 bytes past the start of the
  // buffer, after its header.
  EXPECT_EQ(customCall.pixels, reinterpret_cast<uint8_t*>(image.buffer) + 32);
  EXPECT_EQ(customCall.width, 5);
  EXPECT_EQ(customCall.height, 3);
  EXPECT_EQ(customCall.bytesPerPixel, 4);
  EXPECT_EQ(customCall.pitch, image.pitch);
  EXPECT_EQ(customCall.colour, &colour);
  // The callback's write shows up in the image, so it was handed the live pixels and not a copy.
  EXPECT_EQ(wordAt(image, 0, 1), 0x11000000u);

  applyEffect(image, kEffectCustom, nullptr, nullptr);  // no function: nothing
  EXPECT_EQ(customCall.calls, 1);
}

TEST_F(Effects, NothingHappensWithoutAFourByteBufferAColourOrAKnownNumber) {
  RgbColor colour(50, 50, 50);
  Image image(4, 4, 0xFF808080u, 32);
  const auto before = bytesOf(image);
  // The known effects lie between 0 and 10, so these are the numbers just outside them and the
  // largest one.
  for (ImageEffect effect : {0u, 10u, 0xFFFFFFFFu}) applyEffect(image, effect, &colour, nullptr);
  // These three read their strength from the colour, so a null colour makes them do nothing. The
  // other built-in effects work without one.
  for (ImageEffect effect : {kEffectBrightness, kEffectContrast, kEffectColourShift}) {
    applyEffect(image, effect, nullptr, nullptr);
  }
  EXPECT_EQ(bytesOf(image), before);

  // With 2 bytes per pixel even the custom effect is not called, so a callback can count on 4-byte
  // pixels.
  Image twoBytes(4, 4, 0x808080u, 16);
  const auto twoBefore = bytesOf(twoBytes);
  customCall = {};
  for (ImageEffect effect = kEffectInvert; effect <= kEffectCustom; ++effect) {
    applyEffect(twoBytes, effect, &colour, recordCall);
  }
  EXPECT_EQ(bytesOf(twoBytes), twoBefore);
  EXPECT_EQ(customCall.calls, 0);

  // An image without a buffer is left alone too, and the callback never sees a null pixel pointer.
  Image empty;
  for (ImageEffect effect = kEffectInvert; effect <= kEffectCustom; ++effect) {
    applyEffect(empty, effect, &colour, recordCall);
  }
  EXPECT_EQ(customCall.calls, 0);
}

}  // namespace
}  // namespace brindle
