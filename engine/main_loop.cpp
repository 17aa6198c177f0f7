// The main loop: once per frame it measures the frame time, takes one input
// event, dispatches window events to the global lists, redraws the queued
// rectangles, draws the software cursor and runs the update handlers.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/image.h"

namespace brindle {

namespace {

// framesPerSecond is 1 over a mean frame time: a running mean over the first
// frames, then an exponential mean of this weight, so it settles within
// about this many frames and shrugs off a single slow one.
constexpr int32_t kRateSmoothingFrames = 32;

// `value` held within the 32-bit range.
int32_t saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

Scene& currentScene() {
  Engine& e = engine();
  return e.scenes[e.currentScene];
}

bool softwareCursorActive() {
  const Engine& e = engine();
  return e.cursorShown != kFalse && e.cursorImage != nullptr;
}

// Queues the area the cursor picture leaves and enters when the pointer
// moves from the stored position to (newX, newY), then stores the new one.
void followPointer(int32_t newX, int32_t newY) {
  Engine& e = engine();
  const Image& picture = *e.cursorImage;
  Rect area;
  area.x = std::min(newX, e.mouseX);
  area.y = std::min(newY, e.mouseY);
  area.width = saturate(std::abs(static_cast<int64_t>(newX) - e.mouseX) +
                        2 * (static_cast<int64_t>(picture.width) - e.cursorOffsetX));
  area.height = saturate(std::abs(static_cast<int64_t>(newY) - e.mouseY) +
                         2 * (static_cast<int64_t>(picture.height) - e.cursorOffsetY));
  queueRedraw(area);
  e.mouseX = newX;
  e.mouseY = newY;
}

// Dispatches the polled event and yields the type the update handlers see.
int32_t dispatchEvent(const InputEvent& event) {
  Engine& e = engine();
  switch (event.type) {
    case kMouseMove:
      if (softwareCursorActive()) followPointer(event.x, event.y);
      return event.type;
    case kKeyPress:
    case kKeyRelease:
    case kKeyRepeat:
    case kButtonPress:
    case kButtonRelease:
    case kHorizontalWheel:
    case kPadButtonPress:
    case kPadButtonRelease:
    case kPadAxisMotion:
    case kPadConnected:
    case kPadDisconnected:
      return event.type;
    case kMouseEnter:
      fire(e.onMouseEnter);
      e.mouseInside = kTrue;
      return -1;
    case kMouseLeave:
      fire(e.onMouseLeave);
      e.mouseInside = kFalse;
      if (softwareCursorActive()) followPointer(event.x, event.y);
      return -1;
    case kFocusGained:
      fire(e.onFocusGained);
      return -1;
    case kFocusLost:
      fire(e.onFocusLost);
      return -1;
    case kCloseRequest:
      engineQuit(kFalse);
      return -1;
    default:  // double click, wheel, unknown
      return -1;
  }
}

// One rectangle's draw pass. A clip a handler set with setDrawClip holds for
// its own pass only: neither the next rectangle nor the cursor inherits it.
void drawRectangle(Image& target, Rect& rect) {
  fire(currentScene().onDraw, target, rect);
  clearDrawClip();
}

// Hands the queued rectangles to the current scene's draw handlers. Each
// handler gets its own copy of the rectangle and the list is indexed afresh
// for every call, so a handler that queues a redraw (moving the storage)
// leaves no one holding a stale reference; what it queued is dropped with the
// rest when the pass empties the list.
void redrawQueued(Image& target) {
  Engine& e = engine();
  const Rect& head = e.redrawList.items[0];
  if (head.x == 0 && head.y == 0 && head.width == e.screenWidth &&
      head.height == e.screenHeight) {
    Rect rect = head;
    drawRectangle(target, rect);
  } else {
    const int32_t count = e.redrawList.count;
    for (int32_t i = 0; i < count; ++i) {
      Rect rect = e.redrawList.items[i];
      drawRectangle(target, rect);
    }
  }
  clearRedraws();
}

// Pad events do not keep the picture off the screen: a stick moving a
// sprite brings one nearly every frame.
bool drawsCursor(int32_t eventType) {
  return eventType == kMouseMove || eventType == -1 ||
         (eventType >= kPadButtonPress && eventType <= kPadDisconnected);
}

void drawCursor(int32_t eventType) {
  const Engine& e = engine();
  if (!drawsCursor(eventType)) return;
  if (!softwareCursorActive() || e.mouseInside == kFalse) return;
  drawImage(*e.cursorImage, nullptr, saturate(static_cast<int64_t>(e.mouseX) + e.cursorOffsetX),
            saturate(static_cast<int64_t>(e.mouseY) + e.cursorOffsetY), 0, 0, 0, 0, kDrawAlpha);
}

// The sleep that ends a frame begun at `frameStart`: the rest of the frame
// limit's period rounded to the millisecond, never under the 1 ms every frame
// sleeps. The clock is read only under a limit, so a game without one reads
// it exactly as often as before.
int32_t frameSleepMs(double frameStart) {
  const int32_t limit = engine().frameLimit;
  if (limit <= 0) return 1;
  const double rest = 1.0 / limit - (timerSeconds() - frameStart);
  if (!(rest > 0.0015)) return 1;
  return static_cast<int32_t>(std::lround(std::min(rest, 1.0) * 1000.0));
}

void countFrame(double frameTime) {
  Engine& e = engine();
  if (e.frameCount < INT32_MAX) e.frameCount += 1;
  // A clock that went back gives no rate either.
  if (!(frameTime > 0.0)) return;
  const double meanBefore = e.framesPerSecond > 0.0f ? 1.0 / e.framesPerSecond : frameTime;
  const int32_t weight = std::min(e.frameCount, kRateSmoothingFrames);
  const double mean = meanBefore + (frameTime - meanBefore) / weight;
  e.framesPerSecond = static_cast<float>(1.0 / mean);
}

// What the loop keeps from one frame to the next. The draw target lives from
// the loop's start until after its last unlock.
struct LoopState {
  Image* target = nullptr;
  double timeStamp = 0.0;
  InputEvent event{};
};
LoopState loop;

}  // namespace

void setFrameLimit(int32_t framesPerSecond) {
  engine().frameLimit = std::max(framesPerSecond, 0);
}

Truth beginMainLoop() {
  Engine& e = engine();
  if (e.loopEntered) return kFalse;
  if (e.currentScene < 0) return kFalse;
  loop.target = new Image;
  loop.timeStamp = timerSeconds();
  loop.event = InputEvent{};
  e.loopEntered = kTrue;
  fire(e.onLoopStart);
  e.running = kTrue;
  lockScreen();
  return kTrue;
}

Truth stepMainLoop() {
  Engine& e = engine();
  if (!loop.target) return kFalse;
  InputEvent& event = loop.event;
  const double frameTime = timerSeconds() - loop.timeStamp;
  loop.timeStamp = timerSeconds();

  beginInputFrame(e.input);
  int32_t eventType = -1;
  if (pollEvent(event)) {
    applyInputEvent(e.input, event);
    eventType = dispatchEvent(event);
  }

  if (e.redrawList.count >= 1) {
    redrawQueued(*loop.target);
    drawCursor(eventType);
  }

  countFrame(frameTime);

  fire(currentScene().onUpdate, static_cast<float>(frameTime), eventType, event);

  unlockScreen(-1, -1);
  sleepMs(frameSleepMs(loop.timeStamp), 1);
  lockScreen();
  if (e.running) return kTrue;
  unlockScreen(-1, -1);
  delete loop.target;
  loop.target = nullptr;
  return kFalse;
}

void runMainLoop() {
  if (!beginMainLoop()) return;
  // A host that runs the frames itself (a browser page) takes them over here.
  if (hostRunsFrames(&stepMainLoop)) return;
  while (stepMainLoop()) {
  }
}

}  // namespace brindle
