// Brindle Breakout's play state: the field of bricks, the paddle, the ball,
// score, lives and level, and what the controls ask for. Plain records that
// the physics step (physics.h) changes and the scenes draw; nothing here
// touches the engine, so the rules can be tested on their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/truth.h"

namespace brindle::breakout {

// The screen and the field inside its frame.
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kHudHeight = 32;  // the score band at the top
constexpr int32_t kFieldLeft = 8;
constexpr int32_t kFieldRight = 632;
constexpr int32_t kFieldTop = 40;

// The brick grid: cells of 62 x 22 with a 58 x 18 brick in the middle.
constexpr int32_t kBrickColumns = 10;
constexpr int32_t kBrickRows = 8;
constexpr int32_t kBrickWidth = 58;
constexpr int32_t kBrickHeight = 18;
constexpr int32_t kCellWidth = 62;
constexpr int32_t kCellHeight = 22;
constexpr int32_t kGridLeft = 10;
constexpr int32_t kGridTop = 72;

// Brick kinds: seven colours that break at the first hit, a silver brick
// that cracks at the first and breaks at the second.
constexpr int32_t kBrickColours = 7;
constexpr int32_t kBrickSilver = 7;
constexpr int32_t kBrickCracked = 8;  // the silver brick's picture after one hit

constexpr double kPaddleWidth = 88.0;
constexpr double kPaddleHeight = 16.0;
constexpr double kPaddleTop = 440.0;
constexpr double kBallRadius = 7.0;

constexpr int32_t kStartLives = 3;
constexpr double kStartSpeed = 330.0;     // pixels per second, level 1
constexpr double kLevelSpeedUp = 25.0;    // added per level
constexpr double kPaddleSpeedUp = 8.0;    // added at every paddle hit
constexpr double kMaxSpeed = 620.0;
constexpr double kKeyPaddleSpeed = 560.0;  // pixels per second with a key held
constexpr double kPadPaddleSpeed = 640.0;  // at full stick

// Power-ups: every kPowerUpEvery-th brick broken lets one fall, the kinds in
// turn; the paddle catches it or it falls out of the field.
enum PowerUpKind : int32_t {
  kPowerWide = 0,   // a wider paddle for a while
  kPowerMultiball,  // two more balls beside each flying one
  kPowerSlow,       // every ball slower
  kPowerLife,       // one more life
  kPowerKinds,
};
constexpr int32_t kPowerUpEvery = 6;
constexpr double kPowerUpFallSpeed = 150.0;  // pixels per second
constexpr int32_t kPowerUpWidth = 30, kPowerUpHeight = 14;
constexpr double kWidePaddleWidth = 132.0;
constexpr double kWideSeconds = 20.0;
constexpr double kSlowFactor = 0.75;      // of the speed, never below kSlowestSpeed
constexpr double kSlowestSpeed = 250.0;
constexpr int32_t kMaxBalls = 9;          // the served ball and the extra ones
constexpr int32_t kMaxLives = 8;

struct PowerUp {
  int32_t kind = kPowerWide;
  double x = 0, y = 0;  // centre
};

struct Brick {
  int32_t kind = 0;      // 0-6 colours, 7 silver
  int32_t hitsLeft = 0;  // 0: gone
};

struct Ball {
  double x = 0, y = 0;    // centre
  double vx = 0, vy = 0;  // pixels per second; y grows downward
  double speed = kStartSpeed;
  Truth onPaddle = kTrue;  // waiting to be served, riding the paddle
};

struct Paddle {
  double x = kScreenWidth / 2.0;  // centre
  double width = kPaddleWidth;
  double wideSecondsLeft = 0.0;  // a caught wide paddle lasts this much longer
};

// What the player asks for, gathered from keyboard, mouse and pad events.
struct Controls {
  Truth keyLeft = kFalse, keyRight = kFalse;  // arrows or A / D held
  Truth padLeft = kFalse, padRight = kFalse;  // d-pad held
  double padAxis = 0.0;                       // left stick, -1 to 1, dead zone applied
  Truth mouseMoved = kFalse;                  // a pointer move since the last step
  double mouseX = 0.0;
  Truth launch = kFalse;  // serve the ball at the next step
  Truth leftAlt = kFalse, rightAlt = kFalse;  // held, whatever the scene
  int32_t boundLeft = 0xCB, boundRight = 0xCD;  // the settings' paddle keys (the arrows)
};

// What one step did, for sounds, score display and redraws.
struct StepEvents {
  int32_t paddleHits = 0;
  int32_t wallHits = 0;
  int32_t bricksBroken = 0;
  int32_t bricksCracked = 0;
  int32_t powerUpsCaught = 0;
  Truth lifeLost = kFalse;
  Truth levelCleared = kFalse;
  double lastPan = 0.0;           // -1 left to 1 right, where the last sound came from
  std::vector<int32_t> changedCells;  // row * kBrickColumns + column
};

struct PlayState {
  Brick bricks[kBrickRows][kBrickColumns];
  int32_t bricksLeft = 0;
  Ball ball;                    // the served ball, or the one waiting to be
  std::vector<Ball> extraBalls;  // more flying balls (multiball); lost without cost
  std::vector<PowerUp> powerUps;  // falling
  int32_t bricksBroken = 0;      // in this game: every kPowerUpEvery-th drops a power-up
  int32_t powerUpsDropped = 0;   // in this game: the next kind in turn
  Paddle paddle;
  int32_t score = 0;
  int32_t lives = kStartLives;
  int32_t level = 1;
  double serveTimer = 0.0;  // seconds the ball has waited on the paddle
  // A waiting ball is served by itself after this many seconds; 0, as in a
  // player's game, leaves it on the paddle until the player serves, so that
  // nobody loses a game by stepping away.
  double autoServeSeconds = 0.0;
  int32_t serves = 0;       // serves so far: the launch side alternates
  int64_t steps = 0;        // fixed steps run since the game began
};

}  // namespace brindle::breakout
