// Choosing SDL's video driver: one that shows a window, or the user's own.
#include "platform/sdl/sdl_video_driver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/last_error.h"

namespace brindle {

namespace {

// Drivers that put a window in front of the user. Not offscreen or dummy,
// which draw into memory, nor kmsdrm, which takes over a text console.
constexpr const char* kWindowDrivers[] = {
    "x11",     "wayland", "windows", "winrt", "cocoa", "uikit", "android",
    "emscripten", "haiku", "os2",   "vita",  "n3ds",  "psp",   "riscos",
};

bool present(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Without any of these the Wayland client library has no socket to try and
// would only print a line of its own about XDG_RUNTIME_DIR.
bool waylandReachable() {
  return present("WAYLAND_DISPLAY") || present("WAYLAND_SOCKET") || present("XDG_RUNTIME_DIR");
}

void append(std::string& reason, const std::string& part) {
  if (!reason.empty()) reason += "; ";
  reason += part;
}

}  // namespace

bool driverShowsAWindow(const char* name) {
  if (!name) return false;
  for (const char* driver : kWindowDrivers)
    if (SDL_strcasecmp(driver, name) == 0) return true;
  return false;
}

bool startWindowVideo(std::string& reason) {
  reason.clear();
  // Set but empty names no driver: SDL would read it as "any", and end on
  // one that draws nowhere when there is no display.
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (named && *named) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    reason = std::string("SDL_VIDEODRIVER=") + named + ": " + SDL_GetError();
    setLastError("%s", reason.c_str());
    return false;
  }
  std::string tried;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driverShowsAWindow(driver)) continue;
    if (SDL_strcasecmp(driver, "wayland") == 0 && !waylandReachable()) {
      append(tried, "wayland: WAYLAND_DISPLAY and XDG_RUNTIME_DIR are not set");
      continue;
    }
    // Override: at any lower priority SDL_VIDEODRIVER, even empty, beats it.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started) append(tried, std::string(driver) + ": " + SDL_GetError());
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Whatever SDL says it started, it must be a driver that shows a window.
    const char* current = started ? SDL_GetCurrentVideoDriver() : nullptr;
    if (started && !driverShowsAWindow(current)) {
      append(tried, std::string(driver) + ": SDL started " + (current ? current : "no driver"));
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      started = false;
    }
    if (started) return true;
  }
  if (tried.empty()) tried = "this SDL has no video driver that shows a window";
  reason = "no display (" + tried + ")";
  setLastError("%s", reason.c_str());
  return false;
}

}  // namespace brindle
