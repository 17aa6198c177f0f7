// Filter reversal. The row loops keep the left neighbour of each byte in a
// register and walk the row once; 1-byte pixels go eight bytes per load and
// store, and with SSE2 a whole pixel of 3 to 8 bytes is handled in one step.
// Paeth on pixels of 2 to 8 bytes has loops of its own
// (engine/png/png_unfilter_paeth.h).
#include "engine/png/png_unfilter.h"

#include <cstdlib>
#include <cstring>

#include "engine/png/png_unfilter_paeth.h"
#include "platform/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

namespace {

// Picks the neighbour closest to a + b - d, where a is left, b above and d above left. Ties go to
// a, then b: with a = b = 5 and d = 9 the estimate is 1, both are 4 away, and a wins.
inline uint8_t paethPredictor(int a, int b, int d) {
  const int q = a + b - d;
  const int pa = std::abs(q - a);
  const int pb = std::abs(q - b);
  const int pc = std::abs(q - d);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(d);
}

void unfilterNone(uint8_t*, const uint8_t*, size_t) {}

// Each byte depends on the one above alone, so nothing is carried along the row. The two rows must
// not overlap, as `__restrict` promises.
void unfilterUp(uint8_t* __restrict row, const uint8_t* __restrict above, size_t length) {
  for (size_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
}

// The scalar loops carry the last pixel's unfiltered bytes (and those above
// it) in registers rather than reading back what was just stored.
template <int S>
void unfilterSubScalar(uint8_t* row, const uint8_t*, size_t length) {
  if (length < S) return;
  uint32_t a[S];
  // The first pixel has no left neighbour, so its predictor is 0 and its bytes stay as they are.
  for (int k = 0; k < S; ++k) a[k] = row[k];
  for (size_t i = S; i + S <= length; i += S) {
    for (int k = 0; k < S; ++k) {
      a[k] = static_cast<uint8_t>(row[i + k] + a[k]);
      row[i + k] = static_cast<uint8_t>(a[k]);
    }
  }
  // Rows of packed samples need not end on a whole pixel.
  for (size_t i = length - length % S; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - S]);
}

template <int S>
void unfilterAverageScalar(uint8_t* row, const uint8_t* above, size_t length) {
  const size_t head = length < S ? length : S;
  uint32_t a[S] = {};
  for (size_t k = 0; k < head; ++k) {
    // With nothing to the left, the average is half of the byte above.
    a[k] = static_cast<uint8_t>(row[k] + (above[k] >> 1));
    row[k] = static_cast<uint8_t>(a[k]);
  }
  if (length < S) return;
  for (size_t i = S; i + S <= length; i += S) {
    for (int k = 0; k < S; ++k) {
      // The sum is taken in 32 bits so that its ninth bit survives the halving: 255 and 255
      // average to 255, not 127.
      a[k] = static_cast<uint8_t>(row[i + k] + ((a[k] + above[i + k]) >> 1));
      row[i + k] = static_cast<uint8_t>(a[k]);
    }
  }
  // A leftover part of a pixel reads its left neighbour back from the row, where the main loop has
  // already stored the unfiltered value.
  for (size_t i = length - length % S; i < length; ++i) {
    row[i] = static_cast<uint8_t>(row[i] + ((row[i - S] + above[i]) >> 1));
  }
}

// Branch-free form of the predictor: the same choice, in the same order.
inline uint32_t paethPick(int a, int b, int d) {
  // The estimate a + b - d cancels out: its distance to a is |b - d|, to b is |a - d|, and to d is
  // |a + b - 2d|.
  const int pa = std::abs(b - d);
  const int pb = std::abs(a - d);
  const int pc = std::abs(a + b - 2 * d);
  return static_cast<uint32_t>((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : d));
}

template <int S>
void unfilterPaethScalar(uint8_t* row, const uint8_t* above, size_t length) {
  const size_t head = length < S ? length : S;
  // Without a left neighbour the predictor is the byte above.
  uint32_t a[S] = {};
  for (size_t k = 0; k < head; ++k) {
    a[k] = static_cast<uint8_t>(row[k] + above[k]);
    row[k] = static_cast<uint8_t>(a[k]);
  }
  if (length < S) return;
  for (size_t i = S; i + S <= length; i += S) {
    for (int k = 0; k < S; ++k) {
      const int b = above[i + k], d = above[i + k - S];
      a[k] = static_cast<uint8_t>(row[i + k] + paethPick(static_cast<int>(a[k]), b, d));
      row[i + k] = static_cast<uint8_t>(a[k]);
    }
  }
  for (size_t i = length - length % S; i < length; ++i) {
    const int pick = static_cast<int>(paethPick(row[i - S], above[i], above[i - S]));
    row[i] = static_cast<uint8_t>(row[i] + pick);
  }
}

// The vector Paeth loops (engine/png/png_unfilter_paeth.h) where the
// processor runs them, else the scalar loop; chosen once.
UnfilterRow choosePaethRow(int32_t stride, UnfilterRow scalar) {
  if (processorHasAvx2()) {
    if (const UnfilterRow row = paethRowAvx2(stride)) return row;
  }
  if (const UnfilterRow row = paethRowSse2(stride)) return row;
  return scalar;
}

template <int S>
void unfilterPaethChosen(uint8_t* row, const uint8_t* above, size_t length) {
  static const UnfilterRow chosen = choosePaethRow(S, unfilterPaethScalar<S>);
  chosen(row, above, length);
}

// --- 1-byte pixels -------------------------------------------------------------
// One chain runs through the whole row, each byte waiting for the one before
// it. The loops read and write eight bytes at a time and keep the left and
// upper-left bytes in registers, so the chain holds only the arithmetic.

// The Paeth choice written around the left byte a, the only input that waits
// for the byte before. With p = b - c, a is taken unless a - c lies in a run
// of 3|p| - 1 values starting at `low`; inside the run, b or c splits at
// `middle`, and which of them lies above the split depends on the sign of p.
// The run depends on p alone, so it comes from a table of the 511 values of
// p; everything but a is known before a is, and the chain is a compare and a
// select, a subtraction, a compare and a select. Equal to paethPredictor for
// every a, b and c (tested exhaustively through the row loops).
struct PaethRun {
  int16_t low;
  uint16_t count;
  int16_t middle;
  int16_t positive;  // -1 when p > 0
};

struct PaethRuns {
  PaethRun of[511];  // indexed by p + 255
};

constexpr PaethRuns makePaethRuns() {
  PaethRuns runs{};
  for (int p = -255; p <= 255; ++p) {
    const int size = p < 0 ? -p : p;
    PaethRun& run = runs.of[p + 255];
    run.count = static_cast<uint16_t>(size ? 3 * size - 1 : 0);
    run.low = static_cast<int16_t>(p > 0 ? 1 - 2 * p : p + 1);
    run.middle = static_cast<int16_t>(p > 0 ? -(p >> 1) : (size >> 1) + 1);
    run.positive = static_cast<int16_t>(p > 0 ? -1 : 0);
  }
  return runs;
}

constexpr PaethRuns kPaethRuns = makePaethRuns();

inline uint32_t paethAroundLeft(uint32_t a, uint32_t b, uint32_t c) {
  const PaethRun& run = kPaethRuns.of[static_cast<int32_t>(b) - static_cast<int32_t>(c) + 255];
  const uint32_t swap = (b ^ c) & static_cast<uint32_t>(static_cast<int32_t>(run.positive));
  const uint32_t atOrAbove = c ^ swap, below = b ^ swap;
  const int32_t middle = run.middle + static_cast<int32_t>(c);
  const int32_t low = run.low + static_cast<int32_t>(c);
  // GCC turns the first choice into a branch, which guesses wrong on photo
  // data about as often as not; a conditional move costs one cycle.
#if defined(__x86_64__) && defined(__GNUC__)
  uint32_t inner = below;
  asm("cmpl %[middle], %[a]\n\tcmovgel %[above], %[inner]"
      : [inner] "+r"(inner)
      : [a] "r"(a), [middle] "r"(middle), [above] "r"(atOrAbove)
      : "cc");
#else
  const uint32_t atOrPast = static_cast<uint32_t>((middle - 1 - static_cast<int32_t>(a)) >> 31);
  const uint32_t inner = below ^ ((atOrAbove ^ below) & atOrPast);
#endif
  return static_cast<uint32_t>(static_cast<int32_t>(a) - low) < run.count ? inner : a;
}

void unfilterPaethBytes(uint8_t* row, const uint8_t* above, size_t length) {
  uint32_t a = 0, c = 0;  // without a left neighbour both count as 0
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t raw, up, out = 0;
    std::memcpy(&raw, row + i, 8);
    std::memcpy(&up, above + i, 8);
#pragma GCC unroll 8
    for (int k = 0; k < 64; k += 8) {
      const uint32_t b = static_cast<uint32_t>(up >> k) & 0xFF;
      a = (static_cast<uint32_t>(raw >> k) + paethAroundLeft(a, b, c)) & 0xFF;
      out |= static_cast<uint64_t>(a) << k;
      c = b;
    }
    std::memcpy(row + i, &out, 8);
  }
  for (; i < length; ++i) {
    const uint32_t b = above[i];
    a = (row[i] + paethAroundLeft(a, b, c)) & 0xFF;
    row[i] = static_cast<uint8_t>(a);
    c = b;
  }
}

