// The web backend's screen, input queue, clock and frame loop.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <climits>

#include "platform/mouse_move_queue.h"
#include "platform/web/canvas_bytes.h"

namespace brindle {

namespace {

// Not owned. While it is null the exported entry points below drop the page's events.
WebBackend* eventTarget = nullptr;
// Kept at file scope because the main loop callback takes no argument. Null means no loop is
// wanted, and runOneFrame then does nothing.
FrameStep runningStep = nullptr;

// The sum is formed in 64 bits and then clamped, so 2147483647 + 1 stays 2147483647 instead of
// overflowing.
int32_t saturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

// The two values travel in x and y whatever the type: a position, a button mask, a wheel total, or
// a scancode and its ascii. The remaining fields are zero.
InputEvent makeEvent(int32_t type, int32_t first = 0, int32_t second = 0) {
  InputEvent event{};
  event.type = type;
  event.x = first;
  event.y = second;
  return event;
}

// A true result from the step keeps the loop going. On false the step is cleared and the loop
// cancelled before the page hears that the game is over.
void runOneFrame() {
  if (!runningStep || runningStep()) return;
  runningStep = nullptr;
  emscripten_cancel_main_loop();
  EM_ASM({
    if (Module.brindleGameOver) Module.brindleGameOver();
  });
}

}  // namespace

// The pointer is only borrowed, so the backend must outlive its use here or be replaced by null
// first.
void setWebEventTarget(WebBackend* backend) { eventTarget = backend; }

WebBackend* webEventTarget() { return eventTarget; }

void WebBackend::queueEvent(const InputEvent& event) { events_.push_back(event); }

void WebBackend::pointerMoved(int32_t x, int32_t y) {
  // Taken before the stored position is overwritten: a move from x 100 to 130 gives dx 30. After
  // setMouse the difference counts from the position set there.
  const int32_t dx = saturatingAdd(x, -pointerX_), dy = saturatingAdd(y, -pointerY_);
  pointerX_ = x;
  pointerY_ = y;
  if (mergeMouseMove(events_, x, y, dx, dy)) return;
  InputEvent event = makeEvent(kMouseMove, x, y);
  event.dx = dx;
  event.dy = dy;
  events_.push_back(event);
}

void WebBackend::buttonChanged(int32_t button, bool pressed) {
  // `button` is a mask bit, not an index. A report that matches the held state queues nothing, so
  // a repeated press yields one event. With buttons_ at 1, pressing 2 makes it 3.
  if (pressed == ((buttons_ & button) != 0)) return;
  buttons_ = pressed ? buttons_ | button : buttons_ & ~button;
  events_.push_back(makeEvent(pressed ? kButtonPress : kButtonRelease, button));
}

void WebBackend::wheelTurned(int32_t steps, bool horizontal) {
  // The event carries the running total, not the step: at 3, one notch down queues 2.
  int32_t& position = horizontal ? horizontalWheel_ : wheel_;
  position = saturatingAdd(position, steps);
  events_.push_back(makeEvent(horizontal ? kHorizontalWheel : kWheel, position));
}

void WebBackend::setWindowTitle(const char* text) {
  EM_ASM({ document.title = UTF8ToString($0); }, text ? text : "");
}

void WebBackend::setScreenMode(int32_t width, int32_t height, int32_t, int32_t, int32_t flags,
                               int32_t) {
  // A size below 1 leaves the previous mode and its pixels untouched.
  if (width < 1 || height < 1) return;
  wholeMultiples_ = (flags & kScreenIntegerScale) != 0;
  width_ = width;
  height_ = height;
  // Starts the new screen at zero, and may move the storage, so a surface taken earlier must be
  // fetched again.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // The page's presenter says whether it takes the words as they are.
  presenterTakesWords_ = EM_ASM_INT(
                             {
                               return Module.brindleScreenMode ? Module.brindleScreenMode($0, $1)
                                                               : 0;
                             },
                             width, height) != 0;
  rgba_.assign(presenterTakesWords_ ? 0 : pixels_.size() * 4, 0);
}

ScreenSurface WebBackend::screen() {
  ScreenSurface surface;
  if (pixels_.empty()) return surface;
  surface.pixels = pixels_.data();
  surface.width = width_;
  surface.height = height_;
  // In bytes, four per pixel: a width of 320 gives 1280.
  surface.pitch = width_ * 4;
  return surface;
}

// Both rows are inclusive and clamped to the screen; a range left empty presents nothing.
void WebBackend::present(int32_t firstRow, int32_t lastRow) {
  if (pixels_.empty()) return;
  if (firstRow < 0) firstRow = 0;
  if (lastRow >= height_) lastRow = height_ - 1;
  if (lastRow < firstRow) return;
  // Read before the conversion, so a time measured from it includes that work.
  const double startMs = emscripten_get_now();
  const size_t begin = static_cast<size_t>(firstRow) * static_cast<size_t>(width_);
  // One past the last pixel: at width 320, rows 10 to 19 run from 3200 up to 6400.
  const size_t end = (static_cast<size_t>(lastRow) + 1) * static_cast<size_t>(width_);
  const void* rows = pixels_.data() + begin;
  if (!presenterTakesWords_) {
    // Converted rows keep their place in the full-size buffer, so pixel 3200 starts at byte 12800.
    toCanvasBytes(pixels_.data() + begin, end - begin, rgba_.data() + begin * 4);
    rows = rgba_.data() + begin * 4;
  }
  EM_ASM(
      {
        if (Module.brindlePresent) Module.brindlePresent($0, $1, $2, $3, $4);
      },
      rows, width_, firstRow, lastRow - firstRow + 1, startMs);
}

// Oldest first; `event` is left unchanged when nothing waits.
Truth WebBackend::pollEvent(InputEvent& event) {
  if (events_.empty()) return kFalse;
  event = events_.front();
  events_.pop_front();
  return kTrue;
}

// Reports the state as of the page's latest call, which can be ahead of events still queued. Null
// outputs are skipped.
void WebBackend::getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
  if (x) *x = pointerX_;
  if (y) *y = pointerY_;
  if (wheel) *wheel = wheel_;
  if (buttons) *buttons = buttons_;
  if (clip) *clip = 0;
}

