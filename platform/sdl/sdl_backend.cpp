// The SDL2 backend: video start-up, the window and its screen, the pointer,
// the display's modes, the clock and sleeping.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

#include "platform/sdl/library_messages.h"
#include "platform/sdl/sdl_video_driver.h"
#include "platform/sdl/x11_presenter.h"
#if BRINDLE_X11_PRESENTER
#include "platform/sdl/x11_display_info.h"
#else
namespace brindle {
// Keeps the game's screen as a buffer of 32-bit pixels and shows it in a window, through a
// presenter if one could be started and otherwise through an SDL renderer and a texture of the
// scaled size. setScreenMode builds all of this in order, and closeScreen takes it down, also
// after a half-finished start. updatePlacement records where the screen stands in the window; the
// pointer methods map through the same placement. The thread that opened the screen presents it,
// from sleepMs among others, while other threads get the pointer from a copy under a mutex.
class X11ModeWatch {};
}  // namespace brindle
#endif

namespace brindle {

namespace {

constexpr size_t kMaxTitleBytes = 127;

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
std::string truncatedTitle(const char* text, size_t limit) {
  std::string title(text ? text : "");
  if (title.size() <= limit) return title;
  // title[end] is the first byte to be dropped. If it is a continuation byte the cut would split a
  // character, so the loop steps back to the lead byte: a three-byte character at 126 to 128 is
  // dropped whole at limit 127.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
  title.resize(end);
  return title;
}

int32_t buttonMask(uint32_t sdlState) {
  // SDL's mask has the middle button's bit before the right one's, so the bits are translated by
  // name. Other buttons are left out.
  int32_t mask = 0;
  if (sdlState & SDL_BUTTON_LMASK) mask |= kButtonLeft;
  if (sdlState & SDL_BUTTON_RMASK) mask |= kButtonRight;
  if (sdlState & SDL_BUTTON_MMASK) mask |= kButtonMiddle;
  return mask;
}

}  // namespace

SdlBackend::SdlBackend() {
  pressAscii_.fill(-1);
  // At least 1, because timerSeconds divides by it.
  counterFrequency_ = std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
}

SdlBackend::~SdlBackend() {
  // Another backend may have been installed since; that one stays.
  if (installedBackend() == this) installBackend(nullptr);
  closeScreen();
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::ensureVideo() {
  if (videoReady_) return true;
  // Closing the window is a close request the game may refuse, not a quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Must come before the video start, which may open the first X connection.
  quietWindowLibrary();
  // On failure videoReady_ stays false, so the next call tries again.
  if (!startWindowVideo(failureReason_)) return false;
  videoReady_ = true;
  return true;
}

void SdlBackend::setWindowTitle(const char* text) {
  // Kept even without a window: setScreenMode gives it to the window it creates.
  title_ = truncatedTitle(text, kMaxTitleBytes);
  if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlBackend::closeScreen() {
  // The presenter draws into the window: it stops before the window goes.
  presenter_.reset();
  modeWatch_.reset();
  // The texture belongs to the renderer and the renderer to the window, so they go in that order.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  // An empty pixels_ is how the other methods know that there is no screen. clear alone would keep
  // the memory reserved.
  pixels_.clear();
  pixels_.shrink_to_fit();
  shown_.clear();
  shown_.shrink_to_fit();
  uploadWhole_ = false;
  width_ = height_ = 0;
  windowWidth_ = windowHeight_ = drawableWidth_ = drawableHeight_ = 0;
  placement_ = {};
  scaler_ = {};
  // First above last is the empty range: no rows wait to be shown.
  pendingFirst_ = INT32_MAX;
  pendingLast_ = -1;
  redisplay_ = false;
  // Other threads may be in getMouse at this moment, so the published copy is reset under its
  // lock.
  std::lock_guard<std::mutex> lock(pointerMutex_);
  publishedPointer_ = {};
}

void SdlBackend::setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t, int32_t flags,
                               int32_t) {
  // The old screen goes first, even when the new mode is then refused. Failures are not returned
  // but described in failureReason_.
  closeScreen();
  failureReason_.clear();
  if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide ||
      depth != 32) {
    failureReason_ = "no such screen mode";
    return;
  }
  if (!ensureVideo()) return;
  // Whatever thread opened the screen presents it from now on.
  screenThread_.store(std::this_thread::get_id());
  auto fail = [&](const char* what) {
    // SDL's message is taken before closeScreen, whose own SDL calls could replace it.
    failureReason_ = std::string(what) + ": " + SDL_GetError();
    closeScreen();
  };

  uint32_t windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // This kind of full screen takes the desktop's size, not width by height; updatePlacement
  // measures what the window really got.
  if (flags & kScreenFullScreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, windowFlags);
  if (!window_) return fail("SDL_CreateWindow");
  try {
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    failureReason_ = "out of memory for the screen";
    closeScreen();
    return;
  }
  width_ = width;
  height_ = height;
  modeSwitchAllowed_ = (flags & kScreenNoModeSwitch) == 0;
  wholeMultiples_ = (flags & kScreenIntegerScale) != 0;

  // Comes before the renderer because its outcome decides whether shown_, the renderer and the
  // texture are needed at all.
  if (presenterAllowed_) startPresenterThread();
  if (!presenter_) {
    try {
      shown_.assign(pixels_.size(), 0);
    } catch (const std::bad_alloc&) {
      failureReason_ = "out of memory for the screen";
      closeScreen();
      return;
    }
    // SDL's renderer on this thread, the game's: presenting must never wait
    // for the display, whatever the environment asks.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("SDL_CreateRenderer");
    SDL_RenderSetVSync(renderer_, 0);
  }
  // Without a presenter this also creates the texture, so a null texture_ afterwards means that
  // the start failed.
  updatePlacement();
  if (!presenter_ && !texture_) return fail("SDL_CreateTexture");
  watchDisplayModes();
  readRefreshRate();
  // Minus infinity lies before any clock reading, so no earlier presentation can hold back the
  // first.
  lastPresent_ = -HUGE_VAL;
  // Nothing is shown yet: the first presentation shows every row.
  pendingFirst_ = 0;
  pendingLast_ = height_ - 1;
  // shown_ and pixels_ both start as zeros, so comparing them would find no changed row although
  // the new texture holds nothing defined.
  uploadWhole_ = !presenter_;
  // Needs the placement set above, and gives other threads a position before the first event.
  publishPointer();
}

void SdlBackend::setPresentInterval(double seconds) {
  intervalOverride_ = seconds;
  // A negative override means none; the second argument tells the presenter whether the interval
  // was set by hand.
  if (presenter_) presenter_->setInterval(presentInterval(), intervalOverride_ >= 0);
}

int64_t SdlBackend::presentCount() const {
  return presenter_ ? presenter_->presentCount() : presentCount_;
}

int64_t SdlBackend::handOverCount() const { return presenter_ ? presenter_->handOverCount() : 0; }

bool SdlBackend::vblankPaced() const { return presenter_ && presenter_->pacedByDisplay(); }

Truth SdlBackend::toggleFullScreen() {
  if (!window_) return kFalse;
  // SDL's desktop full screen flag contains the plain full screen bit, so this test catches both
  // kinds.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // The new size changes the placement, and with it the texture or the presenter's rectangle.
  updatePlacement();
  readRefreshRate();
  redisplay_ = true;
  return kTrue;
}

void SdlBackend::updatePlacement() {
  if (!window_ || pixels_.empty()) return;
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  // The presenter draws into the X window as the server has it, which is
  // not always what SDL believes (full screen without a window manager).
  if (presenter_ && readServerWindowSize(&drawableWidth_, &drawableHeight_)) {
    // Points and pixels are taken as one here, so the pointer mapping applies no extra scale
    // between them.
    windowWidth_ = drawableWidth_;
    windowHeight_ = drawableHeight_;
    placement_ = placeScreen(drawableWidth_, drawableHeight_, width_, height_, wholeMultiples_);
    presenter_->setPlacement(placement_, drawableWidth_, drawableHeight_);
    return;
  }
  // SDL_GetWindowSizeInPixels returns nothing, so the comma supplies the 0 that stands for
  // success.
  const int measured = renderer_
                           ? SDL_GetRendererOutputSize(renderer_, &drawableWidth_, &drawableHeight_)
                           : (SDL_GetWindowSizeInPixels(window_, &drawableWidth_, &drawableHeight_), 0);
  // Without a usable measurement one point counts as one pixel.
  if (measured != 0 || drawableWidth_ <= 0 || drawableHeight_ <= 0) {
    drawableWidth_ = windowWidth_;
    drawableHeight_ = windowHeight_;
  }
  const ScreenPlacement placement =
      placeScreen(drawableWidth_, drawableHeight_, width_, height_, wholeMultiples_);
  if (presenter_) {
    placement_ = placement;
    presenter_->setPlacement(placement_, drawableWidth_, drawableHeight_);
    return;
  }
  // Compared before placement_ is overwritten. Only the size matters: a 640x480 screen in a window
  // growing from 800x600 to 800x700 stays 800x600 and merely moves down 50 pixels, so the texture
  // and tables still fit.
  const bool sameSize = texture_ && placement.width == placement_.width &&
                        placement.height == placement_.height;
  placement_ = placement;
  // A minimised window has no drawable: keep the texture for its return.
  if (sameSize || placement.width <= 0) return;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  // Leaves texture_ null when memory runs out; setScreenMode checks for that.
  if (!buildScaler(scaler_, placement_, width_, height_)) return;
  createTexture(placement_.width, placement_.height);
  // A new texture starts undefined: the next presentation uploads every row.
  uploadWhole_ = true;
}

ScreenSurface SdlBackend::screen() {
  // Also covers drawing without lockScreen, and a backend wrapped in another.
  if (presenter_) presenter_->waitUntilRead();
  if (pixels_.empty()) return {};
  return {pixels_.data(), width_, height_, width_ * 4};
}

void SdlBackend::screenLocking() {
  if (presenter_) presenter_->waitUntilRead();
}

// Before a screen is open the sizes are 0, the axes are degenerate and window positions come back
// unchanged. Over the bars the results lie outside the screen.
void SdlBackend::windowToScreen(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) const {
  *x = screenCoordinate(horizontalAxis(placement_, windowWidth_, drawableWidth_, width_), windowX);
  *y = screenCoordinate(verticalAxis(placement_, windowHeight_, drawableHeight_, height_), windowY);
}

void SdlBackend::pointerInScreen(int32_t* x, int32_t* y) const {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  windowToScreen(wx, wy, x, y);
}

SdlBackend::PointerState SdlBackend::readPointer() const {
  PointerState pointer;
  if (videoReady_) pointerInScreen(&pointer.x, &pointer.y);
  pointer.wheel = wheel_;
  pointer.buttons = videoReady_ ? buttonMask(SDL_GetMouseState(nullptr, nullptr)) : 0;
  pointer.clip = (window_ && SDL_GetWindowMouseGrab(window_)) ? 1 : 0;
  return pointer;
}

void SdlBackend::publishPointer() {
  // Read before locking, so that no SDL call is made while other threads wait for the mutex.
  const PointerState pointer = readPointer();
  std::lock_guard<std::mutex> lock(pointerMutex_);
  publishedPointer_ = pointer;
}

void SdlBackend::getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
  PointerState pointer;
  // A default thread id means that no screen has been opened yet, so there is no screen thread to
  // leave SDL to. Other threads get the copy last published, which may be a little old.
  if (onScreenThread() || screenThread_.load() == std::thread::id()) {
    pointer = readPointer();
  } else {
    std::lock_guard<std::mutex> lock(pointerMutex_);
    pointer = publishedPointer_;
  }
  if (x) *x = pointer.x;
  if (y) *y = pointer.y;
  if (wheel) *wheel = pointer.wheel;
  if (buttons) *buttons = pointer.buttons;
  if (clip) *clip = pointer.clip;
}

