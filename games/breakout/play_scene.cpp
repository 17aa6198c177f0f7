// Play: the fixed-step physics, sounds for what happened, and redraws of
// only what changed (the ball's and the paddle's old and new places, hit
// bricks, the score band). P pauses; Escape asks whether to quit (leaving
// play for the title is vetoed until the answer is yes).
#include <algorithm>
#include <vector>

#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/effects.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/levels.h"
#include "platform/pads.h"
#include "games/breakout/physics.h"
#include "games/breakout/scenes.h"

namespace brindle::breakout {

namespace {

void playSounds(const StepEvents& events) {
  if (events.paddleHits > 0) playEffect(kSoundPaddle, events.lastPan);
  if (events.wallHits > 0) playEffect(kSoundWall, events.lastPan);
  if (events.bricksBroken > 0) playEffect(kSoundBrick, events.lastPan);
  if (events.bricksCracked > 0 || events.powerUpsCaught > 0)
    playEffect(kSoundBrickStrong, events.lastPan);
  if (events.lifeLost != kFalse) playEffect(kSoundLifeLost, 0.0);
  if (events.levelCleared != kFalse) playEffect(kSoundLevelClear, 0.0);
}

// A game's score counts whether it ended or was given up: the band showed
// it as the best while it was played.
void recordScore() {
  BreakoutState& s = breakoutState();
  s.lastScore = s.play.score;
  s.lastScoreWasBest = s.play.score > s.highScore ? kTrue : kFalse;
  if (s.play.score > s.highScore) s.highScore = s.play.score;
}

}  // namespace

void giveUpGame() {
  recordScore();
  breakoutState().lastGameFinished = kFalse;
}

namespace {

void endGame() {
  recordScore();
  breakoutState().lastGameFinished = kTrue;
  switchScene(breakoutState().scenes.gameOver);
}

// Broken bricks light up for a moment; each goes (and is redrawn) when its
// time is up. Timed in fixed steps, like everything in play.
void ageFlashes(int32_t steps, double step) {
  std::vector<BrickFlash>& flashes = breakoutState().decor.flashes;
  for (BrickFlash& flash : flashes) {
    flash.secondsLeft -= steps * step;
    if (flash.secondsLeft <= 0)
      queueArea(brickRect(flash.cell / kBrickColumns, flash.cell % kBrickColumns));
  }
  flashes.erase(std::remove_if(flashes.begin(), flashes.end(),
                               [](const BrickFlash& f) { return f.secondsLeft <= 0; }),
                flashes.end());
}

// Runs the fixed steps this frame's time asks for. Yields false when the game
// ended.
bool runSteps(double frameTime) {
  BreakoutState& s = breakoutState();
  PlayState& play = s.play;
  const int32_t steps = advanceFixedStep(s.fixedStep, frameTime);
  ageFlashes(steps, s.fixedStep.step);
  ageSparks(s.decor, steps * s.fixedStep.step);
  if (s.decor.shakeSeconds > 0) {
    s.decor.shakeSeconds = std::max(0.0, s.decor.shakeSeconds - steps * s.fixedStep.step);
    queueWholeScreen();  // the whole field moves, and the last frame puts it back
  }
  StepEvents events;
  for (int32_t i = 0; i < steps; ++i) {
    stepPlay(play, s.controls, s.fixedStep.step, events);
    if (events.levelCleared != kFalse) {
      s.decor.clearedLevel = play.level;
      startLevel(play, layoutForLevel(s.options.levels, play.level + 1), play.level + 1);
      s.decor.flashes.clear();
      renderBanner();
      events.changedCells.clear();
      queueWholeScreen();
      playSounds(events);
      events = StepEvents{};
    }
    if (play.lives <= 0) break;
  }
  playSounds(events);
  if (events.lifeLost != kFalse) {
    s.decor.shakeSeconds = kShakeSeconds;
    queueWholeScreen();
  }
  if (play.lives <= 0) {
    endGame();
    return false;
  }
  for (int32_t cell : events.changedCells) {
    const int32_t row = cell / kBrickColumns, column = cell % kBrickColumns;
    queueArea(brickRect(row, column));
    if (play.bricks[row][column].hitsLeft == 0)
    {
      s.decor.flashes.push_back(BrickFlash{cell, play.bricks[row][column].kind, kFlashSeconds});
      throwSparks(s.decor, cell, play.bricks[row][column].kind);
    }
  }
  return true;
}

// Things that come and go are paired by their place in the lists, which
// mostly follow one thing; every old area and every new one is queued.
void queuePairs(std::vector<Rect>& drawn, std::vector<Rect> now,
                void (*queuePair)(const Rect&, const Rect&)) {
  const size_t pairs = std::max(now.size(), drawn.size());
  for (size_t i = 0; i < pairs; ++i) {
    if (i < now.size() && i < drawn.size()) queuePair(drawn[i], now[i]);
    else queueArea(i < now.size() ? now[i] : drawn[i]);
  }
  drawn = std::move(now);
}

void queueChanges() {
  BreakoutState& s = breakoutState();
  const Rect ball = ballExtent(s.play.ball);
  queueMove(s.drawnBall, ball);
  s.drawnBall = ball;
  const Rect paddle = paddleExtent(s.play.paddle);
  queueMove(s.drawnPaddle, paddle);
  s.drawnPaddle = paddle;
  // Extra balls and power-ups come and go.
  std::vector<Rect> movers;
  for (const Ball& extra : s.play.extraBalls) movers.push_back(ballExtent(extra));
  for (const PowerUp& powerUp : s.play.powerUps) movers.push_back(powerUpExtent(powerUp));
  queuePairs(s.drawnMovers, std::move(movers), queueMove);
  // A spark fades as it flies, so it is drawn again even where it stays.
  std::vector<Rect> sparks;
  for (const Particle& spark : s.decor.particles) sparks.push_back(sparkExtent(spark));
  queuePairs(s.drawnSparks, std::move(sparks), queueChange);
  if (refreshHud()) queueArea(Rect{0, 0, kScreenWidth, kHudHeight});
  const Truth banner = s.play.ball.onPaddle;
  if (banner != s.decor.bannerShown) {
    s.decor.bannerShown = banner;
    queueArea(kBannerRect);
    if (banner == kFalse && s.decor.clearedLevel > 0) {  // served: said enough
      s.decor.clearedLevel = 0;
      renderBanner();
    }
  }
}

}  // namespace

void playEnter() {
  BreakoutState& s = breakoutState();
  if (s.newGameOnEnter != kFalse) {
    startGame(s.play, layoutForLevel(s.options.levels, 1));
    startFade();
    s.play.autoServeSeconds = s.options.autoServeSeconds;
    s.newGameOnEnter = kFalse;
    s.decor = PlayDecor{};
  }
  renderBanner();
  s.decor.bannerShown = s.play.ball.onPaddle;
  s.leaveConfirmed = kFalse;
  s.prompt.open = kFalse;
  releaseControls(s.controls);
  // Time spent elsewhere is not caught up.
  s.fixedStep.accumulator = 0.0;
  s.fixedStep.fraction = 0.0;
  hideCursor();
  refreshHud();
  s.drawnBall = ballExtent(s.play.ball);
  s.drawnPaddle = paddleExtent(s.play.paddle);
  s.drawnMovers.clear();
  for (const Ball& extra : s.play.extraBalls) s.drawnMovers.push_back(ballExtent(extra));
  for (const PowerUp& powerUp : s.play.powerUps) s.drawnMovers.push_back(powerUpExtent(powerUp));
  s.drawnSparks.clear();
  for (const Particle& spark : s.decor.particles) s.drawnSparks.push_back(sparkExtent(spark));
  if (s.options.sound != kFalse) startTune();
}

void playLeave(int32_t nextScene, int32_t& veto) {
  BreakoutState& s = breakoutState();
  if (nextScene == s.scenes.title && s.leaveConfirmed == kFalse) {
    veto = 1;
    if (s.prompt.open == kFalse) openPrompt();
    return;
  }
  if (nextScene == s.scenes.title) giveUpGame();
  // A pause or the settings hold the tune's place; the game's end stops it.
  if (nextScene == s.scenes.pause || nextScene == s.scenes.settings) pauseTune();
  else stopTune();
}

void playUpdate(float frameTime, int32_t type, InputEvent& event) {
  BreakoutState& s = breakoutState();
  advanceFade(frameTime);
  s.meter.frames += 1;
  globalKeys(type, event);
  if (s.prompt.open != kFalse) {
    promptUpdate(type, event);
    return;
  }
  applyEvent(s.controls, type, event);
  if (keyPressed(type, event, kKeyP) || padPressed(type, event, kPadStart)) {
    switchScene(s.scenes.pause);
    return;
  }
  if (keyPressed(type, event, kKeyEscape) || padPressed(type, event, kPadBack)) {
    switchScene(s.scenes.title);  // vetoed: asks first
    return;
  }
  if (keyPressed(type, event, kKeySpace) || keyPressed(type, event, kKeyUp) ||
      leftClick(type, event) || padPressed(type, event, kPadA))
    s.controls.launch = kTrue;
  if (!runSteps(frameTime)) return;
  queueChanges();
}

void playDraw(Image& target, Rect& rect) {
  BreakoutState& s = breakoutState();
  RedrawMeter& meter = s.meter;
  meter.pixels += area(intersection(rect, screenRect()));
  if (meter.lastFrameCounted != engine().frameCount) {
    meter.lastFrameCounted = engine().frameCount;
    meter.framesDrawn += 1;
  }
  int32_t dx = 0, dy = 0;
  shakeOffset(s.decor, dx, dy);
  if (dx == 0 && dy == 0) {
    drawField(target, rect);
  } else {
    // The whole field drawn aside, then moved and turned a little; the
    // corners it leaves show the still background. A shaking field queues
    // the whole screen, so this pass is never clipped to less.
    if (!getBuffer(s.canvas)) createImage(s.canvas, kScreenWidth, kScreenHeight, 0xFF000000, 32);
    drawField(s.canvas, screenRect());
    drawClipped(s.pictures.background, target, 0, 0, 0, 0, kScreenWidth, kScreenHeight, kDrawCopy,
                rect);
    drawImageTransformed(s.canvas, target, shakeTransform(s.decor), kFilterBilinear, kDrawCopy);
  }
  drawFade(target, rect);
}

}  // namespace brindle::breakout
