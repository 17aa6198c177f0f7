// Event translation for the SDL backend: SDL's queue is drained into the
// backend's own queue of InputEvents on every poll. Consecutive pointer moves
// are merged there, so a fast mouse never builds a backlog for a game that
// takes one event per frame.
#include <algorithm>

#include "platform/mouse_move_queue.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/sdl_backend.h"

namespace brindle {

namespace {

// SDL events taken from SDL's queue in one go.
constexpr int kDrainBatch = 64;

InputEvent makeEvent(int32_t type, int32_t second = 0, int32_t third = 0, int32_t dx = 0,
                     int32_t dy = 0) {
  InputEvent event;
  event.type = type;
  event.x = second;
  event.y = third;
  event.dx = dx;
  event.dy = dy;
  return event;
}

int32_t saturatingAdd(int32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t buttonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return kButtonLeft;
    case SDL_BUTTON_RIGHT:
      return kButtonRight;
    case SDL_BUTTON_MIDDLE:
      return kButtonMiddle;
    default:
      return 0;
  }
}

}  // namespace

Truth SdlBackend::pollEvent(InputEvent& event) {
  // SDL's queue and the window belong to the screen's thread; before any
  // screen was opened (a game polling only its pads) the caller's thread.
  if (!onScreenThread() && screenThread_.load() != std::thread::id()) return kFalse;
  if (videoReady_ || pads_.started()) drainSdlQueue();
  presentIfDue();
  if (events_.empty()) return kFalse;
  event = events_.front();
  events_.pop_front();
  // A key press handed out can no longer take the text typed with it.
  if (events_.empty()) lastWasKeyPress_ = false;
  return kTrue;
}

void SdlBackend::drainSdlQueue() {
  SDL_PumpEvents();
  SDL_Event batch[kDrainBatch];
  for (;;) {
    const int count =
        SDL_PeepEvents(batch, kDrainBatch, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i) translate(batch[i]);
    if (count < kDrainBatch) break;
  }
  checkDisplayModes();
  if (onScreenThread()) publishPointer();
}

bool SdlBackend::queue(const InputEvent& event) {
  if (events_.size() >= kMaxQueuedEvents) return false;
  events_.push_back(event);
  return true;
}

