// The writer's filter rule in plain code, and the choice of kernel.
#include "engine/png/png_write_filter.h"

#include <cstdlib>

#include "platform/cpu_features.h"

namespace brindle {

namespace {

// Filters PNG rows one byte at a time and picks, once, which chooser the program runs. filterByte
// is the single definition of the five filters: chooseFilterReference runs it for every type at
// every byte, sums the magnitudes, and has applyFilterReference filter the row again with the
// winner. The vector kernels call filterByte too, for the bytes left after their last full vector,
// so a change to it must be matched in their vector arithmetic.
uint8_t paethPredictor(uint8_t a, uint8_t b, uint8_t c) {
  const int32_t p = a + b - c;
  const int32_t pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // The order of the tests settles ties as a, then b, then c: for 8, 14, 10 p is 12, the distances
  // are 4, 2, 2, and b wins.
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// |v| of the byte read as signed: 0 to 128.
uint32_t signedMagnitude(uint8_t v) { return v < 128 ? v : 256u - v; }

}  // namespace

uint8_t filterByte(int32_t type, uint8_t x, uint8_t a, uint8_t b, uint8_t c) {
  switch (type) {
    case 1: return static_cast<uint8_t>(x - a);
    case 2: return static_cast<uint8_t>(x - b);
    // The operands promote to int, so the ninth bit of the sum survives: 255 and 255 average to
    // 255, not 127.
    case 3: return static_cast<uint8_t>(x - ((a + b) >> 1));
    case 4: return static_cast<uint8_t>(x - paethPredictor(a, b, c));
    default: return x;
  }
}

void applyFilterReference(int32_t type, const uint8_t* row, const uint8_t* above, size_t length,
                          int32_t stride, uint8_t* out) {
  const size_t step = static_cast<size_t>(stride);
  for (size_t i = 0; i < length; ++i) {
    const uint8_t a = i >= step ? row[i - step] : 0;
    const uint8_t b = above ? above[i] : 0;
    const uint8_t c = above && i >= step ? above[i - step] : 0;
    out[i] = filterByte(type, row[i], a, b, c);
  }
}

int32_t chooseFilterReference(const uint8_t* row, const uint8_t* above, size_t length,
                              int32_t stride, uint8_t* out) {
  const size_t step = static_cast<size_t>(stride);
  auto neighbours = [&](size_t i, uint8_t& a, uint8_t& b, uint8_t& c) {
    a = i >= step ? row[i - step] : 0;
    b = above ? above[i] : 0;
    c = above && i >= step ? above[i - step] : 0;
  };
  uint64_t sums[5] = {0, 0, 0, 0, 0};
  for (size_t i = 0; i < length; ++i) {
    uint8_t a, b, c;
    neighbours(i, a, b, c);
    for (int32_t type = 0; type < 5; ++type)
      sums[type] += signedMagnitude(filterByte(type, row[i], a, b, c));
  }
  int32_t best = 0;
  // Strictly less, so an equal later sum never displaces an earlier type: 40, 30, 30, 50, 60 gives
  // type 1.
  for (int32_t type = 1; type < 5; ++type)
    if (sums[type] < sums[best]) best = type;
  applyFilterReference(best, row, above, length, stride, out);
  return best;
}

FilterChooser bestFilterChooser() {
  // The null test comes first because a build without the AVX2 kernel leaves that pointer null.
  // The static is initialised once, even when first calls race.
  static const FilterChooser best = chooseFilterAvx2 && processorHasAvx2() ? chooseFilterAvx2
                                    : chooseFilterSse2                    ? chooseFilterSse2
                                                                          : chooseFilterReference;
  return best;
}

}  // namespace brindle
