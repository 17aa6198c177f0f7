// Gamepads: the button and axis numbers that pad events carry, and the
// functions a game asks about its pads with.
//
// Pads arrive as InputEvents of types 15 to 19 (platform/platform.h): button
// press and release, axis motion, connected, disconnected. The second word
// (`padButton` / `padAxis`) is a number from the tables below, or 0 for
// connect and disconnect; the third (`padValue`) is the axis value; the
// fourth (`padPlayer`) is the pad's player number: 0 for the first pad
// connected, then 1, 2, ...; a disconnected pad's number goes to the next pad
// that connects, lowest free number first.
//
// The buttons follow the common layout of today's pads, named by position
// as on an Xbox pad (A is the bottom face button, a PlayStation pad's cross).
// The backend merges motions of one axis of one pad that only other axis
// motions separate (a stick's x and y in turn) into the first, with the
// newest value, so a stick never builds a backlog behind the one event per
// frame; button events and all the others keep their order and place.
// When the window loses focus, or a pad goes, the releases of its held
// buttons come at once (before the disconnect event); a pad that goes
// reports no axis back to rest, so a game lets its disconnect stand for that.
//
// A backend may listen for pads only once the game asks: the SDL backend
// starts its pad support at the first call of any function here (a game
// that wants pads calls padCount() once at start; pads already plugged in
// then arrive as connect events), so a game that never asks pays nothing.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/truth.h"

namespace brindle {

// InputEvent::padButton of pad button events. Numbers start at 1, so 0 is
// never a button.
enum PadButton : int32_t {
  kPadA = 1,              // bottom face button
  kPadB = 2,              // right face button
  kPadX = 3,              // left face button
  kPadY = 4,              // top face button
  kPadBack = 5,           // select / view / share on older pads
  kPadGuide = 6,          // the logo button
  kPadStart = 7,          // start / menu / options
  kPadLeftStick = 8,      // pressing the left stick in
  kPadRightStick = 9,     // pressing the right stick in
  kPadLeftShoulder = 10,  // the left bumper (not the trigger)
  kPadRightShoulder = 11,
  kPadUp = 12,            // d-pad
  kPadDown = 13,
  kPadLeft = 14,
  kPadRight = 15,
  kPadMisc = 16,          // share / capture / microphone button
  kPadPaddle1 = 17,       // back paddles of elite pads
  kPadPaddle2 = 18,
  kPadPaddle3 = 19,
  kPadPaddle4 = 20,
  kPadTouchpad = 21,      // pressing the touchpad
};
constexpr int32_t kPadButtonCount = 21;

// InputEvent::padAxis of pad axis motions, with the range of padValue.
enum PadAxis : int32_t {
  kPadLeftX = 1,         // -32768 (left) .. 32767 (right)
  kPadLeftY = 2,         // -32768 (up) .. 32767 (down)
  kPadRightX = 3,
  kPadRightY = 4,
  kPadLeftTrigger = 5,   // 0 (released) .. 32767 (fully pulled)
  kPadRightTrigger = 6,
};
constexpr int32_t kPadAxisCount = 6;

// Adds the pad mappings in `fileName` (lines in SDL's game controller
// mapping format, as in the community database) to the built-in ones, and
// connects the pads they make usable. True when the file was read, even if
// none of its lines applies here; false for a missing, unreadable or empty
// file.
Truth addPadMappings(const char* fileName);

// The number of pads connected now.
int32_t padCount();

// The name of `player`'s pad, valid until that pad disconnects; null when
// no pad has that player number.
const char* padName(int32_t player);

// Rumbles `player`'s pad: `low` and `high` are the strengths of the low and
// high frequency motors (0..65535) for `milliseconds` (0 stops the rumble).
// True when the pad can rumble; false for a missing pad, a pad without
// motors or a value out of range.
Truth padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds);

// The pad event of `type` with its words, the fifth 0: what a backend
// queues, and what a test scripts for the headless backend.
inline InputEvent padEvent(int32_t type, int32_t buttonOrAxis, int32_t value, int32_t player) {
  InputEvent event{};
  event.type = type;
  event.padButton = buttonOrAxis;
  event.padValue = value;
  event.padPlayer = player;
  return event;
}

}  // namespace brindle
