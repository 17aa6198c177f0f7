// What redrawing only the changed rectangles saves in play: one frame's
// redraw of the ball's and the paddle's areas (old and new place, as the game
// queues them) beside a full redraw of the play field, both onto the screen
// of the headless backend, side by side in one run. The game's scenes are not
// run: the field is drawn straight from a play state in flight.
#include <benchmark/benchmark.h>

#include "games/breakout/assets.h"
#include "games/breakout/breakout.h"
#include "games/breakout/drawing.h"
#include "games/breakout/levels.h"
#include "games/breakout/physics.h"
#include "platform/headless/headless_backend.h"

namespace brindle::breakout {
namespace {

struct Field {
  HeadlessBackend backend;
  Image screen;  // no buffer: the screen
  Field() {
    installBackend(&backend);
    setScreenMode(kScreenWidth, kScreenHeight, 32, 1, 0, 0);
    BreakoutState& s = breakoutState();
    loadPictures(s.pictures, BRINDLE_SOURCE_DIR "/games/breakout");
    loadUiFonts("");
    startGame(s.play, builtinLevels()[0]);
    s.play.ball.onPaddle = kFalse;
    s.play.ball.x = 300;
    s.play.ball.y = 250;
    refreshHud();
  }
  ~Field() {
    releaseUiFonts();
    installBackend(nullptr);
  }
};

Field& field() {
  static Field f;
  return f;
}

// A frame of play at 120 steps a second: the ball moved 3 pixels, the
// paddle 5; each area is queued as its old and new place together.
void BM_ChangedRectangles(benchmark::State& state) {
  Field& f = field();
  const BreakoutState& s = breakoutState();
  Ball before = s.play.ball, after = before;
  after.x += 3;
  after.y -= 2;
  Paddle paddleBefore = s.play.paddle, paddleAfter = paddleBefore;
  paddleAfter.x += 5;
  const Rect ball = unionOf(ballExtent(before), ballExtent(after));
  const Rect paddle = unionOf(paddleExtent(paddleBefore), paddleExtent(paddleAfter));
  for (auto _ : state) {
    drawField(f.screen, ball);
    drawField(f.screen, paddle);
    benchmark::DoNotOptimize(f.backend.pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(area(ball) + area(paddle));
}

void BM_FullRedraw(benchmark::State& state) {
  Field& f = field();
  const Rect whole = screenRect();
  for (auto _ : state) {
    drawField(f.screen, whole);
    benchmark::DoNotOptimize(f.backend.pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(area(whole));
}

BENCHMARK(BM_ChangedRectangles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle::breakout

BENCHMARK_MAIN();
