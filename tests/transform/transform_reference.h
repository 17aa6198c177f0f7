// The rule of transformed drawing written plainly, one target pixel at a
// time in long double, with what it allows: near a sampling boundary every
// choice the rule leaves open, and for bilinear the exact real-number mix
// that a sample must come within 1 of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/transform.h"

namespace brindle {

// A part of an image as plain words, row by row.
struct PartWords {
  std::vector<uint32_t> pixels;
  int32_t width = 0, height = 0;
  uint32_t at(int32_t i, int32_t j) const { return pixels[static_cast<size_t>(j) * width + i]; }
};

// What the rule says about one target pixel: nothing drawn, a pixel drawn, or
// (bilinear) an exact alpha and premultiplied colour to come within 1 of.
struct ReferenceSample {
  bool mayBeUndrawn = false;
  bool mayBeDrawn = false;
  std::vector<uint32_t> nearestChoices;      // nearest: the pixels that may be drawn
  long double alpha = 0;                     // bilinear: exact alpha, 0 to 255
  long double premultiplied[3] = {0, 0, 0};  // blue, green, red times alpha / 255
};

// The rule at target pixel (x, y) for the part drawn through `t`.
ReferenceSample referenceSample(const PartWords& part, const Transform& t, int32_t filter,
                                int32_t x, int32_t y);

// Empty when `drawn` (or `undrawn` when !drawn) is what the rule allows at
// that pixel; otherwise a description of the difference.
std::string checkSample(const ReferenceSample& expected, bool drawn, uint32_t sample);

}  // namespace brindle
