// What presenting costs the game's loop, in a real window. Each iteration is
// one frame as the main loop runs it: lock, redraw the whole screen (a
// background copied with the block transfer), unlock every line, sleep 1 ms.
// The "shown" side presents at the display's refresh rate as the backend
// does; the "not shown" side does the same work with presentation never due,
// so the rows are collected and never drawn. Both sides open the same window,
// one after the other in one run.
//
// Each case runs with the X11 presenter thread paced by the display's
// vertical blank through Present (path 2: the backend's default on an X
// server that offers Present), the same thread paced by its own timer (path
// 1: the default on one that does not) and SDL's renderer on the game's
// thread (path 0: the default elsewhere), side by side.
//
// Counters: frames/s of the loop, presents/s and the display's refresh rate
// as the backend read it (presents/s never exceeds it).
//
// Needs a display: run under Xvfb or a desktop, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" build/release/bench/present/bench_present
#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "platform/sdl/sdl_backend.h"

namespace brindle {
namespace {

// Each frame redraws the whole screen with the same background; then either
// one pixel changes (most rows come out as they were, as in a game whose
// scene stands still), one pixel in every row does (as when it scrolls), or
// none does (a still picture: nothing needs presenting).

// One backend for the whole run: SDL's video starts once, as in a game.
SdlBackend& sharedBackend() {
  static SdlBackend backend;
  return backend;
}

void loop(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = static_cast<int32_t>(state.range(1));
  const bool shown = state.range(2) != 0;
  const int64_t change = state.range(3);
  const int64_t path = state.range(4);
  SdlBackend& backend = sharedBackend();
  installBackend(&backend);
  backend.allowPresenterThread(path >= 1);
  backend.allowVblankPacing(path == 2);
  setWindowTitle("bench_present");
  setScreenMode(width, height, 32, 1, 0, 0);
  if (!screenAddress()) {
    state.SkipWithError(("no window: " + backend.failureReason()).c_str());
    installBackend(nullptr);
    return;
  }
  const Image background(width, height, 0xFF336699u, 32);
  Image screen;  // no buffer: the screen
  backend.setPresentInterval(shown ? -1.0 : 1e9);
  // Settle the window (map, first exposure) before timing.
  for (int i = 0; i < 20; ++i) {
    InputEvent event{};
    pollEvent(event);
    sleepMs(5, 1);
  }
  const int64_t presentsBefore = backend.presentCount();
  const double start = timerSeconds();
  const std::clock_t processorStart = std::clock();
  uint32_t frame = 0;
  for (auto _ : state) {
    lockScreen();
    InputEvent event{};
    pollEvent(event);
    drawImageOnto(background, screen, 0, 0, 0, 0, 0, 0, kDrawCopy);
    uint32_t* pixels = screenAddress();
    if (change == 1) {
      for (int32_t y = 0; y < height; ++y) pixels[y * width + frame % width] = frame;
    } else if (change == 0) {
      pixels[frame % (width * height)] = frame;
    }
    ++frame;
    unlockScreen(-1, -1);
    sleepMs(1, 1);
  }
  const double seconds = timerSeconds() - start;
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) / seconds);
  state.counters["presents/s"] =
      benchmark::Counter(static_cast<double>(backend.presentCount() - presentsBefore) / seconds);
  state.counters["display Hz"] = backend.refreshRate();
  // Both threads, the presenter's included: what the loop costs a core.
  state.counters["cpu %"] =
      100.0 * static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC / seconds;
  if (path >= 1 && !backend.presenterThread())
    state.SkipWithError("no X11 presenter thread on this display");
  else if (path == 2 && !backend.vblankPaced())
    state.SkipWithError("no Present extension on this display");
  benchmark::DoNotOptimize(screenAddress()[0]);
  installBackend(nullptr);
}

void cases(benchmark::internal::Benchmark* bench) {
  for (int64_t path : {2, 1, 0})
    for (int64_t width : {640, 1920})
      for (int64_t change : {0, 1, 2})
        for (int64_t shown : {0, 1})
          bench->Args({width, width == 640 ? 480 : 1080, shown, change, path});
}

BENCHMARK(loop)
    ->ArgNames({"w", "h", "shown", "change(pixel,rows,none)", "path"})
    ->Apply(cases)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
