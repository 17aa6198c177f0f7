// The AVX2 building blocks of transformed drawing: eight target pixels'
// positions in 32.32 fixed point, the nearest and the bilinear sample of
// them, and the alpha mode of eight pixels. Positions walk in the same steps
// as the portable samplers (64-bit lanes, so every position is the very sum
// they reach), and the bilinear mix runs the same single-precision
// operations in the same order, so the results agree bit for bit. Include
// only from files built for AVX2; everything here stays inside each of them.
#pragma once

#if defined(__AVX2__)

#include <immintrin.h>

#include <cstdint>

#include "engine/image/transform_sampling.h"

namespace brindle {
namespace {

constexpr int64_t kHalf = int64_t{1} << 31;

// Eight positions in two vectors of 64-bit lanes: pixels 0, 1, 4, 5 and 2,
// 3, 6, 7, which is the order the word shuffles below put back together.
struct Positions {
  __m256i first, second;
  __m256i step;

  Positions(int64_t start, int64_t delta)
      : first(_mm256_setr_epi64x(start, start + delta, start + 4 * delta, start + 5 * delta)),
        second(_mm256_setr_epi64x(start + 2 * delta, start + 3 * delta, start + 6 * delta,
                                  start + 7 * delta)),
        step(_mm256_set1_epi64x(8 * delta)) {}
  // From the steps of a drawing, worked out once for all its rows.
  Positions(int64_t start, const int64_t* steps, int64_t blockStep) {
    const __m256i origin = _mm256_set1_epi64x(start);
    auto pair = [steps](int k) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + k));
    };
    first = _mm256_add_epi64(origin, _mm256_set_m128i(pair(4), pair(0)));
    second = _mm256_add_epi64(origin, _mm256_set_m128i(pair(6), pair(2)));
    step = _mm256_set1_epi64x(blockStep);
  }

  void advance() {
    first = _mm256_add_epi64(first, step);
    second = _mm256_add_epi64(second, step);
  }
  // The whole parts (floor, as the lanes are two's complement) of the eight positions.
  __m256i whole() const {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second), 0xDD));
  }
  // The top 16 bits of the eight fractions.
  __m256i fraction16() const {
    const __m256i low = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second), 0x88));
    return _mm256_srli_epi32(low, 16);
  }
};

inline __m256i clampLanes(__m256i value, __m256i last) {
  return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), last);
}

// Lanes with 0 <= value < size.
inline __m256i insideLanes(__m256i value, __m256i size) {
  return _mm256_and_si256(_mm256_cmpgt_epi32(value, _mm256_set1_epi32(-1)),
                          _mm256_cmpgt_epi32(size, value));
}

inline __m256 lerp(__m256 from, __m256 to, __m256 weight) {
  return _mm256_add_ps(from, _mm256_mul_ps(_mm256_sub_ps(to, from), weight));
}

// Bytes below 256 multiplied in 32-bit lanes by 16-bit products, to floats.
inline __m256 productFloats(__m256i a, __m256i b) {
  return _mm256_cvtepi32_ps(_mm256_mullo_epi16(a, b));
}

// The nearest sample of eight positions: indices clamped into the part,
// gathered.
struct NearestBlock {
  const int* base;
  __m256i pitch, lastColumn, lastRow;

  explicit NearestBlock(const SourcePart& part)
      : base(reinterpret_cast<const int*>(part.pixels)),
        pitch(_mm256_set1_epi32(static_cast<int32_t>(part.pitch / 4))),
        lastColumn(_mm256_set1_epi32(part.width - 1)),
        lastRow(_mm256_set1_epi32(part.height - 1)) {}

  static int64_t origin(int64_t position) { return position; }

  __m256i operator()(const Positions& u, const Positions& v) const {
    const __m256i i = clampLanes(u.whole(), lastColumn);
    const __m256i j = clampLanes(v.whole(), lastRow);
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(j, pitch), i);
    return _mm256_i32gather_epi32(base, index, 4);
  }
};

// The bilinear mix of eight lanes of four pixels each (top left, top right,
// bottom left, bottom right) with the weights wx and wy.
struct BilinearMix {
  __m256i byteMask = _mm256_set1_epi32(0xFF), full = _mm256_set1_epi32(255);
  __m256 weightScale = _mm256_set1_ps(1.0f / 65536.0f), inverse255 = _mm256_set1_ps(1.0f / 255.0f);
  __m256 half = _mm256_set1_ps(0.5f);

