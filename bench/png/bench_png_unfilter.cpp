// The row loops of the serial filters (Sub, Average, Paeth on pixels of 1 to
// 8 bytes, and Paeth's SSE2 and AVX2 builds one by one) beside the
// byte-by-byte rule, over a 1920-pixel photo-like image: the rows are
// filtered once, and each iteration undoes every row.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/png/png_unfilter.h"
#include "engine/png/png_unfilter_paeth.h"
#include "platform/cpu_features.h"

namespace brindle {
namespace pngbench {
namespace {

// Measures how fast filtered rows are turned back into samples, once by whole-row functions and
// once byte by byte. A static object registers the cases before main starts. Each case builds its
// filtered image once, outside the timed loop, then restores a work copy from it in every
// iteration, because unfiltering overwrites its input. Both sides pay for that copy. Rows are laid
// out as in a PNG stream, one filter byte and then the samples, so a row takes length + 1 bytes.
constexpr uint32_t kWidth = 1920, kRows = 64;

// Photo-like samples filtered with `filter` by the byte rule run backwards:
// each byte becomes the difference from its predictor.
std::vector<uint8_t> filteredRows(int32_t stride, int32_t filter) {
  const size_t length = static_cast<size_t>(kWidth) * static_cast<size_t>(stride);
  std::vector<uint8_t> plain(kRows * (length + 1)), filtered(plain.size());
  uint32_t noise = 99;
  for (uint32_t r = 0; r < kRows; ++r) {
    for (size_t c = 0; c < length; ++c) {
      noise = noise * 1664525u + 1013904223u;
      // A ramp across the row, plus the row number, plus 0 to 7 of noise from the top three bits.
      // For rgb8, c = 2880 is pixel 960, giving 960 * 200 / 1920 = 100 before row and noise. Sums
      // past 255 wrap: 199 + 63 + 7 = 269 is stored as 13.
      plain[r * (length + 1) + 1 + c] = static_cast<uint8_t>((c / static_cast<size_t>(stride)) * 200 / kWidth + r + (noise >> 29));
    }
  }
  // Predictors from the plain image: put 0 in place, unfilter it, read back.
  std::vector<uint8_t> work = plain;
  for (uint32_t r = 0; r < kRows; ++r) {
    for (size_t c = 0; c < length; ++c) {
      uint8_t* p = work.data() + r * (length + 1) + 1 + c;
      const uint8_t keep = *p;
      *p = 0;
      unfilterByte(p, filter, static_cast<uint32_t>(c), r, static_cast<uint32_t>(length + 1), stride);
      filtered[r * (length + 1)] = static_cast<uint8_t>(filter);
      // The difference is taken modulo 256: a sample of 10 with predictor 250 is stored as 16, and
      // 250 + 16 wraps back to 10. The plain sample then goes back into place, because later bytes
      // are predicted from it.
      filtered[r * (length + 1) + 1 + c] = static_cast<uint8_t>(keep - *p);
      *p = keep;
    }
  }
  return filtered;
}

void rowLoops(benchmark::State& state, int32_t stride, int32_t filter, UnfilterRow row) {
  const std::vector<uint8_t> filtered = filteredRows(stride, filter);
  const size_t length = static_cast<size_t>(kWidth) * static_cast<size_t>(stride);
  const std::vector<uint8_t> zeros(length, 0);
  std::vector<uint8_t> work(filtered.size());
  for (auto _ : state) {
    std::memcpy(work.data(), filtered.data(), filtered.size());
    for (uint32_t r = 0; r < kRows; ++r) {
      uint8_t* p = work.data() + r * (length + 1) + 1;
      // The first row has no row above, which PNG treats as zeros. The others read the row just
      // restored, so rows must run from top to bottom.
      row(p, r ? p - (length + 1) : zeros.data(), length);
    }
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  // Filter bytes are not counted: rgb8 gives 5760 * 64 = 368640 bytes per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length) * kRows);
}

void byteRule(benchmark::State& state, int32_t stride, int32_t filter) {
  const std::vector<uint8_t> filtered = filteredRows(stride, filter);
  const size_t length = static_cast<size_t>(kWidth) * static_cast<size_t>(stride);
  std::vector<uint8_t> work(filtered.size());
  for (auto _ : state) {
    std::memcpy(work.data(), filtered.data(), filtered.size());
    for (uint32_t r = 0; r < kRows; ++r) {
      uint8_t* p = work.data() + r * (length + 1) + 1;
      for (size_t c = 0; c < length; ++c) {
        // Works in the same order as the row loops, since each byte depends on restored neighbours
        // to the left and above.
        unfilterByte(p + c, filter, static_cast<uint32_t>(c), r, static_cast<uint32_t>(length + 1), stride);
      }
    }
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length) * kRows);
}

struct Registered {
  Registered() {
    // Indexed by the PNG filter number, as the strides below are by bytes per pixel; the empty
    // names are sizes that aren't registered.
    const char* filters[] = {"none", "sub", "up", "average", "paeth"};
    const char* strides[] = {"", "grey8", "grey-alpha8", "rgb8", "rgba8", "", "rgb16", "", "rgba16"};
    for (int32_t stride : {1, 2, 3, 4, 6, 8}) {
      for (int32_t filter : {1, 3, 4}) {
        const std::string name = std::string("unfilter/") + strides[stride] + "/" + filters[filter];
        benchmark::RegisterBenchmark((name + "/rows").c_str(), rowLoops, stride, filter,
                                     unfilterRowsForStride(stride)[filter]);
        benchmark::RegisterBenchmark((name + "/byte-rule").c_str(), byteRule, stride, filter);
      }
      const std::string paeth = std::string("unfilter/") + strides[stride] + "/paeth";
      // A null pointer means there is no such build for this stride, and the case is left out.
      if (UnfilterRow sse2 = paethRowSse2(stride))
        benchmark::RegisterBenchmark((paeth + "/sse2").c_str(), rowLoops, stride, 4, sse2);
      // A non-null pointer isn't enough here: the processor must also support AVX2, or the call
      // would hit an illegal instruction.
      if (UnfilterRow avx2 = paethRowAvx2(stride); avx2 && processorHasAvx2())
        benchmark::RegisterBenchmark((paeth + "/avx2").c_str(), rowLoops, stride, 4, avx2);
    }
  }
} registered;

}  // namespace
}  // namespace pngbench
}  // namespace brindle
