// Starting SDL's video with a driver that shows a window. SDL on its own
// falls back to drivers that draw nowhere (offscreen, dummy) when there is
// no display, and a game would then run unseen; here those run only when
// the user names one in SDL_VIDEODRIVER (set but empty names none).
#pragma once

#include <string>

namespace brindle {

// Starts SDL's video subsystem: with the driver named in SDL_VIDEODRIVER if
// any, else with the first of SDL's drivers that shows a window (x11 and
// wayland, or the platform's own) and can start. False when none can;
// `reason` (and lastError()) then says why, with SDL's words, for a message
// to the user: "no display (x11: ...)".
bool startWindowVideo(std::string& reason);

// Whether SDL's video driver `name` puts a window on a display.
bool driverShowsAWindow(const char* name);

}  // namespace brindle
