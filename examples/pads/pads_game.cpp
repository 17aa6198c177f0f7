// The pads example's game: input from keys, pads and the mouse, fixed-step
// motion, and drawing between steps.
#include "pads_game.h"

#include <algorithm>
#include <cmath>

#include "engine/image/draw.h"
#include "platform/pads.h"

namespace pads_example {

using namespace brindle;

namespace {

constexpr uint32_t kSkyColour = 0xFF203048;
constexpr uint32_t kSquareColour = 0xFFF0B020;
constexpr uint32_t kCursorColour = 0xFFFFFFFF;

uint32_t directionOfKey(int32_t scancode) {
  switch (scancode) {
    case kKeyLeft: return kGoLeft;
    case kKeyRight: return kGoRight;
    case kKeyUp: return kGoUp;
    case kKeyDown: return kGoDown;
    default: return 0;
  }
}

uint32_t directionOfPadButton(int32_t button) {
  switch (button) {
    case kPadLeft: return kGoLeft;
    case kPadRight: return kGoRight;
    case kPadUp: return kGoUp;
    case kPadDown: return kGoDown;
    default: return 0;
  }
}

// A stick value as -1..1, 0 inside the dead zone.
double stickShare(int32_t value) {
  const double beyond = std::max(std::abs(static_cast<double>(value)) - kStickDeadZone, 0.0);
  const double share = std::min(beyond / (32767.0 - kStickDeadZone), 1.0);
  return value < 0 ? -share : share;
}

void handleEvent(int32_t eventType, const InputEvent& event) {
  Game& g = game();
  switch (eventType) {
    case kKeyPress:
      if (event.scancode == kKeyEscape) engineQuit(kFalse);
      g.keys |= directionOfKey(event.scancode);
      break;
    case kKeyRelease:
      g.keys &= ~directionOfKey(event.scancode);
      break;
    case kMouseMove:
      g.pointerX = event.x;
      g.pointerY = event.y;
      break;
    case kButtonPress:
      if (event.button == kButtonLeft) g.chasing = true;
      break;
    case kButtonRelease:
      if (event.button == kButtonLeft) g.chasing = false;
      break;
    case kPadButtonPress:
      g.dpad |= directionOfPadButton(event.padButton);
      if (event.padButton == kPadBack) engineQuit(kFalse);
      break;
    case kPadButtonRelease:
      g.dpad &= ~directionOfPadButton(event.padButton);
      break;
    case kPadAxisMotion:
      if (event.padAxis == kPadLeftX) g.stickX = event.padValue;
      if (event.padAxis == kPadLeftY) g.stickY = event.padValue;
      break;
    case kPadDisconnected:
      // A pad that goes reports no last stick position: it must not keep
      // the square moving. Its buttons' releases come before this.
      g.stickX = g.stickY = 0;
      break;
    default:
      break;
  }
}

// Keys lost with the focus are never reported released.
void forgetHeldInput() {
  Game& g = game();
  g.keys = 0;
  g.chasing = false;
}

void queueSquare(int32_t x, int32_t y) {
  Rect rect{x, y, kSquareSide, kSquareSide};
  queueRedraw(rect);
}

}  // namespace

Game& game() {
  static Game state;
  return state;
}

void step() {
  Game& g = game();
  const uint32_t held = g.keys | g.dpad;
  const auto axis = [held](uint32_t minus, uint32_t plus) {
    return ((held & plus) ? 1.0 : 0.0) - ((held & minus) ? 1.0 : 0.0);
  };
  double vx = axis(kGoLeft, kGoRight) + stickShare(g.stickX);
  double vy = axis(kGoUp, kGoDown) + stickShare(g.stickY);
  const double travel = kSpeed * g.clock.step;
  if (g.chasing) {
    // Heads for the pointer, putting the square's middle under it.
    const double tx = g.pointerX - kSquareSide / 2.0 - g.x;
    const double ty = g.pointerY - kSquareSide / 2.0 - g.y;
    const double distance = std::hypot(tx, ty);
    if (distance <= travel) {
      vx = vy = 0.0;
      g.x += tx;
      g.y += ty;
    } else {
      vx += tx / distance;
      vy += ty / distance;
    }
  }
  // Never faster than full speed, whichever inputs add up.
  const double length = std::hypot(vx, vy);
  if (length > 1.0) {
    vx /= length;
    vy /= length;
  }
  g.x = std::clamp(g.x + vx * travel, 0.0, static_cast<double>(kScreenWidth - kSquareSide));
  g.y = std::clamp(g.y + vy * travel, 0.0, static_cast<double>(kScreenHeight - kSquareSide));
  g.steps += 1;
}

void update(float frameTime, int32_t eventType, InputEvent& event) {
  Game& g = game();
  handleEvent(eventType, event);
  for (int32_t n = advanceFixedStep(g.clock, frameTime); n > 0; --n) {
    g.previousX = g.x;
    g.previousY = g.y;
    step();
  }
  // Drawn between the last two steps, so the motion looks smooth at any
  // frame rate; redrawn only where it was and where it is.
  const double f = g.clock.fraction;
  const int32_t x = static_cast<int32_t>(std::lround(g.previousX + (g.x - g.previousX) * f));
  const int32_t y = static_cast<int32_t>(std::lround(g.previousY + (g.y - g.previousY) * f));
  if (x == g.drawnX && y == g.drawnY) return;
  queueSquare(g.drawnX, g.drawnY);
  g.drawnX = x;
  g.drawnY = y;
  queueSquare(x, y);
}

void draw(Image& target, Rect& rect) {
  const Game& g = game();
  drawImageOnto(g.sky, target, rect.x, rect.y, rect.x, rect.y, rect.width, rect.height,
                kDrawCopy);
  drawImageOnto(g.square, target, g.drawnX, g.drawnY, kDrawCopy);
}

void start() {
  Game& g = game();
  // Pads plugged in now, and later ones, arrive as events from here on.
  padCount();
  createImage(g.sky, kScreenWidth, kScreenHeight, kSkyColour, 32);
  createImage(g.square, kSquareSide, kSquareSide, kSquareColour, 32);
  createImage(g.cursor, 4, 4, kCursorColour, 32);
  setCursorImage(&g.cursor, 0, 0);
  showCursor();
  g.drawnX = static_cast<int32_t>(std::lround(g.x));
  g.drawnY = static_cast<int32_t>(std::lround(g.y));
  add(engine().onFocusLost, forgetHeldInput);
  const int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, draw);
  add(engine().scenes[scene].onUpdate, update);
  Rect everything{};
  queueRedraw(everything);
  switchScene(scene);
}

}  // namespace pads_example
