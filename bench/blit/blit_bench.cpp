// Speed of the plain blit modes on a 640 x 480 target, beside memcpy of the
// same bytes and pixman's OVER composite on the same buffers. Each mode runs
// on every vector path the processor has; the destination is one pixel off
// the source's alignment, as when an image is drawn at an odd x.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/blit.h"
#include "platform/blit_kernels.h"
#include "platform/headless/headless_backend.h"
#include "platform/pixel_buffer.h"
#include "platform/platform.h"

namespace brindle {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr double kPixels = double{kWidth} * kHeight;

// A source of varied alpha (some pixels of the mask colour) and a target one
// pixel wider, drawn on at x = 1.
struct Scene {
  PixelBuffer* source = nullptr;
  PixelBuffer* target = nullptr;

  Scene() {
    source = createPixelBuffer(kWidth, kHeight, 0, 32);
    target = createPixelBuffer(kWidth + 1, kHeight, 0xFF203040, 32);
    std::mt19937 random(42);
    for (int32_t y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(source->row(y));
      for (int32_t x = 0; x < kWidth; ++x)
        row[x] = random() % 16 == 0 ? 0x80FF00FFu : static_cast<uint32_t>(random());
    }
  }
  ~Scene() {
    destroyPixelBuffer(source);
    destroyPixelBuffer(target);
  }
  uint8_t* targetPixels(int32_t x, int32_t y) { return target->row(y) + x * 4; }
};

Scene* scene = nullptr;

void countPixels(benchmark::State& state) {
  state.counters["Mpix/s"] =
      benchmark::Counter(kPixels * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

void benchMode(benchmark::State& state, BlitMode mode, BlitPath path, int32_t factor) {
  if (!selectBlitPath(path)) {
    state.SkipWithError("path not available");
    return;
  }
  for (auto _ : state) {
    blit(scene->target, 1, 0, scene->source, 0, 0, kWidth, kHeight, mode, factor, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  countPixels(state);
  resetBlitPath();
}

// memcpy of the same rows: to x = 1 (one pixel off) or x = 0 (aligned alike).
void benchMemcpyRows(benchmark::State& state, int32_t x) {
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y)
      std::memcpy(scene->targetPixels(x, y), scene->source->row(y), kWidth * 4);
    benchmark::ClobberMemory();
  }
  countPixels(state);
}

// One memcpy of the whole block of rows.
void benchMemcpyWhole(benchmark::State& state, int32_t x) {
  const size_t bytes = static_cast<size_t>(scene->source->pitch) * (kHeight - 1) + kWidth * 4;
  for (auto _ : state) {
    std::memcpy(scene->targetPixels(x, 0), scene->source->rows(), bytes);
    benchmark::ClobberMemory();
  }
  countPixels(state);
}

void benchPixmanOver(benchmark::State& state) {
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                               reinterpret_cast<uint32_t*>(scene->source->rows()),
                               scene->source->pitch);
  pixman_image_t* target = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, kWidth, kHeight, reinterpret_cast<uint32_t*>(scene->targetPixels(1, 0)),
      scene->target->pitch);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0, kWidth,
                             kHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(source);
  pixman_image_unref(target);
  countPixels(state);
}

void registerAll() {
  const struct {
    const char* name;
    BlitMode mode;
  } modes[] = {{"copy", BlitMode::Copy},   {"invert", BlitMode::Invert},
               {"transparent", BlitMode::Transparent}, {"and", BlitMode::And},
               {"or", BlitMode::Or},       {"xor", BlitMode::Xor},
               {"alpha", BlitMode::Alpha}, {"add", BlitMode::Add}};
  const struct {
    const char* name;
    BlitPath path;
  } paths[] = {{"avx2", BlitPath::Avx2}, {"sse2", BlitPath::Sse2}, {"scalar", BlitPath::Scalar}};
  for (const auto& path : paths) {
    if (!blitPathAvailable(path.path)) continue;
    for (const auto& mode : modes)
      benchmark::RegisterBenchmark((std::string("blit/") + mode.name + "/" + path.name).c_str(),
                                   benchMode, mode.mode, path.path, 255);
    // The add mode's general product path (255, the engine's factor, needs none).
    benchmark::RegisterBenchmark((std::string("blit/add_factor128/") + path.name).c_str(),
                                 benchMode, BlitMode::Add, path.path, 128);
  }
  benchmark::RegisterBenchmark("peer/memcpy_rows_offset", benchMemcpyRows, 1);
  benchmark::RegisterBenchmark("peer/memcpy_rows_aligned", benchMemcpyRows, 0);
  benchmark::RegisterBenchmark("peer/memcpy_whole_offset", benchMemcpyWhole, 1);
  benchmark::RegisterBenchmark("peer/memcpy_whole_aligned", benchMemcpyWhole, 0);
  benchmark::RegisterBenchmark("peer/pixman_over", benchPixmanOver);
}

}  // namespace
}  // namespace brindle

int main(int argc, char** argv) {
  brindle::HeadlessBackend backend;
  brindle::ScopedBackend scoped(backend);
  brindle::setScreenMode(640, 480, 32, 1, 0, 0);
  brindle::Scene scene;
  brindle::scene = &scene;
  brindle::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  brindle::scene = nullptr;
  return 0;
}