void unfilterAverageBytes(uint8_t* row, const uint8_t* above, size_t length) {
  uint32_t a = 0;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t raw, up, out = 0;
    std::memcpy(&raw, row + i, 8);
    std::memcpy(&up, above + i, 8);
    for (int k = 0; k < 64; k += 8) {
      a = (static_cast<uint32_t>(raw >> k) + ((a + (static_cast<uint32_t>(up >> k) & 0xFF)) >> 1)) & 0xFF;
      out |= static_cast<uint64_t>(a) << k;
    }
    std::memcpy(row + i, &out, 8);
  }
  for (; i < length; ++i) {
    a = (row[i] + ((a + above[i]) >> 1)) & 0xFF;
    row[i] = static_cast<uint8_t>(a);
  }
}

void unfilterSubBytes(uint8_t* row, const uint8_t*, size_t length) {
  uint32_t a = 0;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t raw, out = 0;
    std::memcpy(&raw, row + i, 8);
    for (int k = 0; k < 64; k += 8) {
      a = (static_cast<uint32_t>(raw >> k) + a) & 0xFF;
      out |= static_cast<uint64_t>(a) << k;
    }
    std::memcpy(row + i, &out, 8);
  }
  for (; i < length; ++i) {
    a = (row[i] + a) & 0xFF;
    row[i] = static_cast<uint8_t>(a);
  }
}

