// Input state: which keys, mouse buttons and pad buttons are held, and each
// pad axis's last value, kept by the main loop from the events it hands to
// the update handlers. Because it is built from those same events, a replay
// or a headless run sees exactly the state the played game saw.
//
// "Pressed" and "released" mean: by the event of this frame. The loop hands
// out one event a frame, so a press and its release always come in frames
// of their own and neither is lost; a burst of n events reaches the game
// over n frames. Key repeats (type 3) keep a key down without pressing it
// again. When the window loses focus every key and button counts as
// released in that frame and every axis goes back to 0, and a pad that
// disconnects has its buttons released and its axes at 0: no key stays
// stuck down behind a window the game no longer hears.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "platform/pads.h"
#include "platform/platform.h"
#include "platform/truth.h"

namespace brindle {

// Players whose pads the state follows; higher player numbers read as idle.
constexpr int32_t kInputPlayers = 8;

struct InputState {
  // Counts the frames the state has seen; a key pressed in frame n has its
  // pressedIn entry n. Starts at 1, so a zeroed entry is no frame.
  uint32_t frame = 1;
  uint8_t keyHeld[kKeyCount] = {};
  uint32_t keyPressedIn[kKeyCount] = {};
  uint32_t keyReleasedIn[kKeyCount] = {};
  int32_t mouseButtons = 0;  // held kButtonLeft | kButtonRight | kButtonMiddle
  uint32_t padButtons[kInputPlayers] = {};  // bit b: PadButton b held
  int32_t padAxes[kInputPlayers][kPadAxisCount + 1] = {};  // by PadAxis, entry 0 unused
};

// The main loop's part: a new frame begins, then the frame's event (if any)
// is applied, before any handler of the frame runs.
void beginInputFrame(InputState& state);
void applyInputEvent(InputState& state, const InputEvent& event);

// True while `key` (platform/keys.h) is held.
Truth keyDown(int32_t key);
// True when this frame's event pressed / released `key`.
Truth keyPressed(int32_t key);
Truth keyReleased(int32_t key);
// True while mouse `button` (kButtonLeft, kButtonRight, kButtonMiddle) is held.
Truth mouseButtonDown(int32_t button);
// True while `player`'s pad holds `button` (platform/pads.h).
Truth padButtonDown(int32_t player, int32_t button);
// The last value of `player`'s pad `axis`: -32768..32767 (triggers 0..32767),
// 0 before any motion and for an unknown player or axis.
int32_t padAxis(int32_t player, int32_t axis);

// An axis value as a position in -1..1 with a dead zone: 0 while
// |value| <= deadZone (a stick at rest rarely reads exactly 0), then rising
// evenly to 1 at full deflection. deadZone is held to 0..32766.
float applyDeadZone(int32_t value, int32_t deadZone);
// applyDeadZone(padAxis(player, axis), deadZone).
float padAxisWithDeadZone(int32_t player, int32_t axis, int32_t deadZone);

}  // namespace brindle
