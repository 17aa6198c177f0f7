// The cost of one full demo frame on a 640 x 480 screen: the background in
// alpha mode (6) and the tinted, faded ball in negation mode (16), as the
// demo's draw handler does it, on each vector path the processor has and
// beside the plain per-pixel reference rules.
//
// Run from anywhere; the pictures are read from the source tree's demo/.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "demo/demo_game.h"
#include "engine/blend/blend.h"
#include "engine/blend/blend_kernels.h"
#include "engine/blend/reference_blenders.h"
#include "engine/image/draw.h"
#include "platform/blit_kernels.h"
#include "platform/blit_reference.h"
#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

constexpr int32_t kNegationMode = 16;

// A headless 640 x 480 screen with the demo's pictures prepared by its own
// enter handler and the ball resting on the floor, the screen locked as it is
// for the whole of a frame.
struct DemoScreen {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  Image target;  // empty: the screen

  DemoScreen() {
    if (chdir(BRINDLE_SOURCE_DIR "/demo") != 0) std::abort();
    setScreenMode(kScreenWidth, kScreenHeight, 32, 1, kScreenFlags, 0);
    // The enter handler reads the screen size from the engine record, which
    // engineStart fills; the game itself is not started here.
    engine().screenWidth = kScreenWidth;
    engine().screenHeight = kScreenHeight;
    demoEnter();
    Ball& ball = demoState().ball;
    if (!getBuffer(ball.image) || !getBuffer(demoState().background)) {
      std::fprintf(stderr, "demo pictures not found under %s/demo/images\n", BRINDLE_SOURCE_DIR);
      std::abort();
    }
    ball.y = kScreenHeight - ball.boxHeight;
    lockScreen();
  }
  ~DemoScreen() { unlockScreen(); }
};

DemoScreen& screen() {
  static DemoScreen instance;
  return instance;
}

void countFrames(benchmark::State& state) {
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The draw handler itself, on the fastest paths (what the demo runs).
void BM_DemoFrame_Fast(benchmark::State& state) {
  DemoScreen& s = screen();
  resetBlitPath();
  Rect whole{0, 0, kScreenWidth, kScreenHeight};
  for (auto _ : state) {
    demoDraw(s.target, whole);
    benchmark::ClobberMemory();
  }
  countFrames(state);
}

// The same frame with the blit and blend kernels of one path.
void benchPath(benchmark::State& state, BlitPath blitPath, KernelPath kernelPath) {
  DemoScreen& s = screen();
  RowKernel negation = blendRowKernelOnPath(kNegationMode, kernelPath);
  if (!selectBlitPath(blitPath) || !negation) {
    state.SkipWithError("path not available on this processor");
    return;
  }
  const DemoState& demo = demoState();
  const Ball& ball = demo.ball;
  void* fourBytes = const_cast<int32_t*>(&ball.image.bytesPerPixel);
  for (auto _ : state) {
    drawImageOnto(demo.background, s.target, 0, 0, 0, 0, 0, 0, kDrawAlpha);
    blitRows(nullptr, static_cast<float>(ball.x), static_cast<float>(ball.y), ball.image.buffer, 0,
             0, ball.image.width, ball.image.height, negation, fourBytes);
    benchmark::ClobberMemory();
  }
  resetBlitPath();
  countFrames(state);
}

void BM_DemoFrame_Avx2(benchmark::State& state) {
  benchPath(state, BlitPath::Avx2, KernelPath::Avx2);
}
void BM_DemoFrame_Sse2(benchmark::State& state) {
  benchPath(state, BlitPath::Sse2, KernelPath::Sse2);
}
void BM_DemoFrame_Scalar(benchmark::State& state) {
  benchPath(state, BlitPath::Scalar, KernelPath::Portable);
}

// The engine's negation blender called once per pixel through the custom
// blit mode, as for a caller's blender; the background on the fast path.
void BM_DemoFrame_BlenderPerPixel(benchmark::State& state) {
  DemoScreen& s = screen();
  resetBlitPath();
  const DemoState& demo = demoState();
  const Ball& ball = demo.ball;
  void* fourBytes = const_cast<int32_t*>(&ball.image.bytesPerPixel);
  for (auto _ : state) {
    drawImageOnto(demo.background, s.target, 0, 0, 0, 0, 0, 0, kDrawAlpha);
    drawImageOnto(ball.image, s.target, ball.x, ball.y, 0, 0, 0, 0, kDrawCustom, blendNegation,
                  fourBytes);
    benchmark::ClobberMemory();
  }
  countFrames(state);
}

// The plain per-pixel rules straight onto the screen's rows: the reference
// alpha rule for the background, the literal negation blender and coverage
// rule for the ball.
void BM_DemoFrame_Reference(benchmark::State& state) {
  screen();
  const DemoState& demo = demoState();
  const Ball& ball = demo.ball;
  Blender negation = referenceBlenderForMode(kNegationMode);
  void* fourBytes = const_cast<int32_t*>(&ball.image.bytesPerPixel);
  uint32_t* pixels = screenAddress();
  const int32_t pitchWords = kScreenWidth;  // the headless screen has no padding
  for (auto _ : state) {
    for (int32_t y = 0; y < kScreenHeight; ++y) {
      referenceBlitRow(BlitMode::Alpha, pixels + y * pitchWords,
                       reinterpret_cast<const uint32_t*>(demo.background.buffer->row(y)),
                       kScreenWidth, 0, nullptr, nullptr);
    }
    for (int32_t y = 0; y < ball.image.height && ball.y + y < kScreenHeight; ++y) {
      referenceBlitRow(BlitMode::Custom, pixels + (ball.y + y) * pitchWords + ball.x,
                       reinterpret_cast<const uint32_t*>(ball.image.buffer->row(y)),
                       ball.image.width, 0, negation, fourBytes);
    }
    benchmark::ClobberMemory();
  }
  countFrames(state);
}

// The fastest repetition is the least disturbed by other work on the machine:
// run with --benchmark_repetitions=N to get it beside the mean and median.
double fastest(const std::vector<double>& times) {
  return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_DemoFrame_Fast)->ComputeStatistics("min", fastest);
BENCHMARK(BM_DemoFrame_Avx2)->ComputeStatistics("min", fastest);
BENCHMARK(BM_DemoFrame_Sse2)->ComputeStatistics("min", fastest);
BENCHMARK(BM_DemoFrame_Scalar)->ComputeStatistics("min", fastest);
BENCHMARK(BM_DemoFrame_BlenderPerPixel)->ComputeStatistics("min", fastest);
BENCHMARK(BM_DemoFrame_Reference)->ComputeStatistics("min", fastest);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
