// The rules of play: paddle, serve, flight, walls, paddle bounce, bricks,
// power-ups and the extra balls they bring, losing the ball.
#include "games/breakout/physics.h"

#include <algorithm>
#include <cmath>

#include "games/breakout/levels.h"

namespace brindle::breakout {

namespace {

// The paddle sends the ball up to 60 degrees from straight up, by where it hits.
constexpr double kMaxBounceAngle = 1.0471975511965976;
// Serves go up 24 degrees off vertical, to the right and left in turn.
constexpr double kServeAngle = 0.41887902047863906;

// Half a unit above the paddle's top, centred on it. stepPlay repeats this each step while the
// ball waits, so that it follows the paddle.
void placeOnPaddle(Ball& ball, const Paddle& paddle) {
  ball.x = paddle.x;
  ball.y = kPaddleTop - kBallRadius - 0.5;
}

void movePaddle(Paddle& paddle, Controls& controls, double dt) {
  if (controls.mouseMoved != kFalse) {
    paddle.x = controls.mouseX;
    // Used up once, so a resting mouse does not pull the paddle back while keys or the pad move
    // it.
    controls.mouseMoved = kFalse;
  }
  // Left and right held together cancel out, and a key and the d-pad held the same way count once
  // each side.
  double direction = 0.0;
  if (controls.keyLeft != kFalse || controls.padLeft != kFalse) direction -= 1.0;
  if (controls.keyRight != kFalse || controls.padRight != kFalse) direction += 1.0;
  paddle.x += (direction * kKeyPaddleSpeed + controls.padAxis * kPadPaddleSpeed) * dt;
  if (paddle.wideSecondsLeft > 0) {
    paddle.wideSecondsLeft -= dt;
    if (paddle.wideSecondsLeft <= 0) {
      paddle.wideSecondsLeft = 0;
      paddle.width = kPaddleWidth;
    }
  }
  // Clamped last, after mouse, keys and the end of the wide time, so the paddle stays in the field
  // at the width it now has.
  const double half = paddle.width / 2.0;
  paddle.x = std::clamp(paddle.x, kFieldLeft + half, kFieldRight - half);
}

void serve(PlayState& play) {
  Ball& ball = play.ball;
  // y grows downwards, so a negative vy flies up. The sine and cosine split keeps the velocity's
  // length equal to ball.speed.
  const double side = (play.serves % 2 == 0) ? 1.0 : -1.0;
  ball.vx = side * ball.speed * std::sin(kServeAngle);
  ball.vy = -ball.speed * std::cos(kServeAngle);
  ball.onPaddle = kFalse;
  play.serves += 1;
  play.serveTimer = 0.0;
}

// Puts the ball back inside and sets the direction by fabs instead of flipping the sign, so a ball
// still touching the wall at the next step is not turned back into it. There is no floor; stepBall
// detects the fall. A corner counts as one hit.
void bounceOffWalls(Ball& ball, StepEvents& events) {
  bool hit = false;
  if (ball.x - kBallRadius < kFieldLeft) {
    ball.x = kFieldLeft + kBallRadius;
    ball.vx = std::fabs(ball.vx);
    hit = true;
  } else if (ball.x + kBallRadius > kFieldRight) {
    ball.x = kFieldRight - kBallRadius;
    ball.vx = -std::fabs(ball.vx);
    hit = true;
  }
  if (ball.y - kBallRadius < kFieldTop) {
    ball.y = kFieldTop + kBallRadius;
    ball.vy = std::fabs(ball.vy);
    hit = true;
  }
  if (hit) events.wallHits += 1;
}

void bounceOffPaddle(Ball& ball, const Paddle& paddle, StepEvents& events) {
  // A rising ball passes, so one bounce cannot count again at the next step.
  if (ball.vy <= 0) return;
  // A ball whose centre is already below the paddle's middle is lost and is not lifted back up.
  if (ball.y + kBallRadius < kPaddleTop || ball.y > kPaddleTop + kPaddleHeight / 2) return;
  const double half = paddle.width / 2.0;
  if (ball.x + kBallRadius < paddle.x - half || ball.x - kBallRadius > paddle.x + half) return;
  // Where it meets the paddle sets the angle: the middle straight up, the
  // ends steeply to their side.
  const double offset = std::clamp((ball.x - paddle.x) / (half + kBallRadius), -1.0, 1.0);
  const double angle = offset * kMaxBounceAngle;
  // Each paddle hit speeds the ball up to the cap; the velocity is then rebuilt from speed and
  // angle, whatever direction the ball came from.
  ball.speed = std::min(ball.speed + kPaddleSpeedUp, kMaxSpeed);
  ball.vx = ball.speed * std::sin(angle);
  ball.vy = -ball.speed * std::cos(angle);
  ball.y = kPaddleTop - kBallRadius;
  events.paddleHits += 1;
}

// The brick the ball overlaps most, as row * columns + column; -1 for none.
int32_t touchedBrick(const PlayState& play, const Ball& ball) {
  const double left = ball.x - kBallRadius, right = ball.x + kBallRadius;
  const double top = ball.y - kBallRadius, bottom = ball.y + kBallRadius;
  // Only cells under the ball's bounding square are searched. floor matters left of and above the
  // grid: -0.5 becomes -1, where a bare cast would give 0. For the last column or row, -1 makes
  // the loop empty.
  const int32_t firstColumn = std::max(0, static_cast<int32_t>(std::floor((left - kGridLeft) / kCellWidth)));
  const int32_t lastColumn =
      std::min(kBrickColumns - 1, static_cast<int32_t>(std::floor((right - kGridLeft) / kCellWidth)));
  const int32_t firstRow = std::max(0, static_cast<int32_t>(std::floor((top - kGridTop) / kCellHeight)));
  const int32_t lastRow =
      std::min(kBrickRows - 1, static_cast<int32_t>(std::floor((bottom - kGridTop) / kCellHeight)));
  int32_t best = -1;
  double bestArea = 0.0;
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
      if (play.bricks[row][column].hitsLeft <= 0) continue;
      const Rect r = brickRect(row, column);
      const double w = std::min(right, double(r.x + r.width)) - std::max(left, double(r.x));
      const double h = std::min(bottom, double(r.y + r.height)) - std::max(top, double(r.y));
      // The ball may lie over a cell but only in the gap around its brick.
      if (w <= 0 || h <= 0) continue;
      // On equal overlap the first cell in row order stays, so the choice is the same each time.
      if (w * h > bestArea) {
        bestArea = w * h;
        best = row * kBrickColumns + column;
      }
    }
  }
  return best;
}

