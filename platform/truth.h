// Truth values: the engine's booleans are signed 32-bit words, -1 for true
// and 0 for false, so they can be stored in records and compared as numbers.
#pragma once

#include <cstdint>

namespace brindle {

using Truth = int32_t;
constexpr Truth kTrue = -1;
constexpr Truth kFalse = 0;

inline constexpr Truth toTruth(bool value) { return value ? kTrue : kFalse; }

}  // namespace brindle