  // The weights of the eight positions.
  __m256 weights(const Positions& position) const {
    return _mm256_mul_ps(_mm256_cvtepi32_ps(position.fraction16()), weightScale);
  }

  __m256i operator()(const __m256i p[4], __m256 wx, __m256 wy) const {
    __m256i a[4];
    __m256 mixedAlpha[4];
    for (int s = 0; s < 4; ++s) {
      a[s] = _mm256_srli_epi32(p[s], 24);
      mixedAlpha[s] = productFloats(a[s], full);
    }
    const __m256 alpha =
        lerp(lerp(mixedAlpha[0], mixedAlpha[1], wx), lerp(mixedAlpha[2], mixedAlpha[3], wx), wy);
    const __m256i alphaOut =
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(alpha, inverse255), half));
    const __m256 alphaOutF = _mm256_cvtepi32_ps(alphaOut);
    __m256i result = _mm256_slli_epi32(alphaOut, 24);
    for (int shift = 0; shift < 24; shift += 8) {
      __m256 premultiplied[4];
      for (int s = 0; s < 4; ++s)
        premultiplied[s] =
            productFloats(_mm256_and_si256(_mm256_srli_epi32(p[s], shift), byteMask), a[s]);
      const __m256 mixed = lerp(lerp(premultiplied[0], premultiplied[1], wx),
                                lerp(premultiplied[2], premultiplied[3], wx), wy);
      const __m256i channel = _mm256_min_epi32(
          _mm256_cvttps_epi32(_mm256_add_ps(_mm256_div_ps(mixed, alphaOutF), half)), full);
      result = _mm256_or_si256(result, _mm256_slli_epi32(channel, shift));
    }
    // A mix of alpha 0 is the clear pixel (its lanes divided by zero above).
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(alphaOut, _mm256_setzero_si256()), result);
  }
};

// The bilinear sample of eight positions (walked from the top-left pixel
// centre, half a pixel up and left of the sample point).
struct BilinearBlock {
  const int* base;
  int32_t pitchWords;
  __m256i pitch, width, height, one;
  BilinearMix mix;

  explicit BilinearBlock(const SourcePart& part)
      : base(reinterpret_cast<const int*>(part.pixels)),
        pitchWords(static_cast<int32_t>(part.pitch / 4)),
        pitch(_mm256_set1_epi32(pitchWords)),
        width(_mm256_set1_epi32(part.width)),
        height(_mm256_set1_epi32(part.height)),
        one(_mm256_set1_epi32(1)) {}

  static int64_t origin(int64_t position) { return position - kHalf; }

  __m256i operator()(const Positions& u, const Positions& v) const {
    const __m256i i = u.whole(), j = v.whole();
    const __m256i left = insideLanes(i, width),
                  right = insideLanes(_mm256_add_epi32(i, one), width);
    const __m256i top = insideLanes(j, height),
                  bottom = insideLanes(_mm256_add_epi32(j, one), height);
    // Lanes outside the part are neither read nor mixed: they gather as clear.
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(j, pitch), i);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i p[4] = {
        _mm256_mask_i32gather_epi32(zero, base, index, _mm256_and_si256(left, top), 4),
        _mm256_mask_i32gather_epi32(zero, base, _mm256_add_epi32(index, one),
                                    _mm256_and_si256(right, top), 4),
        _mm256_mask_i32gather_epi32(zero, base, _mm256_add_epi32(index, pitch),
                                    _mm256_and_si256(left, bottom), 4),
        _mm256_mask_i32gather_epi32(zero, base,
                                    _mm256_add_epi32(index, _mm256_set1_epi32(pitchWords + 1)),
                                    _mm256_and_si256(right, bottom), 4)};
    return mix(p, mix.weights(u), mix.weights(v));
  }
};

// The bilinear sample of a part held inside a clear border two pixels wide
// (kClearBorder): indices limited to it read clear pixels wherever the
// unbordered sample masks them off, so the two agree, and each pair of
// neighbours in a row is one 64-bit read.
struct BorderedBilinearBlock {
  const long long* base;
  __m256i pitch, lowColumn, lastColumn, lowRow, lastRow;
  __m128i pitchPairs;
  BilinearMix mix;

