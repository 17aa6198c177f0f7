// Reading back what a shape call drew: its coverage, as the alpha of white
// drawn in copy mode onto a clear image (coverage 0 is never drawn, so those
// pixels stay 0), and comparing it with an oracle.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "engine/shapes/shapes.h"
#include "tests/image/screen_fixture.h"
#include "tests/shapes/shape_oracle.h"

namespace brindle {

using ShapeCall = std::function<void(Image& target, uint32_t colour, int32_t mode)>;

struct DrawnCoverage {
  int32_t width, height;
  std::vector<uint8_t> alpha;
  uint8_t at(int32_t x, int32_t y) const { return alpha[static_cast<size_t>(y) * width + x]; }
};

inline DrawnCoverage drawnCoverage(const ShapeCall& call, int32_t width, int32_t height) {
  Image target;
  createImage(target, width, height, 0, 32);
  call(target, 0xFFFFFFFF, kDrawCopy);
  DrawnCoverage out{width, height, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t pixel = pixelAt(target.buffer, x, y);
      // Untouched stays 0; drawn pixels are white with the coverage as alpha.
      EXPECT_TRUE(pixel == 0 || (pixel & 0xFFFFFF) == 0xFFFFFF) << x << "," << y;
      out.alpha.push_back(static_cast<uint8_t>(pixel >> 24));
    }
  return out;
}

// Every pixel of the image within `tolerance` of round(255 x the oracle's
// area); reports the first few that are not.
inline void expectCoverage(const DrawnCoverage& drawn, const OracleCoverage& oracle,
                           int32_t tolerance, const std::string& what, bool mayBeEmpty = false) {
  int32_t bad = 0, worst = 0;
  double total = 0;
  for (const double a : oracle.area) total += a;
  if (!mayBeEmpty) {
    EXPECT_GT(total, 0.1) << what << ": the oracle covers nothing";
  }
  for (int32_t y = 0; y < drawn.height; ++y)
    for (int32_t x = 0; x < drawn.width; ++x) {
      const auto expected = static_cast<int32_t>(std::lround(oracle.at(x, y) * 255));
      const int32_t got = drawn.at(x, y);
      worst = std::max(worst, std::abs(got - expected));
      if (std::abs(got - expected) > tolerance && bad++ < 4)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") covers " << got
                      << "/255, the exact area is " << oracle.at(x, y) * 255 << "/255";
    }
  EXPECT_EQ(bad, 0) << what << ": " << bad << " pixels off by more than " << tolerance << " (worst "
                    << worst << ")";
  if (std::getenv("SHAPE_TEST_VERBOSE"))
    std::printf("%s: area %.1f, worst %d\n", what.c_str(), total, worst);
}

}  // namespace brindle
