// The pads example's game: a square moved by the arrow keys, a pad's left
// stick or d-pad, or the mouse (hold the left button and it heads for the
// pointer), at the same speed on every machine. Its motion runs on a fixed
// 1/120 s step; the drawing is placed between the last two steps.
//
// The game lives apart from the program's entry so that a test can run it
// on the headless backend at any frame rate.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/fixed_step.h"
#include "engine/image/image.h"
#include "platform/keys.h"

namespace pads_example {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kSquareSide = 32;
constexpr double kSpeed = 240.0;  // pixels per second, whatever the frame rate
// Stick values this close to the middle count as the middle: worn sticks
// never rest exactly there.
constexpr int32_t kStickDeadZone = 8000;

// Bits of the directions held, by keys or by a d-pad.
enum Direction : uint32_t { kGoLeft = 1, kGoRight = 2, kGoUp = 4, kGoDown = 8 };

struct Game {
  brindle::FixedStep clock;
  // The square's top-left now and one step ago, in pixels.
  double x = (kScreenWidth - kSquareSide) / 2.0;
  double y = (kScreenHeight - kSquareSide) / 2.0;
  double previousX = x, previousY = y;
  // Where it was last drawn (queued), between the two.
  int32_t drawnX = 0, drawnY = 0;
  int64_t steps = 0;

  uint32_t keys = 0;     // directions held on the keyboard
  uint32_t dpad = 0;     // directions held on a pad's d-pad
  int32_t stickX = 0;    // the left stick of the pad that moved it last
  int32_t stickY = 0;
  bool chasing = false;  // the left mouse button is held
  int32_t pointerX = 0, pointerY = 0;

  brindle::Image sky, square, cursor;
};

Game& game();

// Start-up handler: starts listening for pads, builds the pictures and the
// scene, and switches to it (runs the game).
void start();
// One fixed step of motion.
void step();
// Update handler: the event, then as many fixed steps as the time that
// passed holds, then the square's new place is queued for drawing.
void update(float frameTime, int32_t eventType, brindle::InputEvent& event);
// Draw handler: the sky inside the rectangle, the square on top.
void draw(brindle::Image& target, brindle::Rect& rect);

}  // namespace pads_example