  explicit BorderedBilinearBlock(const SourcePart& part)
      : base(reinterpret_cast<const long long*>(part.pixels)),
        pitch(_mm256_set1_epi32(static_cast<int32_t>(part.pitch / 4))),
        lowColumn(_mm256_set1_epi32(-2)),
        lastColumn(_mm256_set1_epi32(part.width)),
        lowRow(_mm256_set1_epi32(-2)),
        lastRow(_mm256_set1_epi32(part.height)),
        pitchPairs(_mm_set1_epi32(static_cast<int32_t>(part.pitch / 4))) {}

  static int64_t origin(int64_t position) { return position - kHalf; }

  __m256i operator()(const Positions& u, const Positions& v) const {
    // Below -2 or past the last pixel all four pixels are clear, as at the limit.
    const __m256i i = _mm256_min_epi32(_mm256_max_epi32(u.whole(), lowColumn), lastColumn);
    const __m256i j = _mm256_min_epi32(_mm256_max_epi32(v.whole(), lowRow), lastRow);
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(j, pitch), i);
    // Pixels 0, 1, 4, 5 and 2, 3, 6, 7: the order the shuffles below undo.
    const __m128i first = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(index, _mm256_setr_epi32(0, 1, 4, 5, 0, 1, 4, 5)));
    const __m128i second = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(index, _mm256_setr_epi32(2, 3, 6, 7, 2, 3, 6, 7)));
    const __m256 top[2] = {_mm256_castsi256_ps(_mm256_i32gather_epi64(base, first, 4)),
                           _mm256_castsi256_ps(_mm256_i32gather_epi64(base, second, 4))};
    const __m256 bottom[2] = {
        _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm_add_epi32(first, pitchPairs), 4)),
        _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm_add_epi32(second, pitchPairs), 4))};
    const __m256i p[4] = {_mm256_castps_si256(_mm256_shuffle_ps(top[0], top[1], 0x88)),
                          _mm256_castps_si256(_mm256_shuffle_ps(top[0], top[1], 0xDD)),
                          _mm256_castps_si256(_mm256_shuffle_ps(bottom[0], bottom[1], 0x88)),
                          _mm256_castps_si256(_mm256_shuffle_ps(bottom[0], bottom[1], 0xDD))};
    return mix(p, mix.weights(u), mix.weights(v));
  }
};

// The alpha mode of eight pixels: per byte (d * 256 + (s - d) * a) >> 8 in
// 16-bit lanes, the even and the odd bytes apart; the sum's true value lies
// in 0..65280, so the 16-bit arithmetic is exact. The block transfer's alpha
// rule, the one drawImage draws with.
inline __m256i alphaOver(__m256i s, __m256i d) {
  const __m256i low = _mm256_set1_epi16(0x00FF);
  const __m256i spread =
      _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7,
                       -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  const __m256i a = _mm256_shuffle_epi8(s, spread);
  const __m256i even = _mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(s, low), _mm256_and_si256(d, low)), a),
      _mm256_slli_epi16(d, 8));
  const __m256i odd = _mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8)), a),
      _mm256_andnot_si256(low, d));
  return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_andnot_si256(low, odd));
}

// Stores the first n (1 to 7) lanes of `pixels` at d: wholly stored pieces of
// four, two and one lanes, as masked stores are slow on some processors.
inline void storeFirst(uint32_t* d, int32_t n, __m256i pixels) {
  __m128i part = _mm256_castsi256_si128(pixels);
  if (n >= 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), part);
    part = _mm256_extracti128_si256(pixels, 1);
    d += 4;
    n -= 4;
  }
  if (n >= 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), part);
    part = _mm_srli_si128(part, 8);
    d += 2;
    n -= 2;
  }
  if (n >= 1) *d = static_cast<uint32_t>(_mm_cvtsi128_si32(part));
}

// Samples a run and blends it in one pass: no row of samples between them,
// and the last block's lanes past the run masked off, neither read nor
// written.
template <class Block>
void drawAlphaRun(const Block& block, Positions u, Positions v, int32_t count, uint32_t* target) {
  int32_t k = 0;
  for (; k + 8 <= count; k += 8) {
    auto* d = reinterpret_cast<__m256i*>(target + k);
    _mm256_storeu_si256(d, alphaOver(block(u, v), _mm256_loadu_si256(d)));
    u.advance();
    v.advance();
  }
  if (k == count) return;
  const __m256i mask =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(count - k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  uint32_t* d = target + k;
  const __m256i result =
      alphaOver(block(u, v), _mm256_maskload_epi32(reinterpret_cast<int*>(d), mask));
  storeFirst(d, count - k, result);
}

}  // namespace
}  // namespace brindle

#endif
