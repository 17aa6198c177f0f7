// Numeric helpers shared by the engine and games: rounding, minimum, maximum,
// clamping, wrap-around steps and random ranges.
#pragma once

#include <cmath>
#include <cstdint>

namespace brindle {

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3); values
// beyond the 32-bit range saturate, NaN gives 0.
int32_t roundToInt(double x);

// Nearest integer, ties to even (0.5 -> 0, 1.5 -> 2), under the default
// rounding mode; values beyond the 32-bit range saturate, NaN gives 0.
inline int32_t roundEvenToInt(double x) {
  const double r = std::nearbyint(x);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  if (r != r) return 0;
  return static_cast<int32_t>(r);
}

int32_t minInt(int32_t a, int32_t b);
int32_t maxInt(int32_t a, int32_t b);
// The lower bound first, the upper bound last: when lo > hi the result is hi.
int32_t clampInt(int32_t v, int32_t lo, int32_t hi);
float minFloat(float a, float b);
float maxFloat(float a, float b);
float clampFloat(float v, float lo, float hi);

// Steps v by one inside [lo, hi], wrapping to the other end; a value outside
// the range jumps to the near end first. A float keeps its fraction.
void wrapIncrement(int32_t& v, int32_t lo, int32_t hi);
void wrapIncrementF(float& v, float lo, float hi);
void wrapDecrement(int32_t& v, int32_t lo, int32_t hi);
void wrapDecrementF(float& v, float lo, float hi);

// A random integer from lo to hi inclusive; draws one value.
int32_t randomRange(int32_t lo, int32_t hi);
// The random source's most recent value rounded (ties to even): 0 or 1; draws nothing.
int32_t lastRandomRounded();

}  // namespace brindle
