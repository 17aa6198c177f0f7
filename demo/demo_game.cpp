// The bouncing-ball demo: a background, a tinted, faded ball that falls,
// bounces off the floor and the side walls and can be grabbed, dragged and
// thrown with the left button, and a picture cursor. Escape quits.
#include "demo/demo_game.h"

#include <cmath>
#include <cstdint>

#include "engine/colour/colour.h"
#include "engine/image/draw.h"
#include "engine/image/effects.h"
#include "engine/image/load.h"
#include "engine/image/pixel_access.h"

namespace brindle {

namespace {

// Built after this file's engine lifetime guard (engine.h), so after the
// engine record, and destroyed before it.
DemoState state;

// The ball's shadow lies outside its box.
constexpr int32_t kShadowRight = 7;
constexpr int32_t kShadowBottom = 9;
// The tint: grey first, then every channel shifted by this colour.
constexpr int32_t kTintRed = -128;
constexpr int32_t kTintGreen = -128;
constexpr int32_t kTintBlue = 69;
constexpr uint8_t kRestingOpacity = 205;
constexpr uint8_t kHoverOpacity = 255;
// Alpha a picture pixel needs, above this, to count as part of the ball.
constexpr uint32_t kGrabAlphaThreshold = 30;
constexpr int32_t kCursorOffset = 5;
constexpr int32_t kEscapeScancode = 1;
constexpr int32_t kBallDrawMode = 16;  // blendNegation

// Motion constants, single precision; the products are formed in double and
// stored back as floats.
constexpr float kGravityPerFrame = 20.0f;
constexpr float kThrowFactor = 2.0f;
constexpr float kBounceFactor = 0.7f;
constexpr float kFloorFriction = 0.9f;
constexpr float kWallFactor = 2.0f;  // a wall reverses vx and scales it by 0.7 * 2

// The nearest pixel, halves to even. A runaway speed cannot make the
// conversion undefined: values beyond 32 bits saturate, and NaN (a zero frame
// time times an infinite speed) keeps the position.
int32_t nearestPixel(double value, int32_t current) {
  if (std::isnan(value)) return current;
  const double rounded = std::nearbyint(value);
  if (rounded <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (rounded >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

int32_t saturated(int64_t value) {
  if (value < INT32_MIN) return INT32_MIN;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

float scaled(float factor, float value) {
  return static_cast<float>(static_cast<double>(factor) * static_cast<double>(value));
}

void queueWholeScreen() {
  Rect whole{};
  queueRedraw(whole);
}

Rect ballBox(const Ball& ball) { return Rect{ball.x, ball.y, ball.boxWidth, ball.boxHeight}; }

// Keeps one coordinate of the box on the screen: below 0 becomes 0, past the
// far edge moves back inside. Yields whether it had to.
bool keepInside(int32_t& position, int32_t size, int32_t limit) {
  if (position < 0) {
    position = 0;
    return true;
  }
  if (static_cast<int64_t>(position) + size > limit) {
    position = limit - size;
    return true;
  }
  return false;
}

void dragBall(Ball& ball, const InputEvent& event) {
  const Engine& e = engine();
  ball.x = saturated(static_cast<int64_t>(ball.x) + event.dx);
  ball.y = saturated(static_cast<int64_t>(ball.y) + event.dy);
  ball.vx = static_cast<float>(static_cast<int64_t>(kThrowFactor) * event.dx);
  ball.vy = static_cast<float>(static_cast<int64_t>(kThrowFactor) * event.dy);
  keepInside(ball.x, ball.boxWidth, e.screenWidth);
  keepInside(ball.y, ball.boxHeight, e.screenHeight);
  queueWholeScreen();
}

void updateHover(Ball& ball) {
  const Rect box = ballBox(ball);
  const bool over = isMouseOver(ball.image, box, kFalse, kGrabAlphaThreshold) != kFalse;
  if (over && ball.hover == kFalse) {
    ball.hover = kTrue;
    setOpacity(ball.image, kHoverOpacity);
    queueWholeScreen();
  } else if (!over && ball.hover != kFalse) {
    ball.hover = kFalse;
    setOpacity(ball.image, kRestingOpacity);
    queueWholeScreen();
  }
}

void handleEvent(Ball& ball, int32_t eventType, const InputEvent& event) {
  switch (eventType) {
    case kKeyPress:
      if (event.scancode == kEscapeScancode) engineQuit(kFalse);
      break;
    case kMouseMove:
      if (ball.dragging != kFalse) {
        dragBall(ball, event);
      } else {
        updateHover(ball);
      }
      break;
    case kButtonPress:
      if (event.button == kButtonLeft && ball.hover != kFalse) ball.dragging = kTrue;
      break;
    case kButtonRelease:
      if (event.button == kButtonLeft) ball.dragging = kFalse;
      break;
    default:
      break;
  }
}

// The step tests the box's bottom against the screen width, not its height,
// so on a screen wider than tall it runs whenever the ball is not held, even
// at rest; gravity is added per frame, whatever the frame time.
void moveBall(Ball& ball, float frameTime) {
  const Engine& e = engine();
  const bool moving = static_cast<int64_t>(ball.y) + ball.boxHeight < e.screenWidth ||
                      ball.vy > 0.0f || ball.vx > 0.0f;
  if (ball.dragging != kFalse || !moving) return;

  ball.vy = ball.vy + kGravityPerFrame;
  const double dt = frameTime;
  ball.y = nearestPixel(ball.y + dt * static_cast<double>(ball.vy), ball.y);
  ball.x = nearestPixel(ball.x + dt * static_cast<double>(ball.vx), ball.x);

  if (static_cast<int64_t>(ball.y) + ball.boxHeight > e.screenHeight) {
    ball.y = e.screenHeight - ball.boxHeight;
    ball.vy = scaled(-kBounceFactor, ball.vy);
    ball.vx = scaled(kFloorFriction, ball.vx);
  }
  if (keepInside(ball.x, ball.boxWidth, e.screenWidth)) {
    ball.vx = static_cast<float>(static_cast<double>(-kBounceFactor) *
                                 static_cast<double>(ball.vx) * static_cast<double>(kWallFactor));
  }
  queueWholeScreen();
}

// Registers the start-up handler while the program initialises.
struct DemoRegistration {
  DemoRegistration() { add(engine().onStart, &demoSetup); }
} registration;

}  // namespace

DemoState& demoState() { return state; }

int demoMain() {
  setWindowTitle(kWindowTitle);
  engineStart(kScreenWidth, kScreenHeight, kFalse, kScreenFlags);
  return kDemoExitStatus;
}

void demoSetup() {
  state.demoScene = newScene();
  Scene& scene = engine().scenes[state.demoScene];
  add(scene.onEnter, &demoEnter);
  add(scene.onUpdate, &demoUpdate);
  add(scene.onDraw, &demoDraw);
  switchScene(state.demoScene, 0, 0);
}

void demoEnter() {
  Ball& ball = state.ball;
  loadImageFile(state.cursorPicture, kCursorFile, 0, 0, 0, 0);
  loadImageFile(state.background, kBackgroundFile, 0, 0, 0, 0);
  loadImageFile(ball.image, kBallFile, 0, 0, 0, 0);

  {
    RgbColor tint(kTintRed, kTintGreen, kTintBlue);
    applyEffect(ball.image, kEffectGrey, nullptr, nullptr);
    applyEffect(ball.image, kEffectColourShift, &tint, nullptr);
  }
  saveAlpha(ball.image);
  setOpacity(ball.image, kRestingOpacity);

  const int32_t width = getWidth(ball.image);
  const int32_t height = getHeight(ball.image);
  ball.x = nearestPixel((static_cast<double>(engine().screenWidth) - width) / 2.0, 0);
  ball.y = 0;
  ball.boxWidth = width - kShadowRight;
  ball.boxHeight = height - kShadowBottom;

  setCursorImage(&state.cursorPicture, kCursorOffset, kCursorOffset);
  showCursor();
}

void demoUpdate(float frameTime, int32_t eventType, InputEvent& event) {
  handleEvent(state.ball, eventType, event);
  moveBall(state.ball, frameTime);
}

void demoDraw(Image& target, Rect&) {
  drawImageOnto(state.background, target, 0, 0, 0, 0, 0, 0, kDrawAlpha);
  drawImageOnto(state.ball.image, target, state.ball.x, state.ball.y, 0, 0, 0, 0,
                kBallDrawMode);
}

}  // namespace brindle
