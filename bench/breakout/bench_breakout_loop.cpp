// Brindle Breakout's processor use in play: the whole game (main loop,
// physics on the fixed step, changed-rectangle redraws, sounds, update) on
// the headless backend, a paddle that follows the ball, frames of 1 ms as in
// the real program's loop (its sleep), timed in processor time. The headless
// sleep only advances the clock, so the figure is the work of a frame; the
// real program's share is work / (work + 1 ms) before presentation.
//
// The engine runs once per program: one iteration, one repetition.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "platform/headless/headless_backend.h"

namespace brindle::breakout {
namespace {

constexpr int32_t kPlayFrames = 20000;
constexpr double kSleepSeconds = 0.001;

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

HeadlessBackend* backendInUse = nullptr;
int32_t framesSeen = 0;
int32_t playFrames = 0;
double playStart = 0, playSeconds = 0;

void onSleep(HeadlessBackend& backend, void*) {
  framesSeen += 1;
  const BreakoutState& s = breakoutState();
  if (framesSeen == 2) backend.queueEvent(kKeyPress, kKeyEnter);
  if (engine().currentScene != s.scenes.play) return;
  if (playFrames == 0) playStart = processSeconds();
  playFrames += 1;
  // Every 8th frame a pointer move keeps the paddle under the ball.
  if (playFrames % 8 == 0) {
    const int32_t x = static_cast<int32_t>(std::lround(s.play.ball.x)) - 12;
    backend.queueEvent(kMouseMove, x, 300, x - backend.pointerX, 0);
    backend.pointerX = x;
  }
  if (playFrames == kPlayFrames) {
    playSeconds = processSeconds() - playStart;
    engineQuit(kTrue);
  }
}

void BM_BreakoutPlayFrames(benchmark::State& state) {
  static bool ran = false;
  if (ran) {
    state.SkipWithError("the engine runs once per program");
    return;
  }
  ran = true;
  HeadlessBackend backend;
  backendInUse = &backend;
  ScopedBackend scoped(backend);
  backend.onSleep = onSleep;
  BreakoutOptions options;
  options.dataDir = BRINDLE_SOURCE_DIR "/games/breakout";
  options.autoServeSeconds = 2.5;  // nobody presses Space here: the balls serve themselves
  options.frameLimit = 0;          // frames of 1 ms: the figure is a frame's own work
  for (auto _ : state) {
    breakoutMain(options);
    state.SetIterationTime(playSeconds);
  }
  const RedrawMeter& m = breakoutState().meter;
  state.counters["frames"] = playFrames;
  state.counters["drawn_share"] =
      static_cast<double>(m.pixels) / static_cast<double>(m.frames) / (kScreenWidth * kScreenHeight);
  state.counters["frames_drawing"] = static_cast<double>(m.framesDrawn) / m.frames;
}

class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || playFrames == 0) continue;
      const double work = run.real_accumulated_time / playFrames;
      const RedrawMeter& m = breakoutState().meter;
      std::printf(
          "play: %.2f us of processor time per frame; with the 1 ms sleep %.0f frames/s, the "
          "game busy %.2f%% of the time (presentation not counted); %.3f%% of the screen "
          "redrawn per frame on average, %.1f%% of frames redraw anything, %.2f%% of the "
          "screen in a frame that does\n",
          work * 1e6, 1.0 / (work + kSleepSeconds), 100.0 * work / (work + kSleepSeconds),
          100.0 * m.pixels / m.frames / (kScreenWidth * kScreenHeight),
          100.0 * m.framesDrawn / m.frames,
          100.0 * m.pixels / (m.framesDrawn ? m.framesDrawn : 1) / (kScreenWidth * kScreenHeight));
    }
  }
};

BENCHMARK(BM_BreakoutPlayFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brindle::breakout

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  brindle::breakout::FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
