// Every drawing mode, 0 to 38, end to end through drawImage: a 639 x 480
// picture with varied alpha drawn at (1, 0) onto a 640 x 480 buffer, so every
// destination row starts one pixel off the vector alignment. Mode 38 calls
// blendNormal once per pixel, as a caller's blender would be. Beside them,
// memcpy of the same bytes row by row. Rates are megapixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/blend/blend.h"
#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kPictureWidth = kWidth - 1;

// The screen that pixel buffers need, the picture and the target.
struct Scene {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  Image picture;
  Image target;
  Scene() {
    setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
    createImage(picture, kPictureWidth, kHeight, 0, 32);
    createImage(target, kWidth, kHeight, 0xFF406080, 32);
    std::mt19937 random(7);
    for (int32_t y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(picture.buffer->row(y));
      for (int32_t x = 0; x < kPictureWidth; ++x) row[x] = random();
    }
  }
};

void setRate(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kPictureWidth * kHeight / 1e6,
      benchmark::Counter::kIsRate);
}

void drawMode(benchmark::State& state) {
  static Scene scene;
  const int32_t mode = static_cast<int32_t>(state.range(0));
  int32_t bytesPerPixel = 4;
  const Blender blender = mode == kDrawCustom ? blendNormal : nullptr;
  for (auto _ : state) {
    drawImageOnto(scene.picture, scene.target, 1, 0, 0, 0, 0, 0, mode, blender, &bytesPerPixel);
    benchmark::ClobberMemory();
  }
  setRate(state);
}

void memcpyRows(benchmark::State& state) {
  static Scene scene;
  const size_t rowBytes = static_cast<size_t>(kPictureWidth) * 4;
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y)
      std::memcpy(scene.target.buffer->row(y) + 4, scene.picture.buffer->row(y), rowBytes);
    benchmark::ClobberMemory();
  }
  setRate(state);
}

BENCHMARK(drawMode)->DenseRange(0, kDrawCustom)->ArgName("mode");
BENCHMARK(memcpyRows);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
