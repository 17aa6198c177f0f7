// The SDL backend's view of the window's display: the refresh rate it
// presents at, read again when the mode may have changed, and the window's
// real size. On X11 both come from the X server itself, since SDL reads the
// modes only once and takes a full-screen request as done even where no
// window manager carries it out.
#include <SDL_syswm.h>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_presenter.h"
#if BRINDLE_X11_PRESENTER
#include "platform/sdl/x11_display_info.h"
#endif

namespace brindle {

namespace {

#if BRINDLE_X11_PRESENTER
// SDL's X connection and the window's X id; false for a window elsewhere.
bool x11Window(SDL_Window* window, Display** display, Window* id) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *id = info.info.x11.window;
  return true;
}
#endif

}  // namespace

void SdlBackend::watchDisplayModes() {
#if BRINDLE_X11_PRESENTER
  Display* display = nullptr;
  Window id = 0;
  if (!x11Window(window_, &display, &id)) return;
  if (!modeWatch_) modeWatch_ = std::make_unique<X11ModeWatch>();
  if (!modeWatch_->start(display)) modeWatch_.reset();
#endif
}

void SdlBackend::checkDisplayModes() {
#if BRINDLE_X11_PRESENTER
  if (modeWatch_ && modeWatch_->changed()) readRefreshRate();
#endif
}

void SdlBackend::readRefreshRate() {
  int hz = 0;
#if BRINDLE_X11_PRESENTER
  Display* display = nullptr;
  Window id = 0;
  if (x11Window(window_, &display, &id)) hz = x11RefreshRate(display, id);
#endif
  // The display's current mode: SDL_GetWindowDisplayMode would give the
  // full-screen mode nearest the window's size, with that mode's rate.
  SDL_DisplayMode mode;
  const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
  if (hz <= 0 && index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0)
    hz = mode.refresh_rate;
  refreshHz_ = hz > 0 ? hz : kFallbackRefreshHz;
  if (!presenter_) return;
  presenter_->setInterval(presentInterval(), intervalOverride_ >= 0);
  presenter_->setDisplayRate(hz > 0 ? refreshHz_ : 0);
}

bool SdlBackend::readServerWindowSize(int32_t* width, int32_t* height) {
#if BRINDLE_X11_PRESENTER
  Display* display = nullptr;
  Window id = 0;
  int w = 0, h = 0;
  if (!x11Window(window_, &display, &id) || !x11WindowSize(display, id, &w, &h)) return false;
  *width = w;
  *height = h;
  return true;
#else
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace brindle
