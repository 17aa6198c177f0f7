// Drawing modes 8 to 37 over a 640 x 480 frame: each row kernel (AVX2 and
// SSE2-only paths) beside the same blender called through a pointer per
// pixel. The source has varied alpha; the destination starts one pixel off
// the vector alignment. Rates are megapixels per second ("MP/s").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/blend/blend.h"
#include "engine/blend/blend_kernels.h"

namespace brindle {
namespace {

// Times whole frames of blending through vector row kernels and through a per-pixel function
// pointer. The lambda behind kRegistered registers the benchmarks during static initialisation,
// before main runs them. rowKernelFrame and pointerFrame fetch the shared frames ahead of the
// timed loop, blend row by row in place and report through setRate. The destination is not
// refilled, so each iteration, and each later benchmark, blends over what the one before it left.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kPixels = kWidth * kHeight;
constexpr double kMegapixels = kPixels / 1e6;

// Indexed by mode minus kFirstBlendMode, so the order must follow the mode numbers: mode 16 takes
// entry 8, Negation. A list left short would end in null pointers, which cannot be added to a
// string.
const char* const kModeNames[kBlendModeCount] = {"KeepDestination",
                                                 "Normal",
                                                 "Multiply",
                                                 "Screen",
                                                 "Darken",
                                                 "Lighten",
                                                 "Difference",
                                                 "Exclusion",
                                                 "Negation",
                                                 "Interpolation",
                                                 "LinearLight",
                                                 "Average",
                                                 "Overlay",
                                                 "HardLight",
                                                 "SoftLight",
                                                 "ColorDodge",
                                                 "InverseColorDodge",
                                                 "SoftDodge",
                                                 "ColorBurn",
                                                 "InverseColorBurn",
                                                 "SoftBurn",
                                                 "Reflect",
                                                 "Glow",
                                                 "Freeze",
                                                 "Heat",
                                                 "Additive",
                                                 "Subtractive",
                                                 "RedChannel",
                                                 "GreenChannel",
                                                 "BlueChannel"};

// A source frame of random colours and alphas spread over 0 to 255, and a
// destination frame whose first pixel sits one word past a 64-byte boundary.
struct Frames {
  std::vector<uint32_t> source;
  std::vector<uint32_t> destinationStorage;
  uint32_t* destination;

  // The fixed seed gives the same pixels on each run. Aligning skips at most 15 words and the
  // offset takes one more, so the 32 spare words cover both.
  Frames() : source(kPixels), destinationStorage(kPixels + 32) {
    std::mt19937 random(5);
    for (uint32_t& p : source) p = static_cast<uint32_t>(random());
    for (uint32_t& p : destinationStorage) p = static_cast<uint32_t>(random()) | 0xFF000000u;
    uint32_t* base = destinationStorage.data();
    while (reinterpret_cast<uintptr_t>(base) % 64 != 0) ++base;
    // A row is 2560 bytes, a multiple of 64, so the one-word offset holds for every row.
    destination = base + 1;
  }
};

// Built on the first call. Callers take a reference because destination points into the object's
// own vector, and a copy would still point into the original.
Frames& frames() {
  static Frames f;
  return f;
}

void setRate(benchmark::State& state) {
  // The library multiplies the value by the iteration count and divides by the time: 1000 frames
  // in 0.1 s give 0.3072 * 1000 / 0.1 = 3072 MP/s.
  state.counters["MP/s"] =
      benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void rowKernelFrame(benchmark::State& state, int32_t mode, KernelPath path) {
  const RowKernel kernel = blendRowKernelOnPath(mode, path);
  // Both paths are registered for each mode without a check, so a missing kernel is caught here.
  if (kernel == nullptr) {
    state.SkipWithError("path not available");
    return;
  }
  Frames& f = frames();
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      kernel(f.destination + y * kWidth, f.source.data() + y * kWidth, kWidth, nullptr);
    }
    benchmark::ClobberMemory();
  }
  setRate(state);
}

void pointerFrame(benchmark::State& state, int32_t mode) {
  Blender blender = blenderForMode(mode);
  // Hides the pointer's value from the compiler, which could otherwise resolve and inline the
  // blender and remove the call being measured.
  benchmark::DoNotOptimize(blender);
  int32_t bytesPerPixel = 4;
  Frames& f = frames();
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      uint32_t* d = f.destination + y * kWidth;
      const uint32_t* s = f.source.data() + y * kWidth;
      for (int32_t x = 0; x < kWidth; ++x) d[x] = blender(s[x], d[x], &bytesPerPixel);
    }
    benchmark::ClobberMemory();
  }
  setRate(state);
}

const bool kRegistered = [] {
  buildInterpolationCurve();
  for (int32_t mode = kFirstBlendMode; mode <= kLastBlendMode; ++mode) {
    const std::string name = std::to_string(mode) + "_" + kModeNames[mode - kFirstBlendMode];
    benchmark::RegisterBenchmark(("Avx2/" + name).c_str(), rowKernelFrame, mode, KernelPath::Avx2);
    benchmark::RegisterBenchmark(("Sse2/" + name).c_str(), rowKernelFrame, mode, KernelPath::Sse2);
    benchmark::RegisterBenchmark(("Pointer/" + name).c_str(), pointerFrame, mode);
  }
  return true;
}();

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
