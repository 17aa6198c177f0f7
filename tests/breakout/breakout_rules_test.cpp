// Brindle Breakout's rules on their own: layouts, the fixed-step physics
// (walls, paddle angles, bricks, the serve, losing the ball), the controls
// from events, and the same game at any frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/levels.h"
#include "platform/pads.h"
#include "games/breakout/physics.h"

namespace brindle::breakout {
namespace {

constexpr double kStep = 1.0 / 120.0;
const std::string kEmpty = "";

// A game in flight: the ball at (x, y) with velocity (vx, vy).
PlayState flying(double x, double y, double vx, double vy, const std::string& layout = kEmpty) {
  PlayState play;
  startGame(play, layout);
  play.ball.onPaddle = kFalse;
  play.ball.x = x;
  play.ball.y = y;
  play.ball.vx = vx;
  play.ball.vy = vy;
  play.ball.speed = std::hypot(vx, vy);
  return play;
}

StepEvents step(PlayState& play, Controls controls = Controls{}) {
  StepEvents events;
  stepPlay(play, controls, kStep, events);
  return events;
}

TEST(BreakoutLevels, LayoutsCountTheirBricksAndIgnoreWhatIsNotABrick) {
  PlayState play;
  loadLayout(play, "rs.x\n\n.....p....extra\n");
  EXPECT_EQ(play.bricksLeft, 3);
  EXPECT_EQ(play.bricks[0][0].kind, 0);
  EXPECT_EQ(play.bricks[0][1].kind, kBrickSilver);
  EXPECT_EQ(play.bricks[0][1].hitsLeft, 2);
  EXPECT_EQ(play.bricks[0][3].hitsLeft, 0);
  EXPECT_EQ(play.bricks[2][5].kind, 6);
  EXPECT_EQ(play.bricks[2][9].hitsLeft, 0);  // beyond ten columns: ignored
  for (const std::string& layout : builtinLevels()) {
    loadLayout(play, layout);
    EXPECT_GT(play.bricksLeft, 20);
  }
  // Levels come in turn and wrap.
  const std::vector<std::string> two = {"r", "rr"};
  EXPECT_EQ(layoutForLevel(two, 3), "r");
  EXPECT_EQ(layoutForLevel(two, 4), "rr");
  EXPECT_EQ(&layoutForLevel({}, 1), &builtinLevels()[0]);
}

// Ten layouts or more, each of them well formed and playable to its end: a
// paddle that follows the ball, meeting it at a spot that wanders, clears
// every one within ten minutes of play without losing a ball.
TEST(BreakoutLevels, EveryBuiltInLayoutIsWellFormedAndCanBeCleared) {
  ASSERT_GE(builtinLevels().size(), 10u);
  for (size_t index = 0; index < builtinLevels().size(); ++index) {
    const std::string& layout = builtinLevels()[index];
    size_t lines = 0, start = 0;
    for (size_t end; (end = layout.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_EQ(end - start, static_cast<size_t>(kBrickColumns)) << "layout " << index;
      lines += 1;
    }
    EXPECT_LE(lines, static_cast<size_t>(kBrickRows)) << "layout " << index;

    PlayState play;
    startGame(play, layout);
    Controls controls;
    uint32_t wander = 12345;
    int32_t steps = 0;
    while (play.bricksLeft > 0 && steps < 120 * 600) {
      if (play.ball.onPaddle) controls.launch = kTrue;
      if (steps % 240 == 0) wander = wander * 1103515245u + 12345u;
      controls.mouseMoved = kTrue;
      controls.mouseX = play.ball.x - static_cast<double>(wander >> 16 & 63) + 32;
      StepEvents events;
      stepPlay(play, controls, 1.0 / 120, events);
      steps += 1;
    }
    EXPECT_EQ(play.bricksLeft, 0) << "layout " << index << " not cleared";
    EXPECT_GE(play.lives, kStartLives) << "layout " << index;  // extra lives may come
  }
}

TEST(BreakoutLevels, BricksLieInsideTheFieldWithoutTouching) {
  for (int32_t row = 0; row < kBrickRows; ++row) {
    for (int32_t column = 0; column < kBrickColumns; ++column) {
      const Rect r = brickRect(row, column);
      EXPECT_GE(r.x, kFieldLeft);
      EXPECT_LE(r.x + r.width, kFieldRight);
      EXPECT_GE(r.y, kFieldTop);
      if (column > 0) {
        EXPECT_GT(r.x, brickRect(row, column - 1).x + kBrickWidth);
      }
    }
  }
  EXPECT_LT(brickRect(kBrickRows - 1, 0).y + kBrickHeight, kPaddleTop - 100);
}

TEST(BreakoutPhysics, WallsSendTheBallBackAtTheSameSpeed) {
  struct Case {
    double x, y, vx, vy;
    double wantVx, wantVy;
  };
  const Case cases[] = {
      {kFieldLeft + 8.0, 300, -300, 100, 300, 100},   // left wall
      {kFieldRight - 8.0, 300, 300, 100, -300, 100},  // right wall
      {320, kFieldTop + 8.0, 100, -300, 100, 300},    // top
      {kFieldLeft + 8.0, kFieldTop + 8.0, -200, -200, 200, 200},  // corner
  };
  for (const Case& c : cases) {
    PlayState play = flying(c.x, c.y, c.vx, c.vy);
    const StepEvents events = step(play);
    EXPECT_EQ(events.wallHits, 1) << c.x << ", " << c.y;
    EXPECT_DOUBLE_EQ(play.ball.vx, c.wantVx);
    EXPECT_DOUBLE_EQ(play.ball.vy, c.wantVy);
    EXPECT_GE(play.ball.x - kBallRadius, kFieldLeft);
    EXPECT_LE(play.ball.x + kBallRadius, kFieldRight);
    EXPECT_GE(play.ball.y - kBallRadius, kFieldTop);
  }
}

TEST(BreakoutPhysics, ThePaddleAnglesTheBallByWhereItIsHit) {
  struct Case {
    double offset;       // from the paddle's middle
    double wantDegrees;  // from straight up, positive to the right
  };
  const Case cases[] = {{0, 0}, {25.5, 30}, {-25.5, -30}, {51, 60}, {-51, -60}};
  for (const Case& c : cases) {
    PlayState play = flying(320 + c.offset, kPaddleTop - kBallRadius - 1, 0, 300);
    play.paddle.x = 320;
    const StepEvents events = step(play);
    ASSERT_EQ(events.paddleHits, 1) << c.offset;
    const double degrees = std::atan2(play.ball.vx, -play.ball.vy) * 180 / M_PI;
    EXPECT_NEAR(degrees, c.wantDegrees, 0.2) << c.offset;
    EXPECT_DOUBLE_EQ(play.ball.speed, 300 + kPaddleSpeedUp);
    EXPECT_LT(play.ball.vy, 0);
  }
  // Rising balls and balls beside the paddle pass.
  PlayState rising = flying(320, kPaddleTop + 2, 0, -300);
  EXPECT_EQ(step(rising).paddleHits, 0);
  PlayState beside = flying(320 + 60, kPaddleTop, 0, 300);
  beside.paddle.x = 320;
  EXPECT_EQ(step(beside).paddleHits, 0);
}

TEST(BreakoutPhysics, TheSpeedGrowsAtEveryPaddleHitUpToTheLimit) {
  PlayState play = flying(320, kPaddleTop - kBallRadius - 1, 0, kMaxSpeed - 1);
  play.paddle.x = 320;
  step(play);
  EXPECT_DOUBLE_EQ(play.ball.speed, kMaxSpeed);
}

TEST(BreakoutPhysics, BricksBreakOrCrackScoreAndTurnTheBallBySide) {
  const Rect r = brickRect(3, 4);
  // From below into the bottom face.
  PlayState below = flying(r.x + 20, r.y + r.height + kBallRadius + 1, 50, -300,
                           "\n\n\n....r.....\n");
  StepEvents events = step(below);
  EXPECT_EQ(events.bricksBroken, 1);
  EXPECT_TRUE(events.levelCleared);
  EXPECT_EQ(events.changedCells, std::vector<int32_t>{3 * kBrickColumns + 4});
  EXPECT_GT(below.ball.vy, 0);
  EXPECT_DOUBLE_EQ(below.ball.vx, 50);
  EXPECT_EQ(below.score, 70);
  EXPECT_EQ(below.bricksLeft, 0);
  // From the left into the side face of a silver brick: it cracks.
  PlayState side = flying(r.x - kBallRadius - 1, r.y + r.height / 2.0, 300, 20,
                          "\n\n\n....s.....\n....r.....\n");
  events = step(side);
  EXPECT_EQ(events.bricksCracked, 1);
  EXPECT_EQ(events.bricksBroken, 0);
  EXPECT_FALSE(events.levelCleared);
  EXPECT_LT(side.ball.vx, 0);
  EXPECT_EQ(side.bricks[3][4].hitsLeft, 1);
  EXPECT_EQ(side.score, 50);
  // Level 3 scores three times as much.
  PlayState third = flying(r.x + 20, r.y + r.height + kBallRadius + 1, 0, -300,
                           "\n\n\n....g.....\n....g.....\n");
  third.level = 3;
  step(third);
  EXPECT_EQ(third.score, 40 * 3);
}

TEST(BreakoutPhysics, OneBrickAtATimeEvenBetweenTwo) {
  const Rect left = brickRect(2, 3), right = brickRect(2, 4);
  const double gapMiddle = (left.x + left.width + right.x) / 2.0;
  PlayState play = flying(gapMiddle, left.y + left.height + kBallRadius + 1, 0, -300,
                          "\n\n...rr.....\n");
  const StepEvents events = step(play);
  EXPECT_EQ(events.bricksBroken, 1);
  EXPECT_EQ(play.bricksLeft, 1);
}

TEST(BreakoutPhysics, TheBallRidesThePaddleUntilLaunchedOrItsTimeIsUp) {
  PlayState play;
  startGame(play, "r");
  Controls controls;
  controls.keyRight = kTrue;
  StepEvents events;
  stepPlay(play, controls, kStep, events);
  EXPECT_TRUE(play.ball.onPaddle);
  EXPECT_DOUBLE_EQ(play.ball.x, play.paddle.x);
  EXPECT_GT(play.paddle.x, kScreenWidth / 2.0);
  controls.keyRight = kFalse;
  controls.launch = kTrue;
  stepPlay(play, controls, kStep, events);
  EXPECT_FALSE(play.ball.onPaddle);
  EXPECT_FALSE(controls.launch);  // consumed
  EXPECT_GT(play.ball.vx, 0);     // the first serve goes right
  EXPECT_LT(play.ball.vy, 0);
  EXPECT_NEAR(std::hypot(play.ball.vx, play.ball.vy), kStartSpeed, 1e-9);

  // Without a launch the ball waits on the paddle for as long as the player
  // does; with an automatic serve set, it leaves by itself, the next serve to
  // the left.
  play.ball.onPaddle = kTrue;
  play.serveTimer = 0;
  for (int32_t step = 0; step < 120 * 60; ++step) stepPlay(play, controls, kStep, events);
  EXPECT_TRUE(play.ball.onPaddle);
  play.serveTimer = 0;
  play.autoServeSeconds = 2.5;
  int32_t steps = 0;
  while (play.ball.onPaddle && steps < 1000) {
    stepPlay(play, controls, kStep, events);
    steps += 1;
  }
  EXPECT_NEAR(steps * kStep, 2.5, kStep * 1.5);
  EXPECT_LT(play.ball.vx, 0);
}

TEST(BreakoutPhysics, ABallBelowThePaddleCostsALifeAndComesBackOnThePaddle) {
  PlayState play = flying(100, kScreenHeight + kBallRadius - 1, 0, 400);
  play.ball.speed = 500;
  play.paddle.x = 400;
  const StepEvents events = step(play);
  EXPECT_TRUE(events.lifeLost);
  EXPECT_EQ(play.lives, kStartLives - 1);
  EXPECT_TRUE(play.ball.onPaddle);
  EXPECT_DOUBLE_EQ(play.ball.x, 400);
  EXPECT_DOUBLE_EQ(play.ball.speed, levelSpeed(1));
}

TEST(BreakoutPhysics, ThePaddleStaysInTheFieldAndFollowsThePointer) {
  PlayState play;
  startGame(play, "r");
  Controls controls;
  controls.mouseMoved = kTrue;
  controls.mouseX = 5000;
  StepEvents events;
  stepPlay(play, controls, kStep, events);
  EXPECT_DOUBLE_EQ(play.paddle.x, kFieldRight - kPaddleWidth / 2);
  EXPECT_FALSE(controls.mouseMoved);
  controls.mouseMoved = kTrue;
  controls.mouseX = 200;
  stepPlay(play, controls, kStep, events);
  EXPECT_DOUBLE_EQ(play.paddle.x, 200);
  controls.padAxis = -1.0;
  for (int32_t i = 0; i < 240; ++i) stepPlay(play, controls, kStep, events);
  EXPECT_DOUBLE_EQ(play.paddle.x, kFieldLeft + kPaddleWidth / 2);
}

TEST(BreakoutControls, KeysPointerAndPadSetTheControls) {
  Controls controls;
  InputEvent event{};
  event.scancode = kKeyLeft;
  applyEvent(controls, kKeyPress, event);
  EXPECT_TRUE(controls.keyLeft);
  event.scancode = kKeyD;
  applyEvent(controls, kKeyPress, event);
  EXPECT_TRUE(controls.keyRight);
  event.scancode = kKeyLeft;
  applyEvent(controls, kKeyRelease, event);
  EXPECT_FALSE(controls.keyLeft);

  event = InputEvent{};
  event.x = 123;
  applyEvent(controls, kMouseMove, event);
  EXPECT_TRUE(controls.mouseMoved);
  EXPECT_DOUBLE_EQ(controls.mouseX, 123);

  // The stick: a dead zone, then travel scaled to reach 1 at the end.
  struct Stick {
    int32_t value;
    double want;
  };
  for (const Stick& s : {Stick{0, 0}, Stick{6000, 0}, Stick{-6000, 0}, Stick{32767, 1},
                         Stick{-32768, -1}, Stick{19660, 0.5}}) {
    event = InputEvent{};
    event.x = kPadLeftX;
    event.y = s.value;
    applyEvent(controls, kPadAxisMotion, event);
    EXPECT_NEAR(controls.padAxis, s.want, 1e-3) << s.value;
  }
  event = InputEvent{};
  event.x = kPadRight;
  applyEvent(controls, kPadButtonPress, event);
  EXPECT_TRUE(controls.padRight);
  EXPECT_TRUE(padPressed(kPadButtonPress, event, kPadRight));
  applyEvent(controls, kPadDisconnected, InputEvent{});
  EXPECT_FALSE(controls.padRight);
  EXPECT_EQ(controls.padAxis, 0.0);

  event = InputEvent{};
  event.scancode = kKeyEnter;
  EXPECT_TRUE(confirmPressed(kKeyPress, event, controls));
  EXPECT_FALSE(confirmPressed(kKeyRepeat, event, controls));
  // Alt+Enter (either Alt) is the full-screen key, not a confirmation; Space
  // stays one, and releasing Alt gives Enter back.
  for (int32_t alt : {kKeyLeftAlt, kKeyRightAlt}) {
    InputEvent altKey{};
    altKey.scancode = alt;
    trackModifiers(controls, kKeyPress, altKey);
    EXPECT_FALSE(confirmPressed(kKeyPress, event, controls)) << alt;
    InputEvent space{};
    space.scancode = kKeySpace;
    EXPECT_TRUE(confirmPressed(kKeyPress, space, controls)) << alt;
    trackModifiers(controls, kKeyRelease, altKey);
    EXPECT_TRUE(confirmPressed(kKeyPress, event, controls)) << alt;
  }
  releaseControls(controls);
  EXPECT_FALSE(controls.keyRight);
}

// A whole game's flight at four frame rates: the fixed step makes every
// step the same, so the ball is at the same place after the same steps.
TEST(BreakoutPhysics, TheGameRunsTheSameAtAnyFrameRate) {
  std::vector<std::vector<double>> runs;
  for (double frameTime : {1.0 / 30, 1.0 / 60, 1.0 / 144, 1.0 / 1000}) {
    PlayState play;
    startGame(play, builtinLevels()[0]);
    Controls controls;
    controls.launch = kTrue;
    FixedStep fixed;
    std::vector<double> track;  // ball x, y and score after every step
    while (play.steps < 2400) {
      const int32_t steps = advanceFixedStep(fixed, frameTime);
      for (int32_t i = 0; i < steps && play.steps < 2400; ++i) {
        StepEvents events;
        // The paddle follows the ball, off centre so that it angles it.
        controls.mouseMoved = kTrue;
        controls.mouseX = play.ball.x - 20;
        stepPlay(play, controls, fixed.step, events);
        track.insert(track.end(), {play.ball.x, play.ball.y, double(play.score)});
      }
    }
    runs.push_back(track);
  }
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], runs[0]) << "run " << i;
  EXPECT_GT(runs[0].back(), 0);  // bricks were broken on the way
}

// The program finds its pictures beside itself when installed
// (<prefix>/bin and <prefix>/share/brindlecore/breakout), else in the folder
// it was built from.
TEST(BreakoutDataFolder, InstalledBesideTheProgramElseTheFallback) {
  char base[] = "/tmp/breakout-data-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const std::string prefix = base;
  const std::string program = prefix + "/bin/brindle_breakout";
  EXPECT_EQ(findDataDir(program, "/built/here"), "/built/here");
  const std::string data = prefix + "/share/brindlecore/breakout";
  ASSERT_EQ(std::system(("mkdir -p " + prefix + "/bin " + data + "/images && touch " + data +
                         "/images/background.png").c_str()),
            0);
  EXPECT_EQ(findDataDir(program, "/built/here"), prefix + "/bin/../share/brindlecore/breakout");
  std::system(("rm -rf " + prefix).c_str());
}

// Every sixth brick broken drops a power-up, the kinds in turn, from the
// brick's middle; the level's last brick drops none.
TEST(BreakoutPowerUps, EverySixthBrokenBrickDropsTheNextKind) {
  PlayState play;
  startGame(play, "rrrrrrrrrr\nrrrrrrrrrr\nrr\n");  // 22 bricks
  std::vector<int32_t> kinds;
  for (int32_t broken = 1; broken <= 22; ++broken) {
    const int32_t cell = broken - 1;
    const Rect r = brickRect(cell / kBrickColumns, cell % kBrickColumns);
    play.ball.onPaddle = kFalse;
    play.ball.x = r.x + r.width / 2.0;
    play.ball.y = r.y + r.height / 2.0;  // inside it, touching no other
    play.ball.vx = 0;
    play.ball.vy = -1;
    play.powerUps.clear();
    step(play);
    ASSERT_EQ(play.bricksBroken, broken);
    if (!play.powerUps.empty()) {
      kinds.push_back(play.powerUps[0].kind);
      EXPECT_EQ(broken % kPowerUpEvery, 0) << broken;
      EXPECT_NEAR(play.powerUps[0].x, r.x + r.width / 2.0, 1e-9);
    }
  }
  EXPECT_EQ(kinds, (std::vector<int32_t>{kPowerWide, kPowerMultiball, kPowerSlow}));
  EXPECT_EQ(play.bricksLeft, 0);
}

// A power-up falls, is caught by the paddle where it meets it, or is lost
// below the field.
PlayState withPowerUp(int32_t kind, double x) {
  PlayState play = flying(320, 200, 0, -300);
  play.paddle.x = 320;
  play.powerUps.push_back(PowerUp{kind, x, kPaddleTop - 60});
  return play;
}

int32_t stepsUntilGone(PlayState& play) {
  int32_t steps = 0;
  while (!play.powerUps.empty() && steps < 1000) {
    step(play);
    steps += 1;
  }
  return steps;
}

TEST(BreakoutPowerUps, EachKindDoesItsPartWhenCaughtAndNothingWhenMissed) {
  PlayState missed = withPowerUp(kPowerLife, 320 + kPaddleWidth / 2 + kPowerUpWidth / 2 + 2);
  stepsUntilGone(missed);
  EXPECT_EQ(missed.lives, kStartLives);

  PlayState life = withPowerUp(kPowerLife, 320 + kPaddleWidth / 2 + kPowerUpWidth / 2 - 1);
  const int32_t steps = stepsUntilGone(life);
  EXPECT_NEAR(steps / 120.0, (60 - kPowerUpHeight / 2.0) / kPowerUpFallSpeed, 2 / 120.0);
  EXPECT_EQ(life.lives, kStartLives + 1);
  life.lives = kMaxLives;
  life.powerUps.push_back(PowerUp{kPowerLife, 320, kPaddleTop});
  step(life);
  EXPECT_EQ(life.lives, kMaxLives);

  PlayState wide = withPowerUp(kPowerWide, 320);
  stepsUntilGone(wide);
  EXPECT_EQ(wide.paddle.width, kWidePaddleWidth);
  Controls left;
  left.mouseMoved = kTrue;
  left.mouseX = 0;
  step(wide, left);
  EXPECT_EQ(wide.paddle.x, kFieldLeft + kWidePaddleWidth / 2);  // kept in the field whole
  for (int32_t i = 0; i < static_cast<int32_t>(kWideSeconds * 120) + 2; ++i) step(wide);
  EXPECT_EQ(wide.paddle.width, kPaddleWidth);

  PlayState slow = withPowerUp(kPowerSlow, 320);
  slow.ball.vy = -600;
  slow.ball.speed = 600;
  stepsUntilGone(slow);
  EXPECT_NEAR(slow.ball.speed, 450, 1e-9);
  EXPECT_NEAR(std::hypot(slow.ball.vx, slow.ball.vy), 450, 1e-9);
  slow.powerUps.push_back(PowerUp{kPowerSlow, 320, kPaddleTop});
  slow.ball.speed = 260;
  slow.ball.vy = -260;
  step(slow);
  EXPECT_NEAR(slow.ball.speed, kSlowestSpeed, 1e-9);  // never slower than that
}

TEST(BreakoutPowerUps, MultiballAddsTwoBallsAndOnlyTheLastBallCostsALife) {
  PlayState play = withPowerUp(kPowerMultiball, 320);
  stepsUntilGone(play);
  ASSERT_EQ(play.extraBalls.size(), 2u);
  for (const Ball& ball : play.extraBalls) {
    EXPECT_LT(ball.vy, 0);
    EXPECT_NEAR(std::hypot(ball.vx, ball.vy), play.ball.speed, 1e-9);
    EXPECT_NE(ball.vx, play.ball.vx);
  }
  // More multiballs stop at the most balls there may be.
  for (int32_t i = 0; i < 5; ++i) {
    play.powerUps.push_back(PowerUp{kPowerMultiball, play.paddle.x, kPaddleTop});
    step(play);
  }
  EXPECT_EQ(1 + play.extraBalls.size(), static_cast<size_t>(kMaxBalls));
  // Balls falling out: the extra ones go for nothing, the last one costs a life.
  play.powerUps.push_back(PowerUp{kPowerWide, play.paddle.x + 200, kPaddleTop - 100});
  play.paddle.width = kWidePaddleWidth;
  play.paddle.wideSecondsLeft = 5;
  auto drop = [](Ball& ball) {
    ball.y = kScreenHeight + kBallRadius;
    ball.vy = 100;
  };
  drop(play.ball);
  const StepEvents events = step(play);
  EXPECT_FALSE(events.lifeLost);  // an extra ball took the served ball's place
  EXPECT_EQ(play.lives, kStartLives);
  EXPECT_FALSE(play.ball.onPaddle);
  EXPECT_EQ(play.extraBalls.size(), static_cast<size_t>(kMaxBalls - 2));
  drop(play.extraBalls[0]);
  EXPECT_FALSE(step(play).lifeLost);
  EXPECT_EQ(play.extraBalls.size(), static_cast<size_t>(kMaxBalls - 3));
  drop(play.ball);
  for (Ball& ball : play.extraBalls) drop(ball);
  const StepEvents last = step(play);
  EXPECT_TRUE(last.lifeLost);
  EXPECT_EQ(play.lives, kStartLives - 1);
  EXPECT_TRUE(play.ball.onPaddle);
  EXPECT_TRUE(play.powerUps.empty());           // what fell is gone with the ball
  EXPECT_EQ(play.paddle.width, kPaddleWidth);   // and so is the wide paddle
}

}  // namespace
}  // namespace brindle::breakout