// --- Average over two rows at once ---------------------------------------------
// Each row is one chain, pixel after pixel, but the second row's pixel needs
// only the first row's pixel above it: walking both rows in one loop lets
// the two chains run side by side, nearly doubling the rate of a loop bound
// by one chain's latency.

template <int S>
void unfilterAverageTwoRowsScalar(uint8_t* first, uint8_t* second, const uint8_t* above,
                                  size_t length) {
  const size_t head = length < S ? length : S;
  uint32_t a[S] = {}, a2[S] = {};
  for (size_t k = 0; k < head; ++k) {
    a[k] = static_cast<uint8_t>(first[k] + (above[k] >> 1));
    a2[k] = static_cast<uint8_t>(second[k] + (a[k] >> 1));
    first[k] = static_cast<uint8_t>(a[k]);
    second[k] = static_cast<uint8_t>(a2[k]);
  }
  if (length < S) return;
  for (size_t i = S; i + S <= length; i += S) {
    for (int k = 0; k < S; ++k) {
      a[k] = static_cast<uint8_t>(first[i + k] + ((a[k] + above[i + k]) >> 1));
      a2[k] = static_cast<uint8_t>(second[i + k] + ((a2[k] + a[k]) >> 1));
      first[i + k] = static_cast<uint8_t>(a[k]);
      second[i + k] = static_cast<uint8_t>(a2[k]);
    }
  }
  for (size_t i = length - length % S; i < length; ++i) {
    first[i] = static_cast<uint8_t>(first[i] + ((first[i - S] + above[i]) >> 1));
    second[i] = static_cast<uint8_t>(second[i] + ((second[i - S] + first[i]) >> 1));
  }
}

