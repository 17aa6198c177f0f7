// AVX2 row kernels: eight pixels per 32-byte vector. Built with -mavx2 and
// used only once the processor has been checked, so this file includes
// nothing that other files could share inline.
#include "platform/blit_kernels.h"

#if defined(__AVX2__)

#include <immintrin.h>

namespace brindle {

namespace {

constexpr size_t kLanes = 8;  // pixels per vector
constexpr size_t kVectorBytes = 32;

inline __m256i load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
inline void storeAligned(void* p, __m256i v) { _mm256_store_si256(static_cast<__m256i*>(p), v); }
// A source vector loaded once into a register: without the empty asm the
// compiler may fold the load into each instruction that uses it, and a source
// off the destination's alignment then splits every one of those loads.
inline __m256i loadSource(const uint32_t* p) {
  __m256i v = load(p);
  asm("" : "+x"(v));
  return v;
}
inline __m128i load16(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void store16(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// Copies with unaligned loads and aligned stores: one unaligned vector at each
// end, aligned vectors between (the ends may overlap the middle).
void copyRow(uint8_t* d, const uint8_t* s, size_t bytes) {
  if (bytes < kVectorBytes) {
    if (bytes >= 16) {
      const __m128i first = load16(s);
      const __m128i last = load16(s + bytes - 16);
      store16(d, first);
      store16(d + bytes - 16, last);
      return;
    }
    size_t i = 0;
    if (bytes & 8) {
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
      i = 8;
    }
    for (; i < bytes; ++i) d[i] = s[i];
    return;
  }
  const __m256i first = load(s);
  const __m256i last = load(s + bytes - kVectorBytes);
  size_t i = kVectorBytes - (reinterpret_cast<uintptr_t>(d) & (kVectorBytes - 1));
  for (; i + 4 * kVectorBytes <= bytes; i += 4 * kVectorBytes) {
    const __m256i a = load(s + i);
    const __m256i b = load(s + i + 32);
    const __m256i c = load(s + i + 64);
    const __m256i e = load(s + i + 96);
    storeAligned(d + i, a);
    storeAligned(d + i + 32, b);
    storeAligned(d + i + 64, c);
    storeAligned(d + i + 96, e);
  }
  for (; i + kVectorBytes <= bytes; i += kVectorBytes) storeAligned(d + i, load(s + i));
  store(d, first);
  store(d + bytes - kVectorBytes, last);
}

// Runs `op` over a row. Rows of a vector or more: the first and last vectors
// are computed from the original pixels before anything is stored, the
// vectors between go at aligned destinations, and the first and last are
// stored after them; where they overlap the middle they hold the same values.
// Shorter rows go through a small buffer. Every pixel gets the same
// arithmetic. The two rows must not overlap.
template <class Op>
inline void forEachVector(uint32_t* d, const uint32_t* s, size_t n, Op op) {
  if (n < kLanes) {
    alignas(32) uint32_t sv[kLanes] = {};
    alignas(32) uint32_t dv[kLanes] = {};
    for (size_t k = 0; k < n; ++k) {
      sv[k] = s[k];
      dv[k] = d[k];
    }
    storeAligned(dv, op(load(sv), load(dv)));
    for (size_t k = 0; k < n; ++k) d[k] = dv[k];
    return;
  }
  const __m256i first = op(load(s), load(d));
  const __m256i last = op(load(s + n - kLanes), load(d + n - kLanes));
  // Pixels before the first aligned destination vector; none when the row is
  // not word-aligned, and then every store is unaligned.
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(d) & (kVectorBytes - 1);
  size_t i = misalignment % 4 == 0 ? ((kVectorBytes - misalignment) % kVectorBytes) / 4 : 0;
  for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
    const __m256i r0 = op(loadSource(s + i), load(d + i));
    const __m256i r1 = op(loadSource(s + i + kLanes), load(d + i + kLanes));
    const __m256i r2 = op(loadSource(s + i + 2 * kLanes), load(d + i + 2 * kLanes));
    const __m256i r3 = op(loadSource(s + i + 3 * kLanes), load(d + i + 3 * kLanes));
    store(d + i, r0);
    store(d + i + kLanes, r1);
    store(d + i + 2 * kLanes, r2);
    store(d + i + 3 * kLanes, r3);
  }
  for (; i + kLanes <= n; i += kLanes) store(d + i, op(loadSource(s + i), load(d + i)));
  store(d, first);
  store(d + n - kLanes, last);
}

void invertRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  const __m256i ones = _mm256_set1_epi32(-1);
  forEachVector(d, s, n, [=](__m256i sv, __m256i) { return _mm256_xor_si256(sv, ones); });
}

void andRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  forEachVector(d, s, n, [](__m256i sv, __m256i dv) { return _mm256_and_si256(sv, dv); });
}

void orRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  forEachVector(d, s, n, [](__m256i sv, __m256i dv) { return _mm256_or_si256(sv, dv); });
}

void xorRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  forEachVector(d, s, n, [](__m256i sv, __m256i dv) { return _mm256_xor_si256(sv, dv); });
}

void transparentRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  const __m256i colourBits = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
  forEachVector(d, s, n, [=](__m256i sv, __m256i dv) {
    const __m256i colour = _mm256_and_si256(sv, colourBits);
    return _mm256_blendv_epi8(colour, dv, _mm256_cmpeq_epi32(colour, mask));
  });
}

// Bytes of 16-bit lanes: the low byte is blue or red, the high one green or
// alpha.
inline __m256i lowBytes() { return _mm256_set1_epi16(0x00FF); }

// Per byte (d * 256 + (s - d) * a) >> 8 in 16-bit lanes, the even bytes and
// the odd bytes apart. The sum is taken modulo 2^16, but its true value lies
// in 0..65280, so it is exact; its high byte is d + floor((s - d) a / 256).
void alphaRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  // Each pixel's alpha byte into both of its 16-bit lanes.
  const __m256i spreadAlpha = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1,
                                               15, -1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1,
                                               15, -1, 15, -1);
  const __m256i low = lowBytes();
  forEachVector(d, s, n, [=](__m256i sv, __m256i dv) {
    const __m256i a = _mm256_shuffle_epi8(sv, spreadAlpha);
    const __m256i even = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(sv, low), _mm256_and_si256(dv, low)),
                           a),
        _mm256_slli_epi16(dv, 8));
    const __m256i odd = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_srli_epi16(sv, 8), _mm256_srli_epi16(dv, 8)),
                           a),
        _mm256_andnot_si256(low, dv));
    return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_andnot_si256(low, odd));
  });
}

// Per byte min(255, d + floor(s * alpha / 256)), mask-coloured sources
// skipped (their scaled bytes zeroed). Factor 255, the usual one, needs no
// product: floor(s * 255 / 256) is s - 1 for s >= 1 and 0 for s = 0. Other
// factors multiply in 16-bit lanes, even and odd bytes apart, each floor the
// high byte of its product. Factor 0 changes nothing.
template <class Scale>
inline void addRowWith(uint32_t* d, const uint32_t* s, size_t n, Scale scale) {
  const __m256i colourBits = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
  forEachVector(d, s, n, [=](__m256i sv, __m256i dv) {
    const __m256i skip = _mm256_cmpeq_epi32(_mm256_and_si256(sv, colourBits), mask);
    return _mm256_adds_epu8(dv, _mm256_andnot_si256(skip, scale(sv)));
  });
}

void addRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t alpha) {
  if (alpha == 0) return;
  if (alpha == 255) {
    const __m256i ones = _mm256_set1_epi8(1);
    addRowWith(d, s, n, [=](__m256i sv) { return _mm256_subs_epu8(sv, ones); });
    return;
  }
  const __m256i factor = _mm256_set1_epi16(static_cast<int16_t>(alpha));
  const __m256i low = lowBytes();
  addRowWith(d, s, n, [=](__m256i sv) {
    const __m256i even =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(sv, low), factor), 8);
    const __m256i odd =
        _mm256_andnot_si256(low, _mm256_mullo_epi16(_mm256_srli_epi16(sv, 8), factor));
    return _mm256_or_si256(even, odd);
  });
}

const BlitKernels kKernels = {copyRow, invertRow, transparentRow, andRow,
                              orRow,   xorRow,    alphaRow,       addRow};

}  // namespace

const BlitKernels* avx2BlitKernels() { return &kKernels; }

}  // namespace brindle

#else

namespace brindle {
const BlitKernels* avx2BlitKernels() { return nullptr; }
}  // namespace brindle

#endif
