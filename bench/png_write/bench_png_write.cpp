// PNG encoding time and size: this engine's writer beside libpng (the peer
// the targets name), libspng and stb_image_write, on the same pictures in the
// same run, at zlib levels 0, 1, 6 and 9. After the runs a summary gives, per
// level, the geometric mean over the pictures of our time / libpng's time and
// the largest size ratio, then the geometric mean over the levels.
//
//   build/release/bench/png_write/bench_png_write [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/png_write/bench_png_write_images.h"
#include "bench/png_write/bench_png_write_peers.h"

namespace brindle {
namespace pngwritebench {
namespace {

using Encoder = size_t (*)(const WriteImage&, int32_t);

struct Peer {
  const char* name;
  Encoder encode;
};

const Peer kPeers[] = {
    {"brindle", encodeBrindle},
    {"libpng", encodeLibpng},
    {"spng", encodeSpng},
    {"stb", encodeStb},
};
const int32_t kLevels[] = {0, 1, 6, 9};

void encodeOne(benchmark::State& state, const WriteImage* image, const Peer* peer, int32_t level) {
  size_t size = 0;
  for (auto _ : state) {
    size = peer->encode(*image, level);
    if (size == 0) {
      state.SkipWithError("encoding failed");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(image->width) * image->height * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

std::string runName(const WriteImage& image, int32_t level, const char* peer) {
  return "encode/" + image.name + "/level" + std::to_string(level) + "/" + peer;
}

// Keeps each run's time per iteration and size while printing as usual.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      Result& r = results[run.run_name.function_name];
      r.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto bytes = run.counters.find("bytes");
      if (bytes != run.counters.end()) r.bytes = bytes->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  struct Result {
    double seconds = 0, bytes = 0;
  };
  std::map<std::string, Result> results;
};

void printSummary(const SummaryReporter& reporter) {
  std::printf("\nbrindle / libpng, per level (geometric mean of time ratios over the pictures; "
              "largest size ratio):\n");
  double levelLogSum = 0;
  int levelsSeen = 0;
  for (int32_t level : kLevels) {
    double logSum = 0, worstSize = 0;
    int pictures = 0;
    for (const WriteImage& image : writeImages()) {
      auto ours = reporter.results.find(runName(image, level, "brindle"));
      auto theirs = reporter.results.find(runName(image, level, "libpng"));
      if (ours == reporter.results.end() || theirs == reporter.results.end()) continue;
      const double timeRatio = ours->second.seconds / theirs->second.seconds;
      const double sizeRatio = ours->second.bytes / theirs->second.bytes;
      std::printf("  level %d %-22s time %.3f  size %.4f (%.0f vs %.0f bytes)\n", level,
                  image.name.c_str(), timeRatio, sizeRatio, ours->second.bytes, theirs->second.bytes);
      logSum += std::log(timeRatio);
      worstSize = std::max(worstSize, sizeRatio);
      ++pictures;
    }
    if (!pictures) continue;
    const double mean = std::exp(logSum / pictures);
    std::printf("level %d: time ratio %.3f, largest size ratio %.4f\n", level, mean, worstSize);
    levelLogSum += std::log(mean);
    ++levelsSeen;
  }
  if (levelsSeen)
    std::printf("geometric mean over levels: %.3f\n", std::exp(levelLogSum / levelsSeen));
}

}  // namespace
}  // namespace pngwritebench
}  // namespace brindle

int main(int argc, char** argv) {
  using namespace brindle::pngwritebench;
  benchmark::Initialize(&argc, argv);
  for (const WriteImage& image : writeImages())
    for (int32_t level : kLevels)
      for (const Peer& peer : kPeers)
        benchmark::RegisterBenchmark(runName(image, level, peer.name).c_str(), encodeOne, &image,
                                     &peer, level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