void unfilterAverageTwoRowsOfBytes(uint8_t* first, uint8_t* second, const uint8_t* above,
                                   size_t length) {
  uint32_t a = 0, a2 = 0;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t raw, raw2, up, out = 0, out2 = 0;
    std::memcpy(&raw, first + i, 8);
    std::memcpy(&raw2, second + i, 8);
    std::memcpy(&up, above + i, 8);
    for (int k = 0; k < 64; k += 8) {
      a = (static_cast<uint32_t>(raw >> k) + ((a + (static_cast<uint32_t>(up >> k) & 0xFF)) >> 1)) & 0xFF;
      a2 = (static_cast<uint32_t>(raw2 >> k) + ((a2 + a) >> 1)) & 0xFF;
      out |= static_cast<uint64_t>(a) << k;
      out2 |= static_cast<uint64_t>(a2) << k;
    }
    std::memcpy(first + i, &out, 8);
    std::memcpy(second + i, &out2, 8);
  }
  for (; i < length; ++i) {
    a = (first[i] + ((a + above[i]) >> 1)) & 0xFF;
    a2 = (second[i] + ((a2 + a) >> 1)) & 0xFF;
    first[i] = static_cast<uint8_t>(a);
    second[i] = static_cast<uint8_t>(a2);
  }
}

constexpr UnfilterRow kRowsOfBytes[kPngFilterTypeCount] = {
    unfilterNone, unfilterSubBytes, unfilterUp, unfilterAverageBytes, unfilterPaethBytes};

#if defined(__SSE2__)
// One pixel of S bytes in the low bytes of a register. Where 8 bytes remain,
// one 8-byte load (the surplus is ignored); near the row's end the bytes are
// gathered one by one, which also avoids a stalled store-to-load forward.
template <int S, bool Whole>
inline __m128i loadPixelBytes(const uint8_t* p) {
  uint64_t v = 0;
  if (Whole || S == 8) {
    std::memcpy(&v, p, 8);
  } else {
    for (int i = 0; i < S; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  }
  return _mm_cvtsi64_si128(static_cast<long long>(v));
}

template <int S>
inline void storePixelBytes(uint8_t* p, __m128i x) {
  const uint64_t v = static_cast<uint64_t>(_mm_cvtsi128_si64(x));
  std::memcpy(p, &v, S);
}

// The per-pixel steps; `a` is the unfiltered pixel to the left, `d` the one
// above it, both carried between pixels. Sub and Average work on bytes,
// whose wrap-around is the filters' own, so nothing needs masking.
template <int S, bool Whole>
inline void subStep(uint8_t* row, size_t i, __m128i& a) {
  a = _mm_add_epi8(a, loadPixelBytes<S, Whole>(row + i));
  storePixelBytes<S>(row + i, a);
}

// Average carries the complement of the left pixel, A = 255 - a: the
// predictor (a + b) / 2 rounded down is 255 - (A + B + 1) / 2 with B = 255 -
// b, the byte average rounded up, so 255 - (raw + predictor) is that average
// minus raw, and the chain from one pixel to the next is those two steps.
template <int S, bool Whole>
inline void averageStep(uint8_t* row, const uint8_t* above, size_t i, __m128i& complement) {
  const __m128i ones = _mm_set1_epi8(-1);
  const __m128i raw = loadPixelBytes<S, Whole>(row + i);
  const __m128i b = _mm_xor_si128(loadPixelBytes<S, Whole>(above + i), ones);
  complement = _mm_sub_epi8(_mm_avg_epu8(complement, b), raw);
  storePixelBytes<S>(row + i, _mm_xor_si128(complement, ones));
}

template <int S>
void unfilterSubPixels(uint8_t* row, const uint8_t*, size_t length) {
  // A zero left pixel makes the first step add nothing, so the first pixel needs no special case.
  __m128i a = _mm_setzero_si128();
  size_t i = 0;
  // Runs while an 8-byte load fits in the row; the second loop finishes the rest. For 12 bytes of
  // 3-byte pixels, offsets 0 and 3 go here, 6 and 9 there.
  for (; i + 8 <= length; i += S) subStep<S, true>(row, i, a);
  for (; i + S <= length; i += S) subStep<S, false>(row, i, a);
}

template <int S>
void unfilterAveragePixels(uint8_t* row, const uint8_t* above, size_t length) {
  __m128i a = _mm_set1_epi8(-1);  // the complement of no left pixel
  size_t i = 0;
  for (; i + 8 <= length; i += S) averageStep<S, true>(row, above, i, a);
  for (; i + S <= length; i += S) averageStep<S, false>(row, above, i, a);
}

// The second row's upper neighbour is the first row's pixel, already in a
// register as its complement, which is what the second chain takes.
template <int S, bool Whole>
inline void averageTwoStep(uint8_t* first, uint8_t* second, const uint8_t* above, size_t i,
                           __m128i& complement, __m128i& complement2) {
  averageStep<S, Whole>(first, above, i, complement);
  const __m128i raw2 = loadPixelBytes<S, Whole>(second + i);
  complement2 = _mm_sub_epi8(_mm_avg_epu8(complement2, complement), raw2);
  storePixelBytes<S>(second + i, _mm_xor_si128(complement2, _mm_set1_epi8(-1)));
}

template <int S>
void unfilterAverageTwoRowsPixels(uint8_t* first, uint8_t* second, const uint8_t* above,
                                  size_t length) {
  __m128i a = _mm_set1_epi8(-1), a2 = _mm_set1_epi8(-1);
  size_t i = 0;
  for (; i + 8 <= length; i += S) averageTwoStep<S, true>(first, second, above, i, a, a2);
  for (; i + S <= length; i += S) averageTwoStep<S, false>(first, second, above, i, a, a2);
}

template <int S>
constexpr UnfilterRow kRowsWide[kPngFilterTypeCount] = {
    unfilterNone, unfilterSubPixels<S>, unfilterUp, unfilterAveragePixels<S>,
    unfilterPaethChosen<S>};
template <int S>
constexpr UnfilterTwoRows kAverageTwoRowsWide = unfilterAverageTwoRowsPixels<S>;
#else
template <int S>
constexpr UnfilterTwoRows kAverageTwoRowsWide = unfilterAverageTwoRowsScalar<S>;
template <int S>
constexpr UnfilterRow kRowsWide[kPngFilterTypeCount] = {
    unfilterNone, unfilterSubScalar<S>, unfilterUp, unfilterAverageScalar<S>,
    unfilterPaethScalar<S>};
#endif

template <int S>
constexpr UnfilterRow kRowsNarrow[kPngFilterTypeCount] = {
    unfilterNone, unfilterSubScalar<S>, unfilterUp, unfilterAverageScalar<S>,
    unfilterPaethChosen<S>};

}  // namespace