// Sends the ball back off the brick's nearer side: the side it went into
// least deep.
void bounceOffBrick(Ball& ball, const Rect& r) {
  const double left = r.x, right = r.x + r.width, top = r.y, bottom = r.y + r.height;
  // How far the ball reaches in from the nearer side on each axis. At 2 across and 5 down it came
  // in from the side, so vx turns; equal depths count as top or bottom.
  const double intoX = std::min(ball.x + kBallRadius - left, right - (ball.x - kBallRadius));
  const double intoY = std::min(ball.y + kBallRadius - top, bottom - (ball.y - kBallRadius));
  if (intoX < intoY) {
    if (ball.x < (left + right) / 2) {
      ball.vx = -std::fabs(ball.vx);
      ball.x = left - kBallRadius;
    } else {
      ball.vx = std::fabs(ball.vx);
      ball.x = right + kBallRadius;
    }
  } else {
    if (ball.y < (top + bottom) / 2) {
      ball.vy = -std::fabs(ball.vy);
      ball.y = top - kBallRadius;
    } else {
      ball.vy = std::fabs(ball.vy);
      ball.y = bottom + kBallRadius;
    }
  }
}

// At most one brick is hit per ball and step. The ball is moved out of the brick at once, so a
// silver brick is not hit twice by one touch.
void hitBricks(PlayState& play, Ball& ball, StepEvents& events) {
  const int32_t cell = touchedBrick(play, ball);
  if (cell < 0) return;
  const int32_t row = cell / kBrickColumns, column = cell % kBrickColumns;
  Brick& brick = play.bricks[row][column];
  const Rect r = brickRect(row, column);
  bounceOffBrick(ball, r);
  brick.hitsLeft -= 1;
  // Paid for every hit, so a silver brick pays when it cracks and when it breaks.
  play.score += brickPoints(brick.kind, play.level);
  if (brick.hitsLeft == 0) {
    play.bricksLeft -= 1;
    events.bricksBroken += 1;
    if (play.bricksLeft == 0) events.levelCleared = kTrue;
    play.bricksBroken += 1;
    // bricksBroken runs on across levels, so progress towards the next power-up is kept. The brick
    // that clears the level drops none.
    if (play.bricksBroken % kPowerUpEvery == 0 && play.bricksLeft > 0) {
      // The kinds come in a fixed rotation, with no chance involved, so the same play drops the
      // same power-ups.
      const int32_t kind = play.powerUpsDropped++ % kPowerKinds;
      play.powerUps.push_back(PowerUp{kind, r.x + r.width / 2.0, r.y + r.height / 2.0});
    }
  } else {
    events.bricksCracked += 1;
  }
  // Recorded for cracks as well as breaks, since both change the cell.
  events.changedCells.push_back(cell);
}

}  // namespace

