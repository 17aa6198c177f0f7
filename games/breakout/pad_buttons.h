// Pad event types and the pad's button and axis numbers as the game uses
// them.
#pragma once

#include <cstdint>

namespace brindle::breakout {

// Event types of pad events; the second word is the button or axis, the
// third the axis value, dx the player.
constexpr int32_t kPadButtonPressEvent = 15;
constexpr int32_t kPadButtonReleaseEvent = 16;
constexpr int32_t kPadAxisEvent = 17;
constexpr int32_t kPadConnectedEvent = 18;
constexpr int32_t kPadDisconnectedEvent = 19;

constexpr int32_t kPadA = 0;
constexpr int32_t kPadB = 1;
constexpr int32_t kPadBack = 4;
constexpr int32_t kPadStart = 6;
constexpr int32_t kPadDpadLeft = 13;
constexpr int32_t kPadDpadRight = 14;
constexpr int32_t kPadAxisLeftX = 0;
constexpr int32_t kPadAxisMax = 32767;

}  // namespace brindle::breakout
