// Input state from the events the main loop hands out.
#include "engine/input.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"

namespace brindle {

namespace {

// Folds events one at a time into an InputState and answers the game's queries from the engine's
// copy of it. In each frame beginInputFrame has to advance the counter before applyInputEvent
// stamps it into the pressed and released tables, because keyPressed and keyReleased compare those
// stamps with the current count. Held keys, buttons and axis values carry over until an event
// changes them. Key, player, pad button and axis numbers are range-checked before they index an
// array, so a bad one is ignored in an event and reads as idle in a query.
bool isKey(int32_t key) { return key > 0 && key < kKeyCount; }
bool isPlayer(int32_t player) { return player >= 0 && player < kInputPlayers; }
bool isPadButton(int32_t button) { return button >= 1 && button <= kPadButtonCount; }
bool isPadAxis(int32_t axis) { return axis >= 1 && axis <= kPadAxisCount; }

void releaseEverything(InputState& state) {
  for (int32_t key = 0; key < kKeyCount; ++key) {
    // Only keys that were down get this frame's stamp; stamping the others would make keyReleased
    // true for keys nobody held.
    if (!state.keyHeld[key]) continue;
    state.keyHeld[key] = 0;
    state.keyReleasedIn[key] = state.frame;
  }
  state.mouseButtons = 0;
  std::memset(state.padButtons, 0, sizeof state.padButtons);
  std::memset(state.padAxes, 0, sizeof state.padAxes);
}

void releasePad(InputState& state, int32_t player) {
  if (!isPlayer(player)) return;
  state.padButtons[player] = 0;
  std::memset(state.padAxes[player], 0, sizeof state.padAxes[player]);
}

}  // namespace

void beginInputFrame(InputState& state) {
  // After 2^32 frames the count wraps past 0, which no entry may mean.
  state.frame += 1;
  if (state.frame == 0) {
    // Stamps from the counter's last round would match again as it climbs, so both tables are
    // emptied before it restarts at 1.
    std::memset(state.keyPressedIn, 0, sizeof state.keyPressedIn);
    std::memset(state.keyReleasedIn, 0, sizeof state.keyReleasedIn);
    state.frame = 1;
  }
}

void applyInputEvent(InputState& state, const InputEvent& event) {
  switch (event.type) {
    case kKeyPress:
    case kKeyRepeat:
      if (!isKey(event.scancode)) return;
      // A repeat that arrives with no press before it (the press went to
      // another window) still holds the key, but presses nothing.
      if (event.type == kKeyPress) state.keyPressedIn[event.scancode] = state.frame;
      state.keyHeld[event.scancode] = 1;
      return;
    case kKeyRelease:
      if (!isKey(event.scancode)) return;
      state.keyHeld[event.scancode] = 0;
      state.keyReleasedIn[event.scancode] = state.frame;
      return;
    case kButtonPress:
      state.mouseButtons |= event.button & (kButtonLeft | kButtonRight | kButtonMiddle);
      return;
    case kButtonRelease:
      state.mouseButtons &= ~event.button;
      return;
    case kPadButtonPress:
    case kPadButtonRelease: {
      if (!isPlayer(event.padPlayer) || !isPadButton(event.padButton)) return;
      // The button number is the bit position, so button 3 sets mask 8 and padButtonDown shifts
      // right by 3 to read it; bit 0 stays clear.
      const uint32_t bit = 1u << event.padButton;
      if (event.type == kPadButtonPress)
        state.padButtons[event.padPlayer] |= bit;
      else
        state.padButtons[event.padPlayer] &= ~bit;
      return;
    }
    case kPadAxisMotion:
      if (!isPlayer(event.padPlayer) || !isPadAxis(event.padAxis)) return;
      state.padAxes[event.padPlayer][event.padAxis] =
          std::clamp<int32_t>(event.padValue, -32768, 32767);
      return;
    case kPadConnected:
    case kPadDisconnected:
      // A pad that comes starts at rest; one that goes holds nothing.
      releasePad(state, event.padPlayer);
      return;
    case kFocusLost:
      releaseEverything(state);
      return;
    default:
      return;
  }
}

Truth keyDown(int32_t key) { return isKey(key) && engine().input.keyHeld[key] != 0; }

Truth keyPressed(int32_t key) {
  const InputState& state = engine().input;
  return isKey(key) && state.keyPressedIn[key] == state.frame;
}

Truth keyReleased(int32_t key) {
  const InputState& state = engine().input;
  return isKey(key) && state.keyReleasedIn[key] == state.frame;
}

Truth mouseButtonDown(int32_t button) {
  // A mask of several buttons needs all of them held. Zero is turned away first, since its
  // comparison would hold whatever is pressed.
  return button != 0 && (engine().input.mouseButtons & button) == button;
}

Truth padButtonDown(int32_t player, int32_t button) {
  if (!isPlayer(player) || !isPadButton(button)) return kFalse;
  return (engine().input.padButtons[player] >> button) & 1u;
}

int32_t padAxis(int32_t player, int32_t axis) {
  if (!isPlayer(player) || !isPadAxis(axis)) return 0;
  return engine().input.padAxes[player][axis];
}

// With value -20000 and deadZone 8000 the magnitude is 20000, so the result is -(12000 / 24767),
// about -0.48. Capping deadZone at 32766 keeps the divisor at least 1.
float applyDeadZone(int32_t value, int32_t deadZone) {
  deadZone = std::clamp(deadZone, 0, 32766);
  const int64_t wide = value;
  // Negating in 64 bits keeps INT32_MIN from overflowing, and the cap makes -32768 give exactly
  // -1.
  const int32_t magnitude = static_cast<int32_t>(std::min<int64_t>(wide < 0 ? -wide : wide, 32767));
  if (magnitude <= deadZone) return 0.0f;
  const float position =
      static_cast<float>(magnitude - deadZone) / static_cast<float>(32767 - deadZone);
  return value < 0 ? -position : position;
}

float padAxisWithDeadZone(int32_t player, int32_t axis, int32_t deadZone) {
  return applyDeadZone(padAxis(player, axis), deadZone);
}

}  // namespace brindle