// Level 1 flies at kStartSpeed, each further level adds kLevelSpeedUp, and kMaxSpeed caps it.
double levelSpeed(int32_t level) {
  return std::min(kStartSpeed + kLevelSpeedUp * (level - 1), kMaxSpeed);
}

// Score, lives, paddle and the counts of serves, broken bricks and dropped power-ups carry over;
// balls, falling power-ups and the serve timer do not.
void startLevel(PlayState& play, const std::string& layout, int32_t level) {
  loadLayout(play, layout);
  play.level = level;
  play.ball = Ball{};
  play.ball.speed = levelSpeed(level);
  play.serveTimer = 0.0;
  play.extraBalls.clear();
  play.powerUps.clear();
  placeOnPaddle(play.ball, play.paddle);
}

void startGame(PlayState& play, const std::string& layout) {
  play.score = 0;
  play.lives = kStartLives;
  play.serves = 0;
  play.steps = 0;
  play.bricksBroken = 0;
  play.powerUpsDropped = 0;
  // Must come before startLevel, which sets the ball on the paddle where it stands.
  play.paddle = Paddle{};
  startLevel(play, layout, 1);
}

namespace {

// One flying ball's step: flight, walls, paddle, bricks. Yields whether it
// fell out of the field.
bool stepBall(PlayState& play, Ball& ball, double dt, StepEvents& events) {
  ball.x += ball.vx * dt;
  ball.y += ball.vy * dt;
  bounceOffWalls(ball, events);
  bounceOffPaddle(ball, play.paddle, events);
  // Another ball may have broken the last brick earlier in this step; the rest then skip the
  // search.
  if (play.bricksLeft > 0) hitBricks(play, ball, events);
  // From -1 at the left edge to 1 at the right, the range playEffect takes. Each ball overwrites
  // it, so the last one stepped decides.
  events.lastPan = std::clamp((ball.x - kScreenWidth / 2.0) / (kScreenWidth / 2.0), -1.0, 1.0);
  // True once the whole ball, not just its centre, is below the screen.
  return ball.y - kBallRadius > kScreenHeight;
}

// `ball` turned by `angle` radians.
Ball turned(const Ball& ball, double angle) {
  Ball copy = ball;
  copy.vx = ball.vx * std::cos(angle) - ball.vy * std::sin(angle);
  copy.vy = ball.vx * std::sin(angle) + ball.vy * std::cos(angle);
  // Holds for a falling ball too: one going straight down would turn to about 0.94 of its speed
  // downwards, and gets 0.2 upwards instead. Copies therefore always leave upwards.
  if (copy.vy > -0.2 * copy.speed) copy.vy = -0.2 * copy.speed;  // never flat
  return copy;
}

void applyPowerUp(PlayState& play, int32_t kind) {
  switch (kind) {
    case kPowerWide:
      play.paddle.width = kWidePaddleWidth;
      play.paddle.wideSecondsLeft = kWideSeconds;
      break;
    case kPowerMultiball: {
      // A copy of the balls now in flight, because the loop below appends to extraBalls, which may
      // move its storage, and new copies must not be split in turn.
      std::vector<Ball> flying;
      if (play.ball.onPaddle == kFalse) flying.push_back(play.ball);
      flying.insert(flying.end(), play.extraBalls.begin(), play.extraBalls.end());
      if (flying.empty()) {  // nothing flies yet: two leave the paddle
        Ball up = play.ball;
        up.onPaddle = kFalse;
        up.vx = 0;
        up.vy = -up.speed;
        flying.push_back(up);
        play.extraBalls.push_back(turned(up, -0.35));
        play.extraBalls.push_back(turned(up, 0.35));
        break;
      }
      for (const Ball& ball : flying) {
        for (double angle : {-0.35, 0.35}) {
          // The 1 is play.ball, which counts towards kMaxBalls though it is not in extraBalls.
          if (1 + static_cast<int32_t>(play.extraBalls.size()) >= kMaxBalls) break;
          play.extraBalls.push_back(turned(ball, angle));
        }
      }
      break;
    }
    case kPowerSlow: {
      auto slow = [](Ball& ball) {
        // Slows by kSlowFactor but not below kSlowestSpeed; a ball already slower than that keeps
        // its speed. Velocity and speed shrink by the same scale, so the direction holds.
        const double speed = std::max(ball.speed * kSlowFactor, std::min(ball.speed, kSlowestSpeed));
        const double scale = speed / ball.speed;
        ball.vx *= scale;
        ball.vy *= scale;
        ball.speed = speed;
      };
      slow(play.ball);
      for (Ball& ball : play.extraBalls) slow(ball);
      break;
    }
    case kPowerLife:
      play.lives = std::min(play.lives + 1, kMaxLives);
      break;
    default:
      break;
  }
}

// Falling power-ups: caught by the paddle's top, or gone below the field.
void stepPowerUps(PlayState& play, double dt, StepEvents& events) {
  // A reference, so a wide power-up caught in this pass already widens the reach for those after
  // it.
  const Paddle& paddle = play.paddle;
  std::vector<PowerUp>& falling = play.powerUps;
  for (size_t i = 0; i < falling.size();) {
    PowerUp& p = falling[i];
    p.y += kPowerUpFallSpeed * dt;
    const bool level = p.y + kPowerUpHeight / 2.0 >= kPaddleTop &&
                       p.y - kPowerUpHeight / 2.0 <= kPaddleTop + kPaddleHeight;
    const bool across = std::fabs(p.x - paddle.x) <= (paddle.width + kPowerUpWidth) / 2.0;
    if (level && across) {
      // Taken before the erase, after which `p` no longer refers to this power-up. The index stays
      // put, as the next one has moved into its place.
      const int32_t kind = p.kind;
      falling.erase(falling.begin() + static_cast<std::ptrdiff_t>(i));
      applyPowerUp(play, kind);
      events.powerUpsCaught += 1;
      continue;
    }
    if (p.y - kPowerUpHeight / 2.0 > kScreenHeight) {
      falling.erase(falling.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

}  // namespace

// One step of play: paddle first, then power-ups, then balls, so that the balls meet the paddle
// where it now stands and at its new width. Whoever calls this reads the outcome from `events`,
// which is added to and not cleared here.
void stepPlay(PlayState& play, Controls& controls, double dt, StepEvents& events) {
  play.steps += 1;
  movePaddle(play.paddle, controls, dt);
  stepPowerUps(play, dt, events);
  Ball& ball = play.ball;
  const bool launch = controls.launch != kFalse;
  // Cleared even while a ball flies, so a press in flight does not serve the next ball by itself.
  controls.launch = kFalse;
  if (ball.onPaddle != kFalse) {
    placeOnPaddle(ball, play.paddle);
    play.serveTimer += dt;
    // An autoServeSeconds of 0 or less turns the timed serve off.
    const bool timeUp = play.autoServeSeconds > 0.0 && play.serveTimer >= play.autoServeSeconds;
    if (launch || timeUp) serve(play);
    return;
  }
  std::vector<Ball>& extra = play.extraBalls;
  for (size_t i = 0; i < extra.size();) {
    // An extra ball that falls costs no life.
    if (stepBall(play, extra[i], dt, events)) extra.erase(extra.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
  if (!stepBall(play, ball, dt, events)) return;
  // The served ball is gone: another flying one takes its place, or a life
  // goes and the next ball waits on the paddle.
  if (!extra.empty()) {
    // Taking the last extra ball over keeps play.ball in use while anything flies; a life goes
    // only when no ball is left.
    ball = extra.back();
    extra.pop_back();
    return;
  }
  play.lives -= 1;
  events.lifeLost = kTrue;
  ball.onPaddle = kTrue;
  // Drops the speed gained at the paddle, back to the level's own.
  ball.speed = levelSpeed(play.level);
  play.serveTimer = 0.0;
  // Falling power-ups and the wide paddle end with the life; bricks and score stay. The width is
  // reset before the ball is placed for the next serve.
  play.powerUps.clear();
  play.paddle.width = kPaddleWidth;
  play.paddle.wideSecondsLeft = 0.0;
  placeOnPaddle(ball, play.paddle);
}

}  // namespace brindle::breakout