UnfilterTwoRows averageTwoRowsForStride(int32_t stride) {
  switch (stride) {
    case 1: return unfilterAverageTwoRowsOfBytes;
    case 2: return unfilterAverageTwoRowsScalar<2>;
    case 3: return kAverageTwoRowsWide<3>;
    case 4: return kAverageTwoRowsWide<4>;
    case 6: return kAverageTwoRowsWide<6>;
    case 8: return kAverageTwoRowsWide<8>;
    default: return nullptr;
  }
}

// Reads neighbours from the same buffer, so bytes must be handled left to right and rows top to
// bottom for them to be unfiltered already.
int32_t unfilterByte(uint8_t* p, int32_t filterType, uint32_t column, uint32_t row,
                     uint32_t rowBytes, int32_t stride) {
  const uint32_t step = static_cast<uint32_t>(stride);
  // For stride 3, columns 0 to 2 take 0 as left neighbour, so the filter byte or the previous row
  // is not read as a pixel.
  const bool hasLeft = column >= step;
  const bool hasAbove = row > 0;
  const int a = hasLeft ? *(p - step) : 0;
  const int b = hasAbove ? *(p - rowBytes) : 0;
  const int d = hasLeft && hasAbove ? *(p - rowBytes - step) : 0;
  int predictor;
  switch (filterType) {
    case 0: predictor = 0; break;
    case 1: predictor = a; break;
    case 2: predictor = b; break;
    case 3: predictor = (a + b) / 2; break;
    case 4: predictor = paethPredictor(a, b, d); break;
    default: return 1;
  }
  *p = static_cast<uint8_t>(*p + predictor);
  return 0;
}

const UnfilterRow* unfilterRowsForStride(int32_t stride) {
  switch (stride) {
    case 1: return kRowsOfBytes;
    case 2: return kRowsNarrow<2>;
    case 3: return kRowsWide<3>;
    case 4: return kRowsWide<4>;
    case 6: return kRowsWide<6>;
    case 8: return kRowsWide<8>;
    default: return nullptr;
  }
}

}  // namespace brindle
