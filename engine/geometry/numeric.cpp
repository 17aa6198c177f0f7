// Rounding, minimum, maximum, clamping, wrap-around steps and random ranges.
#include "engine/geometry/numeric.h"

#include <cmath>

#include "platform/platform.h"

namespace brindle {

namespace {

// A whole-valued double to int32, saturating at the ends of the range.
int32_t saturateToInt(double whole) {
  if (whole >= 2147483647.0) return INT32_MAX;
  if (whole <= -2147483648.0) return INT32_MIN;
  if (whole != whole) return 0;
  return static_cast<int32_t>(whole);
}

}  // namespace

int32_t roundToInt(double x) {
  const double magnitude = std::fabs(x);
  const double fraction = magnitude - std::floor(magnitude);
  double whole = std::trunc(x);
  if (fraction >= 0.5) whole += x < 0 ? -1.0 : 1.0;
  return saturateToInt(whole);
}

int32_t minInt(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t maxInt(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return minInt(maxInt(v, lo), hi); }
float minFloat(float a, float b) { return a < b ? a : b; }
float maxFloat(float a, float b) { return a > b ? a : b; }
float clampFloat(float v, float lo, float hi) { return minFloat(maxFloat(v, lo), hi); }

// The step is taken in 64 bits so v at the end of the 32-bit range wraps to
// the other end of [lo, hi] instead of overflowing.
void wrapIncrement(int32_t& v, int32_t lo, int32_t hi) {
  int64_t next = static_cast<int64_t>(v) + 1;
  if (next < lo) next = lo;
  if (next > hi) next = lo;
  v = static_cast<int32_t>(next);
}

void wrapIncrementF(float& v, float lo, float hi) {
  v = maxFloat(v + 1.0f, lo);
  if (v > hi) v = lo;
}

void wrapDecrement(int32_t& v, int32_t lo, int32_t hi) {
  int64_t next = static_cast<int64_t>(v) - 1;
  if (next > hi) next = hi;
  if (next < lo) next = hi;
  v = static_cast<int32_t>(next);
}

void wrapDecrementF(float& v, float lo, float hi) {
  v = minFloat(v - 1.0f, hi);
  if (v < lo) v = hi;
}

// The span is formed in double so hi - lo + 1 cannot overflow; the result
// always lies between lo and hi, so it fits.
int32_t randomRange(int32_t lo, int32_t hi) {
  const double u = randomNumber(1);
  const double span = static_cast<double>(hi) - static_cast<double>(lo) + 1.0;
  return saturateToInt(static_cast<double>(lo) + std::floor(u * span));
}

int32_t lastRandomRounded() { return roundEvenToInt(randomNumber(0)); }

}  // namespace brindle
