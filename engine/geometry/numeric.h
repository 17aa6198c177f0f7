// Numeric helpers shared by the engine and games: rounding, minimum, maximum,
// clamping, wrap-around steps and random ranges.
#pragma once

#include <cstdint>

namespace brindle {

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3).
int32_t roundToInt(double x);

int32_t minInt(int32_t a, int32_t b);
int32_t maxInt(int32_t a, int32_t b);
// The lower bound first, the upper bound last: when lo > hi the result is hi.
int32_t clampInt(int32_t v, int32_t lo, int32_t hi);
float minFloat(float a, float b);
float maxFloat(float a, float b);
float clampFloat(float v, float lo, float hi);

// Steps v by one inside [lo, hi], wrapping to the other end; a value outside
// the range jumps to the near end first.
void wrapIncrement(int32_t& v, int32_t lo, int32_t hi);
void wrapIncrementF(float& v, float lo, float hi);
void wrapDecrement(int32_t& v, int32_t lo, int32_t hi);
void wrapDecrementF(float& v, float lo, float hi);

// A random integer from lo to hi inclusive.
int32_t randomRange(int32_t lo, int32_t hi);
// The random source's most recent value rounded (ties to even): 0 or 1.
int32_t lastRandomRounded();

}  // namespace brindle