void SdlBackend::translate(const SDL_Event& event) {
  // Typed text refines only the key press directly before it.
  const bool afterKeyPress = lastWasKeyPress_;
  lastWasKeyPress_ = false;
  switch (event.type) {
    case SDL_QUIT:
      queueCloseRequest();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      translateKey(event.key);
      break;
    case SDL_TEXTINPUT:
      if (afterKeyPress && !events_.empty()) translateText(event.text);
      break;
    case SDL_MOUSEMOTION:
      translateMotion(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      translateButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      translateWheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      translateWindow(event.window);
      break;
    case SDL_DISPLAYEVENT:
      // A display came, went or turned: the window's may be another now.
      readRefreshRate();
      break;
    case SDL_RENDER_TARGETS_RESET:
      restoreTexture(false);
      break;
    case SDL_RENDER_DEVICE_RESET:
      restoreTexture(true);
      break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      // A file or text dropped on the window: the game has no use for it,
      // but the name is ours to free.
      SDL_free(event.drop.file);
      break;
    default:
      pads_.translate(event, events_, kMaxQueuedEvents);
      break;
  }
}

void SdlBackend::translateKey(const SDL_KeyboardEvent& key) {
  const bool pressed = key.type == SDL_KEYDOWN;
  if (key.keysym.scancode == SDL_SCANCODE_RETURN) {
    // Alt+Enter switches between window and full screen; the game sees
    // neither its press nor its release.
    if (!pressed && swallowEnterRelease_) {
      swallowEnterRelease_ = false;
      return;
    }
    if (pressed && (key.keysym.mod & KMOD_ALT) && modeSwitchAllowed_ && window_) {
      if (!key.repeat) toggleFullScreen();
      swallowEnterRelease_ = true;
      return;
    }
  }
  // F11 too, as in most programs; a game that opened with flag 4 gets it as
  // a key and may call toggleFullScreen itself.
  if (key.keysym.scancode == SDL_SCANCODE_F11 && modeSwitchAllowed_ && window_) {
    if (pressed && !key.repeat) toggleFullScreen();
    return;
  }
  const int32_t scancode = pcScanCode(key.keysym.scancode);
  int32_t ascii = keyAscii(key.keysym.sym, key.keysym.mod);
  const size_t slot = static_cast<size_t>(key.keysym.scancode);
  const bool known = slot < pressAscii_.size();
  if (!pressed && known && pressAscii_[slot] >= 0) ascii = pressAscii_[slot];
  if (known) pressAscii_[slot] = pressed ? static_cast<int16_t>(ascii) : -1;
  if (scancode == 0 && ascii == 0) return;
  const int32_t type = pressed ? (key.repeat ? kKeyRepeat : kKeyPress) : kKeyRelease;
  if (!queue(makeEvent(type, scancode, ascii)) || !pressed) return;
  lastWasKeyPress_ = true;
  lastKeySlot_ = slot;
}

void SdlBackend::translateText(const SDL_TextInputEvent& text) {
  // The text follows the keyboard layout; the key code alone does not.
  const unsigned char first = static_cast<unsigned char>(text.text[0]);
  const bool singleAscii = first != 0 && first < 0x80 && text.text[1] == 0;
  const int32_t ascii = singleAscii ? first : 0;
  events_.back().ascii = ascii;
  if (lastKeySlot_ < pressAscii_.size()) pressAscii_[lastKeySlot_] = static_cast<int16_t>(ascii);
}

void SdlBackend::translateMotion(const SDL_MouseMotionEvent& motion) {
  // SDL reports window points; the game gets screen pixels, and a move's
  // distance is the one between the screen pixels it left and reached.
  int32_t x = 0, y = 0, fromX = 0, fromY = 0;
  windowToScreen(motion.x, motion.y, &x, &y);
  windowToScreen(saturatingAdd(motion.x, -static_cast<int64_t>(motion.xrel)),
                 saturatingAdd(motion.y, -static_cast<int64_t>(motion.yrel)), &fromX, &fromY);
  const int64_t dx = static_cast<int64_t>(x) - fromX;
  const int64_t dy = static_cast<int64_t>(y) - fromY;
  if (mergeMouseMove(events_, x, y, dx, dy)) return;
  queue(makeEvent(kMouseMove, x, y, saturatingAdd(0, dx), saturatingAdd(0, dy)));
}

void SdlBackend::translateButton(const SDL_MouseButtonEvent& event, bool pressed) {
  const int32_t button = buttonOf(event.button);
  if (button == 0) return;
  if (pressed) {
    heldButtons_ |= button;
    releasedOnFocusLoss_ &= ~button;
    queue(makeEvent(kButtonPress, button));
    if (event.clicks >= 2 && event.clicks % 2 == 0) queue(makeEvent(kDoubleClick, button));
    return;
  }
  // The game already had this release when the window lost focus.
  if (releasedOnFocusLoss_ & button) {
    releasedOnFocusLoss_ &= ~button;
    return;
  }
  heldButtons_ &= ~button;
  queue(makeEvent(kButtonRelease, button));
}

void SdlBackend::translateWheel(const SDL_MouseWheelEvent& wheel) {
  const int64_t sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  if (wheel.y != 0) {
    wheel_ = saturatingAdd(wheel_, sign * wheel.y);
    queue(makeEvent(kWheel, wheel_));
  }
  if (wheel.x != 0) {
    horizontalWheel_ = saturatingAdd(horizontalWheel_, sign * wheel.x);
    queue(makeEvent(kHorizontalWheel, horizontalWheel_));
  }
}

void SdlBackend::queueCloseRequest() {
  // One click on the close box may reach SDL twice; the game asks once.
  if (!events_.empty() && events_.back().type == kCloseRequest) return;
  queue(makeEvent(kCloseRequest));
}

void SdlBackend::translateWindow(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_ENTER: {
      int32_t x = 0, y = 0;
      pointerInScreen(&x, &y);
      queue(makeEvent(kMouseEnter, x, y));
      break;
    }
    case SDL_WINDOWEVENT_LEAVE:
      queue(makeEvent(kMouseLeave));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      queue(makeEvent(kFocusGained));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      queue(makeEvent(kFocusLost));
      // Releases happen elsewhere now: the game must not keep a button down.
      for (int32_t button : {kButtonLeft, kButtonRight, kButtonMiddle}) {
        if (!(heldButtons_ & button)) continue;
        queue(makeEvent(kButtonRelease, button));
        releasedOnFocusLoss_ |= button;
      }
      heldButtons_ = 0;
      pads_.releaseHeld(events_, kMaxQueuedEvents);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      queueCloseRequest();
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      redisplay_ = true;
      break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // The screen's place in the window, and the display under it with
      // its refresh rate, may have changed.
      updatePlacement();
      readRefreshRate();
      redisplay_ = true;
      break;
    default:
      break;
  }
}

}  // namespace brindle
