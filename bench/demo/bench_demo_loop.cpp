// The demo's processor use while the ball falls and bounces: the whole game
// (main loop, full redraw every frame, cursor, update) on the headless
// backend for a fixed number of frames, timed in processor time. The headless
// sleep only advances the clock, so the figure is the work of a frame; in the
// real program each frame adds a 1 ms sleep, so the processor share of the
// game is work / (work + 1 ms), before the cost of presenting the frame.
//
// The engine runs once per program: one iteration, one repetition.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "demo/demo_game.h"
#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

constexpr int32_t kFrames = 5000;
constexpr double kSleepSeconds = 0.001;

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int32_t framesSeen = 0;

void onSleep(HeadlessBackend&, void*) {
  framesSeen += 1;
  if (framesSeen == kFrames) engineQuit(kTrue);
}

void BM_DemoGameFrames(benchmark::State& state) {
  static bool ran = false;
  if (ran) {
    state.SkipWithError("the engine runs once per program");
    return;
  }
  ran = true;
  if (chdir(BRINDLE_SOURCE_DIR "/demo") != 0) {
    state.SkipWithError("demo folder not found");
    return;
  }
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  backend.onSleep = onSleep;
  for (auto _ : state) {
    const double start = processSeconds();
    demoMain();
    state.SetIterationTime(processSeconds() - start);
  }
  state.counters["frames"] = framesSeen;
}

// Prints the per-frame figures after the run.
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || framesSeen == 0) continue;
      const double work = run.real_accumulated_time / framesSeen;
      std::printf("processor time per frame: %.1f us; with the 1 ms sleep: %.0f frames/s, "
                  "the game busy %.1f%% of the time (presentation not counted)\n",
                  work * 1e6, 1.0 / (work + kSleepSeconds),
                  100.0 * work / (work + kSleepSeconds));
    }
  }
};

BENCHMARK(BM_DemoGameFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brindle

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  brindle::FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
