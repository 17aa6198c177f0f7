// A draw handler that draws the whole scene (a 640 x 480 sky in copy mode and
// a 64 x 64 ball in alpha mode) onto the screen, as examples/hello does,
// for one 64 x 64 rectangle: unclipped, and clipped to the rectangle with
// setDrawClip. Beside them, the scene drawn unclipped with a clip covering
// the whole screen, which shows what the clip costs a draw it does not cut.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

struct Scene {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  Image sky, ball, screen;
  Scene() {
    setScreenMode(640, 480, 32, 1, 0, 0);
    createImage(sky, 640, 480, 0xFF5080C0, 32);
    createImage(ball, 64, 64, 0x80F0A040, 32);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void drawScene(Scene& s, int32_t x, int32_t y) {
  lockScreen();
  drawImageOnto(s.sky, s.screen, 0, 0, kDrawCopy);
  drawImageOnto(s.ball, s.screen, x, y, kDrawAlpha);
  unlockScreen(-1, -1);
  benchmark::ClobberMemory();
}

// Arguments: 0 unclipped, 1 clipped to the ball's rectangle, 2 clipped to the
// whole screen.
void drawHandlerPass(benchmark::State& state) {
  Scene& s = scene();
  const int32_t clip = static_cast<int32_t>(state.range(0));
  int32_t x = 100;
  for (auto _ : state) {
    x = x == 100 ? 300 : 100;  // the ball moves, so nothing is left the same
    if (clip == 1) setDrawClip(Rect{x, 200, 64, 64});
    if (clip == 2) setDrawClip(Rect{0, 0, 640, 480});
    drawScene(s, x, 200);
    clearDrawClip();
  }
}
BENCHMARK(drawHandlerPass)->ArgName("clip")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace brindle
BENCHMARK_MAIN();
