// The web backend's pads: what brindle_web_pads.js polls from the Gamepad
// API each animation frame, turned into the pad events the SDL backend
// queues for the same pad. Only pads with the browser's standard mapping are
// reported, as SDL reports only pads it has a mapping for; their buttons
// and axes are the ones SDL's mapping of such a pad gives.
#include <emscripten.h>

#include <algorithm>

#include "platform/pad_queue.h"
#include "platform/web/web_backend.h"

namespace brindle {

namespace {

// Most events kept waiting, as on the desktop: a pad polled while the game
// stalls cannot flood the queue.
constexpr size_t kMaxQueuedPadEvents = 4096;

// The engine's button of each button of the standard mapping, by its index
// there; 0 for 6 and 7, the triggers, which are axes.
constexpr int32_t kStandardButtons[] = {
    kPadA,         kPadB,          kPadX,    kPadY,     kPadLeftShoulder, kPadRightShoulder,
    0,             0,              kPadBack, kPadStart, kPadLeftStick,    kPadRightStick,
    kPadUp,        kPadDown,       kPadLeft, kPadRight, kPadGuide,
};
constexpr int32_t kStandardButtonCount =
    static_cast<int32_t>(sizeof kStandardButtons / sizeof kStandardButtons[0]);

uint32_t bitOf(int32_t button) { return 1u << button; }

bool queueLimited(std::deque<InputEvent>& queue, const InputEvent& event) {
  if (queue.size() >= kMaxQueuedPadEvents) return false;
  queue.push_back(event);
  return true;
}

// The engine's buttons down in a poll's standard-mapping bits.
uint32_t engineButtons(uint32_t pressed) {
  uint32_t held = 0;
  for (int32_t i = 0; i < kStandardButtonCount; ++i)
    if ((pressed & (1u << i)) && kStandardButtons[i]) held |= bitOf(kStandardButtons[i]);
  return held;
}

}  // namespace

int32_t WebBackend::padCount() {
  if (!padsAsked_) {
    padsAsked_ = true;
    EM_ASM({
      if (Module.brindlePadsStart) Module.brindlePadsStart();
    });
  }
  return static_cast<int32_t>(pads_.size());
}

const char* WebBackend::padName(int32_t player) {
  for (const Pad& pad : pads_)
    if (pad.player == player) return pad.name.c_str();
  return nullptr;
}

Truth WebBackend::padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) {
  const auto pad = std::find_if(pads_.begin(), pads_.end(),
                                [player](const Pad& p) { return p.player == player; });
  if (pad == pads_.end() || low < 0 || low > 0xFFFF || high < 0 || high > 0xFFFF ||
      milliseconds < 0)
    return kFalse;
  const int rumbles = EM_ASM_INT(
      { return Module.brindlePadRumble ? Module.brindlePadRumble($0, $1, $2, $3) : 0; },
      pad->index, milliseconds == 0 ? 0 : low, milliseconds == 0 ? 0 : high, milliseconds);
  return rumbles ? kTrue : kFalse;
}

void WebBackend::padPolled(int32_t index, const char* name, uint32_t pressed,
                           const int32_t* axes) {
  auto pad = std::find_if(pads_.begin(), pads_.end(),
                          [index](const Pad& p) { return p.index == index; });
  if (pad == pads_.end()) {
    Pad added;
    added.index = index;
    added.name = name ? name : "";
    while (std::any_of(pads_.begin(), pads_.end(),
                       [&added](const Pad& p) { return p.player == added.player; }))
      ++added.player;
    pads_.push_back(added);
    pad = pads_.end() - 1;
    queueLimited(events_, padEvent(kPadConnected, 0, 0, pad->player));
  }
  const uint32_t down = engineButtons(pressed);
  // A button released at a focus loss counts again once let go.
  pad->waitForRelease &= down;
  const uint32_t now = down & ~pad->waitForRelease;
  for (int32_t button = 1; button <= kPadButtonCount; ++button) {
    const uint32_t bit = bitOf(button);
    if ((now & bit) == (pad->held & bit)) continue;
    queueLimited(events_,
                 padEvent(now & bit ? kPadButtonPress : kPadButtonRelease, button, 0, pad->player));
  }
  pad->held = now;
  for (int32_t axis = 0; axis < kPadAxisCount; ++axis) {
    const bool trigger = axis + 1 == kPadLeftTrigger || axis + 1 == kPadRightTrigger;
    const int32_t value = std::clamp(axes[axis], trigger ? 0 : -32768, 32767);
    if (value == pad->axes[axis]) continue;
    pad->axes[axis] = value;
    queuePadAxisMotion(events_, padEvent(kPadAxisMotion, axis + 1, value, pad->player),
                       kMaxQueuedPadEvents);
  }
}

void WebBackend::padGone(int32_t index) {
  const auto pad = std::find_if(pads_.begin(), pads_.end(),
                                [index](const Pad& p) { return p.index == index; });
  if (pad == pads_.end()) return;
  // A pad that goes cannot release its buttons any more.
  for (int32_t button = 1; button <= kPadButtonCount; ++button)
    if (pad->held & bitOf(button))
      queueLimited(events_, padEvent(kPadButtonRelease, button, 0, pad->player));
  queueLimited(events_, padEvent(kPadDisconnected, 0, 0, pad->player));
  pads_.erase(pad);
}

void WebBackend::padsLoseFocus() {
  for (Pad& pad : pads_) {
    for (int32_t button = 1; button <= kPadButtonCount; ++button)
      if (pad.held & bitOf(button))
        queueLimited(events_, padEvent(kPadButtonRelease, button, 0, pad.player));
    pad.waitForRelease |= pad.held;
    pad.held = 0;
  }
}

}  // namespace brindle

// The entry points brindle_web_pads.js calls after each poll.
extern "C" {

// The axes: left x and y, right x and y, left and right trigger.
EMSCRIPTEN_KEEPALIVE void brindle_web_pad(int32_t index, const char* name, uint32_t pressed,
                                          int32_t leftX, int32_t leftY, int32_t rightX,
                                          int32_t rightY, int32_t leftTrigger,
                                          int32_t rightTrigger) {
  const int32_t axes[brindle::kPadAxisCount] = {leftX,  leftY,       rightX,
                                                rightY, leftTrigger, rightTrigger};
  if (brindle::WebBackend* page = brindle::webEventTarget())
    page->padPolled(index, name, pressed, axes);
}

EMSCRIPTEN_KEEPALIVE void brindle_web_pad_gone(int32_t index) {
  if (brindle::WebBackend* page = brindle::webEventTarget()) page->padGone(index);
}

EMSCRIPTEN_KEEPALIVE void brindle_web_pads_blur() {
  if (brindle::WebBackend* page = brindle::webEventTarget()) page->padsLoseFocus();
}

}  // extern "C"