void SdlBackend::setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) {
  if (!ensureVideo()) return;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  // A negative clip leaves the grab as it is.
  if (window_ && clip >= 0) SDL_SetWindowMouseGrab(window_, clip ? SDL_TRUE : SDL_FALSE);
  if (!window_ || pixels_.empty()) return;
  int32_t cx = 0, cy = 0;
  // Compared in screen pixels: at double size, window positions 6 and 7 both show pixel 3, so
  // asking for 3 moves nothing from either.
  pointerInScreen(&cx, &cy);
  // Warping to where the pointer already is would only add a stray move.
  if (cx == x && cy == y) return;
  const int wx =
      windowCoordinate(horizontalAxis(placement_, windowWidth_, drawableWidth_, width_), x);
  const int wy =
      windowCoordinate(verticalAxis(placement_, windowHeight_, drawableHeight_, height_), y);
  SDL_WarpMouseInWindow(window_, wx, wy);
  if (onScreenThread()) publishPointer();
}

int32_t SdlBackend::nextScreenMode(int32_t depth) {
  // A positive depth builds a new list and yields its first mode; 0 or less continues the list.
  // The result 0 marks its end.
  if (depth > 0) {
    modes_.clear();
    modeIndex_ = 0;
    if (ensureVideo()) {
      // SDL gives a negative index on failure, which becomes the first display.
      const int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
      const int count = SDL_GetNumDisplayModes(display);
      for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        // A mode must fit width * 65536 + height in a signed 32-bit word.
        if (mode.w <= 0 || mode.h <= 0 || mode.w > 0x7FFF || mode.h > 0xFFFF) continue;
        // Counts the bits a pixel occupies, so a format with 24 colour bits stored in four bytes
        // is 32.
        if (static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8 != depth) continue;
        modes_.push_back(mode.w * 65536 + mode.h);
      }
      // The width is in the upper half, so this orders by width, then height; 1920x1080 is
      // 125830200. Sorting also brings together sizes listed once per refresh rate, as unique
      // drops only neighbours.
      std::sort(modes_.begin(), modes_.end());
      modes_.erase(std::unique(modes_.begin(), modes_.end()), modes_.end());
    }
  }
  if (modeIndex_ >= modes_.size()) return 0;
  return modes_[modeIndex_++];
}

double SdlBackend::timerSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(counterFrequency_);
}

void SdlBackend::sleepMs(int32_t milliseconds, int32_t) {
  // Before the sleep: the presenter thread then reads the screen while this
  // one sleeps.
  if (onScreenThread()) presentIfDue();
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace brindle
