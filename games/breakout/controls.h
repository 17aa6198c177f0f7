// From input events to the paddle's controls: arrow keys or A / D held,
// pointer moves, the pad's d-pad and left stick; and the questions the
// scenes ask of an event (a key pressed, a pad button pressed).
#pragma once

#include <cstdint>

#include "games/breakout/play_state.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace brindle::breakout {

// Stick values below this fraction of full travel count as centred.
constexpr double kStickDeadZone = 0.2;

// Updates held keys, the pointer and the pad from one event (the type the
// main loop handed over, -1 for none).
void applyEvent(Controls& controls, int32_t eventType, const InputEvent& event);

// Forgets held keys and stick (when play is left or resumes).
void releaseControls(Controls& controls);

// Follows the Alt keys from every event, in every scene.
void trackModifiers(Controls& controls, int32_t eventType, const InputEvent& event);

// Whether the event is a press (not a repeat) of the key.
bool keyPressed(int32_t eventType, const InputEvent& event, int32_t scancode);
// Enter on either keyboard block, or Space; not Alt+Enter, which is the
// window's full-screen key everywhere.
bool confirmPressed(int32_t eventType, const InputEvent& event, const Controls& controls);
// Whether the event is a press of the pad button.
bool padPressed(int32_t eventType, const InputEvent& event, int32_t button);
// A left click.
bool leftClick(int32_t eventType, const InputEvent& event);

}  // namespace brindle::breakout
