// RGB <-> HSL conversions and pixels.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/colour/colour.h"

namespace brindle {
namespace {

struct Triple {
  int32_t a, b, c;
};

TEST(RgbToHsl, KnownColours) {
  const struct {
    Triple rgb, hsl;
  } cases[] = {
      {{255, 0, 0}, {0, 100, 50}},
      {{0, 255, 0}, {120, 100, 50}},
      {{0, 0, 255}, {240, 100, 50}},
      {{255, 128, 0}, {30, 100, 50}},
      {{128, 128, 128}, {0, 0, 50}},
      {{10, 20, 30}, {210, 50, 8}},
      {{0, 0, 0}, {0, 0, 0}},
      {{255, 255, 255}, {0, 0, 100}},
      {{255, 0, 255}, {300, 100, 50}},
      {{255, 255, 0}, {60, 100, 50}},   // red wins the tie
      {{0, 255, 255}, {180, 100, 50}},  // green wins the tie
      // Lightness 49.8 rounds to 50, so saturation divides by 2 - max - min
      // (99), not by min + max as the unrounded lightness would (100).
      {{0, 0, 254}, {240, 99, 50}},
  };
  for (const auto& c : cases) {
    HslColor hsl(0, 0, 0);
    hsl.setRgbValues(c.rgb.a, c.rgb.b, c.rgb.c);
    EXPECT_EQ(hsl.h, c.hsl.a) << c.rgb.a << "," << c.rgb.b << "," << c.rgb.c;
    EXPECT_EQ(hsl.s, c.hsl.b) << c.rgb.a << "," << c.rgb.b << "," << c.rgb.c;
    EXPECT_EQ(hsl.l, c.hsl.c) << c.rgb.a << "," << c.rgb.b << "," << c.rgb.c;
  }
}

TEST(HslToRgb, KnownColours) {
  const struct {
    Triple hsl, rgb;
  } cases[] = {
      {{0, 0, 50}, {128, 128, 128}},                                 // 127.5 rounds to the even 128
      {{0, 100, 25}, {128, 0, 0}},    {{210, 50, 8}, {10, 20, 31}},  // the round trip from (10, 20,
                                                                     // 30) moves blue
      {{0, 100, 50}, {255, 0, 0}},    {{120, 100, 50}, {0, 255, 0}},  {{240, 100, 50}, {0, 0, 255}},
      {{30, 100, 50}, {255, 128, 0}}, {{0, 0, 100}, {255, 255, 255}}, {{0, 0, 0}, {0, 0, 0}},
      {{360, 100, 50}, {255, 0, 0}},
  };
  for (const auto& c : cases) {
    RgbColor rgb(0, 0, 0);
    rgb.setHslValues(c.hsl.a, c.hsl.b, c.hsl.c);
    EXPECT_EQ(rgb.r, c.rgb.a) << c.hsl.a << "," << c.hsl.b << "," << c.hsl.c;
    EXPECT_EQ(rgb.g, c.rgb.b) << c.hsl.a << "," << c.hsl.b << "," << c.hsl.c;
    EXPECT_EQ(rgb.b, c.rgb.c) << c.hsl.a << "," << c.hsl.b << "," << c.hsl.c;
  }
}

// Colours whose result depends on which steps are held in single precision:
// every step in double gives another value for each, every step in single for
// most of them.
TEST(Conversions, SinglePrecisionStepsShowInTheResult) {
  const Triple rgbToHsl[][2] = {
      {{0, 7, 120}, {237, 100, 24}},
      {{0, 21, 120}, {229, 100, 24}},
      {{0, 105, 120}, {187, 100, 24}},
      {{0, 1, 24}, {237, 100, 5}},
  };
  for (const auto& c : rgbToHsl) {
    HslColor hsl(0, 0, 0);
    hsl.setRgbValues(c[0].a, c[0].b, c[0].c);
    EXPECT_EQ(hsl.h, c[1].a) << c[0].a << "," << c[0].b << "," << c[0].c;
    EXPECT_EQ(hsl.s, c[1].b) << c[0].a << "," << c[0].b << "," << c[0].c;
    EXPECT_EQ(hsl.l, c[1].c) << c[0].a << "," << c[0].b << "," << c[0].c;
  }
  const Triple hslToRgb[][2] = {
      {{0, 100, 15}, {77, 0, 0}},  // q = 2 x 0.15f; 76.5000031 rounds up
      {{0, 75, 60}, {229, 77, 77}},
      {{15, 40, 75}, {217, 178, 166}},
      {{0, 20, 25}, {77, 51, 51}},
  };
  for (const auto& c : hslToRgb) {
    RgbColor rgb(0, 0, 0);
    rgb.setHslValues(c[0].a, c[0].b, c[0].c);
    EXPECT_EQ(rgb.r, c[1].a) << c[0].a << "," << c[0].b << "," << c[0].c;
    EXPECT_EQ(rgb.g, c[1].b) << c[0].a << "," << c[0].b << "," << c[0].c;
    EXPECT_EQ(rgb.b, c[1].c) << c[0].a << "," << c[0].b << "," << c[0].c;
  }
}

// The whole cube in optimised builds; under the sanitisers or without
// optimisation, where the whole cube takes seconds, a dense lattice that
// keeps both ends of every channel.
#if defined(__SANITIZE_ADDRESS__)
#define BRINDLE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINDLE_SANITIZED 1
#endif
#endif

TEST(RgbCube, EveryColourConvertsInsideTheRangesAndBack) {
#if defined(NDEBUG) && !defined(BRINDLE_SANITIZED)
  constexpr int kStride = 1;
#else
  constexpr int kStride = 3;  // 0, 3, ..., 255
#endif
  HslColor hsl(0, 0, 0);
  RgbColor back(0, 0, 0);
  int64_t checked = 0;
  for (int r = 0; r < 256; r += kStride) {
    for (int g = 0; g < 256; g += kStride) {
      for (int b = 0; b < 256; b += kStride) {
        hsl.setRgbValues(r, g, b);
        back.setHslValues(hsl.h, hsl.s, hsl.l);
        const bool inRange = hsl.h >= 0 && hsl.h <= 360 && hsl.s >= 0 && hsl.s <= 100 &&
                             hsl.l >= 0 && hsl.l <= 100 && back.r >= 0 && back.r <= 255 &&
                             back.g >= 0 && back.g <= 255 && back.b >= 0 && back.b <= 255;
        if (!inRange) {
          ADD_FAILURE() << r << "," << g << "," << b << " -> " << hsl.h << "," << hsl.s << ","
                        << hsl.l << " -> " << back.r << "," << back.g << "," << back.b;
          return;
        }
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, (255 / kStride + 1) * (255 / kStride + 1) * (255 / kStride + 1));
}

TEST(ColourPixels, NegativeComponentsAreShiftedAsTheirWords) {
  RgbColor colour(-128, -128, 69);
  EXPECT_EQ(colour.r, -128);
  EXPECT_EQ(colour.toPixel(), 0xFFFF8045u);
  EXPECT_EQ(RgbColor(1, 2, 3).toPixel(), 0xFF010203u);
  EXPECT_EQ(RgbColor(256, 0, 0).toPixel(), 0xFF000000u | 0x01000000u);
}

TEST(ColourPixels, SetFromPixelDropsTheAlpha) {
  RgbColor colour(0, 0, 0);
  colour.setFromPixel(0x80102030u);
  EXPECT_EQ(colour.r, 0x10);
  EXPECT_EQ(colour.g, 0x20);
  EXPECT_EQ(colour.b, 0x30);
  EXPECT_EQ(colour.toPixel(), 0xFF102030u);

  HslColor hsl(1, 2, 3);
  hsl.setFromPixel(0x00FF0000u);
  EXPECT_EQ(hsl.h, 0);
  EXPECT_EQ(hsl.s, 100);
  EXPECT_EQ(hsl.l, 50);
  EXPECT_EQ(hsl.toPixel(), 0xFFFF0000u);
}

}  // namespace
}  // namespace brindle
