// The SDL2 backend: video start-up, the window and its screen, the pointer,
// the display's modes, the clock and sleeping.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace brindle {

namespace {

constexpr size_t kMaxTitleBytes = 127;

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
std::string truncatedTitle(const char* text, size_t limit) {
  std::string title(text ? text : "");
  if (title.size() <= limit) return title;
  // title[end] is the first byte to be dropped. If it is a continuation byte, the cut would split
  // a character, so the loop backs up to the lead byte: a two-byte character at 126 and 127 leaves
  // 126 bytes.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
  title.resize(end);
  return title;
}

// Rounds down, not towards zero, so a pointer at -0.5 is column -1, outside the screen, not column
// 0. The range tests come first because converting a float that int32_t cannot hold is undefined.
int32_t floorToInt(float value) {
  const float floored = std::floor(value);
  if (!(floored > -2147483648.0f)) return INT32_MIN;  // Also catches NaN.
  if (floored >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(floored);
}

// The bits need remapping: SDL's mask has middle before right, while MouseButton has right as 2
// and middle as 4.
int32_t buttonMask(uint32_t sdlState) {
  int32_t mask = 0;
  if (sdlState & SDL_BUTTON_LMASK) mask |= kButtonLeft;
  if (sdlState & SDL_BUTTON_RMASK) mask |= kButtonRight;
  if (sdlState & SDL_BUTTON_MMASK) mask |= kButtonMiddle;
  return mask;
}

}  // namespace

SdlBackend::SdlBackend() {
  // -1 marks a key that is not held; 0 cannot, being the ASCII value of keys without a character.
  pressAscii_.fill(-1);
  counterFrequency_ = std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
}

// The window and renderer must go before the video subsystem they depend on. Another backend
// installed meanwhile stays installed.
SdlBackend::~SdlBackend() {
  if (installedBackend() == this) installBackend(nullptr);
  closeScreen();
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::ensureVideo() {
  if (videoReady_) return true;
  // Closing the window is a close request the game may refuse, not a quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoReady_ = true;
  return true;
}

void SdlBackend::setWindowTitle(const char* text) {
  title_ = truncatedTitle(text, kMaxTitleBytes);
  if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

// Destroys in reverse order of creation. The null checks let setScreenMode call it after a partial
// failure, and the emptied pixels_ makes screen() report no screen.
void SdlBackend::closeScreen() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
  pendingFirst_ = INT32_MAX;
  pendingLast_ = -1;
  redisplay_ = false;
}

// The old screen closes before the arguments are checked, so a rejected call also leaves none. The
// page count and refresh rate are ignored.
void SdlBackend::setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t, int32_t flags,
                               int32_t) {
  closeScreen();
  if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide) return;
  if (depth != 32 || !ensureVideo()) return;

  uint32_t windowFlags = SDL_WINDOW_RESIZABLE;
  if (flags & kScreenFullScreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, windowFlags);
  if (!window_) return;

  // Presenting must never wait for the display, whatever the environment asks.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    closeScreen();
    return;
  }
  SDL_RenderSetVSync(renderer_, 0);
  // From here SDL scales the screen into the window, and pointerInScreen relies on the same
  // mapping.
  SDL_RenderSetLogicalSize(renderer_, width, height);
  if (!createTexture(width, height)) {
    closeScreen();
    return;
  }
  try {
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    closeScreen();
    return;
  }
  width_ = width;
  height_ = height;
  modeSwitchAllowed_ = (flags & kScreenNoModeSwitch) == 0;
  readRefreshRate();
  lastPresent_ = -HUGE_VAL;
  // The texture starts undefined: the first presentation uploads every row.
  pendingFirst_ = 0;
  pendingLast_ = height - 1;
}

// Runs for a new screen and when the window changes display, replacing any value given to
// setPresentInterval. At 60 Hz the interval is about 0.0167 s.
void SdlBackend::readRefreshRate() {
  SDL_DisplayMode mode;
  int hz = kFallbackRefreshHz;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  presentInterval_ = 1.0 / hz;
}

void SdlBackend::toggleFullScreen() {
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this test recognises
  // it. The caller must ensure that window_ exists.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redisplay_ = true;
}

ScreenSurface SdlBackend::screen() {
  if (pixels_.empty()) return {};
  return {pixels_.data(), width_, height_, width_ * 4};
}

void SdlBackend::pointerInScreen(int32_t* x, int32_t* y) const {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  if (!renderer_) {
    *x = wx;
    *y = wy;
    return;
  }
  float lx = 0, ly = 0;
  // The result is not clamped: over the borders beside the scaled screen it is negative or past
  // the last pixel.
  SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
  *x = floorToInt(lx);
  *y = floorToInt(ly);
}

void SdlBackend::getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
  int32_t px = 0, py = 0;
  if (videoReady_) pointerInScreen(&px, &py);
  if (x) *x = px;
  if (y) *y = py;
  if (wheel) *wheel = wheel_;
  // Buttons come from SDL's current state, whereas wheel_ advances only when pollEvent translates
  // wheel events.
  if (buttons) *buttons = videoReady_ ? buttonMask(SDL_GetMouseState(nullptr, nullptr)) : 0;
  if (clip) *clip = (window_ && SDL_GetWindowMouseGrab(window_)) ? 1 : 0;
}

void SdlBackend::setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) {
  if (!ensureVideo()) return;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  if (window_ && clip >= 0) SDL_SetWindowMouseGrab(window_, clip ? SDL_TRUE : SDL_FALSE);
  if (!window_ || !renderer_) return;
  int32_t cx = 0, cy = 0;
  pointerInScreen(&cx, &cy);
  // Warping to where the pointer already is would only add a stray move.
  if (cx == x && cy == y) return;
  int wx = 0, wy = 0;
  // Aiming at the pixel's centre keeps rounding to whole window pixels from landing in a
  // neighbour. At double scale without borders, x = 3 goes to 3.5 * 2 = 7, which maps back to 3.5
  // and floors to 3.
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                            &wx, &wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

int32_t SdlBackend::nextScreenMode(int32_t depth) {
  if (depth > 0) {
    modes_.clear();
    modeIndex_ = 0;
    if (ensureVideo()) {
      const int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
      const int count = SDL_GetNumDisplayModes(display);
      for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        // A mode must fit width * 65536 + height in a signed 32-bit word.
        if (mode.w <= 0 || mode.h <= 0 || mode.w > 0x7FFF || mode.h > 0xFFFF) continue;
        if (static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8 != depth) continue;
        modes_.push_back(mode.w * 65536 + mode.h);
      }
      // A display may list one size at several refresh rates. std::unique removes only adjacent
      // duplicates, so the sort must come first; it orders by width, then height. 1920 x 1080 is
      // stored as 125830200.
      std::sort(modes_.begin(), modes_.end());
      modes_.erase(std::unique(modes_.begin(), modes_.end()), modes_.end());
    }
  }
  // Covers an empty list, a failed video start and the end of the list; further calls with depth 0
  // keep giving 0.
  if (modeIndex_ >= modes_.size()) return 0;
  return modes_[modeIndex_++];
}

double SdlBackend::timerSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(counterFrequency_);
}

void SdlBackend::sleepMs(int32_t milliseconds, int32_t) {
  // The test also stops negative values, which the cast would turn into a sleep of weeks.
  if (milliseconds > 0) SDL_Delay(static_cast<uint32_t>(milliseconds));
  presentIfDue();
}

}  // namespace brindle
