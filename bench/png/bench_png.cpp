// PNG decode throughput in megapixels per second: this engine's reader (and
// its zlib-streamed and always-banded variants) beside libpng, libspng and
// stb_image (all to 8-bit RGBA) and beside the bare inflation of the same
// image data by zlib's uncompress, by libdeflate, by Intel's ISA-L and by this
// reader's own inflater ("inflate"), on the suite, on large images, on two
// image sizes and on Paeth-filtered photos of every pixel size; minor page
// faults per decode are counted beside each. With
// --peak_rss it prints instead the peak resident memory each one adds while
// decoding a 4K RGBA image: 8-bit, 16-bit and interlaced.
//   bench_png [suite folder] [--peak_rss] [benchmark flags...]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "bench/png/bench_png_images.h"
#include "bench/png/bench_png_peers.h"
#include "engine/png/png_decoder.h"

namespace brindle {
namespace pngbench {
namespace {

using Decoder = std::function<void*(const BenchImage&)>;

// decode returns a block that the caller releases with std::free, or null on failure.
struct Peer {
  const char* name;
  Decoder decode;
};

const Peer kPeers[] = {
    {"brindle", [](const BenchImage& i) { return decodeBrindle(i.png); }},
    {"brindle-zstream", [](const BenchImage& i) { return decodeBrindleAlong(i.png, kPngDataStreamed); }},
    {"brindle-banded", [](const BenchImage& i) { return decodeBrindleAlong(i.png, kPngDataBanded); }},
    {"libpng", [](const BenchImage& i) { return decodeLibpng(i.png); }},
    {"spng", [](const BenchImage& i) { return decodeSpng(i.png); }},
    {"stb", [](const BenchImage& i) { return decodeStb(i.png); }},
    {"uncompress", [](const BenchImage& i) { return inflateOnly(i.idat, i.inflatedSize); }},
    {"libdeflate", [](const BenchImage& i) { return inflateLibdeflate(i.idat, i.inflatedSize); }},
    {"isal", [](const BenchImage& i) { return inflateIsal(i.idat, i.inflatedSize); }},
    {"inflate", [](const BenchImage& i) { return inflateBrindle(i.idat, i.inflatedSize); }},
};

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Decodes every image of `set` once per iteration.
void decodeAll(benchmark::State& state, const std::vector<BenchImage>* set, const Peer* peer) {
  uint64_t pixels = 0;
  for (const BenchImage& image : *set) pixels += image.pixels;
  const long faultsBefore = minorFaults();
  for (auto _ : state) {
    for (const BenchImage& image : *set) {
      void* block = peer->decode(image);
      if (!block) {
        state.SkipWithError((image.name + " failed").c_str());
        return;
      }
      benchmark::DoNotOptimize(block);
      std::free(block);
    }
  }
  const double decodes = static_cast<double>(state.iterations()) * static_cast<double>(set->size());
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
  state.counters["faults"] = static_cast<double>(minorFaults() - faultsBefore) / decodes;
}

// A value in kB from /proc/self/status ("VmRSS", "VmHWM").
long statusKilobytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::atol(line + length + 1);
  }
  std::fclose(f);
  return value;
}

// The peak resident memory each peer adds over its starting point while it
// decodes `image` once; the peak is reset through clear_refs before each.
void printPeakMemory(const BenchImage& image) {
  std::printf("peak resident memory added while decoding %s (%zu bytes of PNG, %zu inflated):\n",
              image.name.c_str(), image.png.size(), image.inflatedSize);
  for (const Peer& peer : kPeers) {
    std::FILE* reset = std::fopen("/proc/self/clear_refs", "w");
    if (!reset || std::fputs("5", reset) < 0 || std::fclose(reset) != 0) {
      std::fprintf(stderr, "bench_png: cannot reset the peak memory mark\n");
      return;
    }
    const long before = statusKilobytes("VmRSS");
    void* block = peer.decode(image);
    // The kernel brings the peak mark up to date only when memory is given
    // back, so it is read after the release, beside the resident size before.
    const long held = statusKilobytes("VmRSS");
    std::free(block);
    const long mark = statusKilobytes("VmHWM");
    const long peak = mark > held ? mark : held;
    std::printf("  %-16s %8.1f MB%s\n", peer.name, static_cast<double>(peak - before) / 1024.0,
                block ? "" : "  (failed)");
  }
}

}  // namespace
}  // namespace pngbench
}  // namespace brindle

int main(int argc, char** argv) {
  using namespace brindle::pngbench;
  benchmark::Initialize(&argc, argv);
  std::string suite = BRINDLE_PNGSUITE_DIR;
  bool peakOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--peak_rss") == 0) {
      peakOnly = true;
    } else if (argv[i][0] != '-') {
      suite = argv[i];
    } else {
      std::fprintf(stderr, "bench_png: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (peakOnly) {
    // Every large block mapped on its own and unmapped when freed, so that a
    // decode's blocks are not served from memory an earlier one left
    // resident, and the resident size returns to where it was after each.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  }
  // The suite first, so that a missing one is reported before the large
  // images take their time to build.
  static const std::vector<BenchImage> suiteSet = peakOnly ? std::vector<BenchImage>() : suiteImages(suite);
  if (!peakOnly && suiteSet.empty()) {
    std::fprintf(stderr,
                 "bench_png: no PNG suite in %s; the suite benchmarks are left out "
                 "(name its folder: bench_png <folder>)\n",
                 suite.c_str());
  }
  const std::vector<BenchImage>& large = largeImages();
  if (peakOnly) {
    for (const BenchImage& image : large) {
      if (image.name == "rgba8/photo/z6/3840x2160" || image.name == "rgba16/photo/z6/3840x2160" ||
          image.name == "rgba8-interlaced/photo/z6/3840x2160")
        printPeakMemory(image);
    }
    return 0;
  }
  static std::vector<std::vector<BenchImage>> singles;
  const std::vector<BenchImage>& sized = sizedImages();
  const std::vector<BenchImage>& paeth = paethImages();
  singles.reserve(large.size() + sized.size() + paeth.size());
  for (const BenchImage& image : large) singles.push_back({image});
  for (const BenchImage& image : sized) singles.push_back({image});
  for (const BenchImage& image : paeth) singles.push_back({image});
  for (size_t i = 0; i < singles.size(); ++i) {
    const char* set = i < large.size()                  ? "large/"
                      : i < large.size() + sized.size() ? "size/"
                                                        : "paeth/";
    for (const Peer& peer : kPeers) {
      benchmark::RegisterBenchmark((set + singles[i][0].name + "/" + peer.name).c_str(), decodeAll,
                                   &singles[i], &peer)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const Peer& peer : kPeers) {
    benchmark::RegisterBenchmark((std::string("large/all/") + peer.name).c_str(), decodeAll, &large, &peer)
        ->Unit(benchmark::kMillisecond);
  }
  if (!suiteSet.empty()) {
    for (const Peer& peer : kPeers) {
      benchmark::RegisterBenchmark((std::string("suite/all/") + peer.name).c_str(), decodeAll,
                                   &suiteSet, &peer)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
