// The bouncing-ball demo's game: its state and its handlers. It lives apart
// from the program's entry so that tests can run it on the headless backend.
//
// Linking demo_game.cpp adds demoSetup to the engine's start-up list at
// program initialisation; demoMain then runs the whole game.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/image/image.h"

namespace brindle {

// The ball. The first four fields are its box, which walls, floor and the
// hit test use: the picture less its shadow, 7 columns on the right and 9
// rows at the bottom.
struct Ball {
  int32_t x = 0;
  int32_t y = 0;
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  Image image;
  Truth hover = kFalse;     // the pointer was over an opaque part at the last move
  Truth dragging = kFalse;  // held with the left button
  float vx = 0.0f;          // pixels per second; y grows downward
  float vy = 0.0f;
};

// Members go in reverse order at exit: the ball's picture first, then the
// background, then the cursor picture.
struct DemoState {
  int32_t demoScene = 0;
  Image cursorPicture;
  Image background;
  Ball ball;
};

DemoState& demoState();

// Where the pictures are read from, relative to the working directory.
constexpr const char* kCursorFile = "images/cursor.png";
constexpr const char* kBackgroundFile = "images/background.png";
constexpr const char* kBallFile = "images/ball.png";

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kScreenFlags = kScreenNoModeSwitch;
constexpr const char* kWindowTitle = "Brindlecore demo";
// What the program ends with once the game is over.
constexpr int kDemoExitStatus = 1;

// Sets the window title, runs the game through engineStart and yields the
// program's exit status.
int demoMain();

// Start-up handler: builds the demo's scene and switches to it (runs the game).
void demoSetup();
// Enter handler: loads and prepares the pictures, places the ball, shows the
// picture cursor.
void demoEnter();
// Update handler: the event, then the motion step.
void demoUpdate(float frameTime, int32_t eventType, InputEvent& event);
// Draw handler: background, then ball, whatever the rectangle.
void demoDraw(Image& target, Rect& rect);

}  // namespace brindle