void WebBackend::setMouse(int32_t x, int32_t y, int32_t visible, int32_t) {
  // A page cannot move the pointer; the position the game sets is the one it
  // reads back until the pointer moves.
  pointerX_ = x;
  pointerY_ = y;
  EM_ASM(
      {
        if (Module.brindlePointerVisible) Module.brindlePointerVisible($0);
      },
      visible);
}

int32_t WebBackend::nextScreenMode(int32_t) { return 0; }

double WebBackend::timerSeconds() { return emscripten_get_now() / 1000.0; }

void WebBackend::sleepMs(int32_t, int32_t) {}

Truth WebBackend::runFrames(FrameStep step) {
  // Set before the loop starts, since runOneFrame returns at once without a step.
  runningStep = step;
  // 0 frames per second: one per animation frame. The last argument unwinds
  // the caller's stack now, so nothing after this call runs.
  emscripten_set_main_loop(&runOneFrame, 0, 1);
  return kTrue;
}

}  // namespace brindle

// The entry points brindle_web.js calls with the page's events.
extern "C" {

EMSCRIPTEN_KEEPALIVE void brindle_web_key(int32_t type, int32_t scancode, int32_t ascii) {
  if (brindle::eventTarget)
    brindle::eventTarget->queueEvent(brindle::makeEvent(type, scancode, ascii));
}

EMSCRIPTEN_KEEPALIVE void brindle_web_pointer(int32_t x, int32_t y) {
  if (brindle::eventTarget) brindle::eventTarget->pointerMoved(x, y);
}

EMSCRIPTEN_KEEPALIVE void brindle_web_button(int32_t button, int32_t pressed) {
  if (brindle::eventTarget) brindle::eventTarget->buttonChanged(button, pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void brindle_web_wheel(int32_t steps, int32_t horizontal) {
  if (brindle::eventTarget) brindle::eventTarget->wheelTurned(steps, horizontal != 0);
}

// Enter and leave (9, 10) with the pointer's position; focus (11, 12).
EMSCRIPTEN_KEEPALIVE void brindle_web_window(int32_t type, int32_t x, int32_t y) {
  // Only queues: the stored pointer position and held buttons stay as they were, so getMouse does
  // not change.
  if (brindle::eventTarget) brindle::eventTarget->queueEvent(brindle::makeEvent(type, x, y));
}

}  // extern "C"
