// PNG decode throughput in megapixels per second: this engine's reader beside
// libpng, libspng and stb_image (all to 8-bit RGBA) and beside zlib's bare
// uncompress of the same image data, on the suite and on large images.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "bench/png/bench_png_images.h"
#include "bench/png/bench_png_peers.h"

namespace brindle {
namespace pngbench {
namespace {

using Decoder = std::function<void*(const BenchImage&)>;

// decode returns a block that the caller releases with std::free, or null on failure.
struct Peer {
  const char* name;
  Decoder decode;
};

// Registered benchmarks keep pointers to these entries, so the array has static storage. The last
// entry only inflates the joined IDAT data, without unfiltering or pixel conversion.
const Peer kPeers[] = {
    {"brindle", [](const BenchImage& i) { return decodeBrindle(i.png); }},
    {"libpng", [](const BenchImage& i) { return decodeLibpng(i.png); }},
    {"spng", [](const BenchImage& i) { return decodeSpng(i.png); }},
    {"stb", [](const BenchImage& i) { return decodeStb(i.png); }},
    {"uncompress", [](const BenchImage& i) { return inflateOnly(i.idat, i.inflatedSize); }},
};

// Decodes every image of `set` once per iteration.
void decodeAll(benchmark::State& state, const std::vector<BenchImage>* set, const Peer* peer) {
  uint64_t pixels = 0;
  for (const BenchImage& image : *set) pixels += image.pixels;
  for (auto _ : state) {
    for (const BenchImage& image : *set) {
      void* block = peer->decode(image);
      // One failed image ends the run for the whole set, since the rate counts the pixels of every
      // image.
      if (!block) {
        state.SkipWithError((image.name + " failed").c_str());
        return;
      }
      benchmark::DoNotOptimize(block);
      // Freed inside the timed loop, so each figure includes releasing the output.
      std::free(block);
    }
  }
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

}  // namespace
}  // namespace pngbench
}  // namespace brindle

int main(int argc, char** argv) {
  using namespace brindle::pngbench;
  benchmark::Initialize(&argc, argv);
  // One-image sets let decodeAll serve single images too. The vector is filled completely before
  // the addresses of its elements are taken, as growth could move them, and it is static so that
  // they last through the run.
  static std::vector<std::vector<BenchImage>> singles;
  const std::vector<BenchImage>& large = largeImages();
  singles.reserve(large.size());
  for (const BenchImage& image : large) singles.push_back({image});
  for (size_t i = 0; i < large.size(); ++i) {
    for (const Peer& peer : kPeers) {
      benchmark::RegisterBenchmark(("large/" + large[i].name + "/" + peer.name).c_str(), decodeAll,
                                   &singles[i], &peer)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const Peer& peer : kPeers) {
    benchmark::RegisterBenchmark((std::string("large/all/") + peer.name).c_str(), decodeAll, &large, &peer)
        ->Unit(benchmark::kMillisecond);
  }
  // The suite is empty when its folder cannot be opened; its benchmarks would then time empty
  // loops.
  if (!suiteImages().empty()) {
    for (const Peer& peer : kPeers) {
      benchmark::RegisterBenchmark((std::string("suite/all/") + peer.name).c_str(), decodeAll,
                                   &suiteImages(), &peer)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
