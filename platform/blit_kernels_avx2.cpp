// AVX2 row kernels: eight pixels per 32-byte vector. Built with -mavx2 and
// used only once the processor has been checked, so this file includes
// nothing that other files could share inline.
#include "platform/blit_kernels.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "platform/blit_kernel_body.h"

namespace brindle {

namespace {

struct Avx2 {
  using Vector = __m256i;
  static constexpr size_t kLanes = 8;
  static constexpr size_t kVectorBytes = 32;

  static Vector load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void store(void* p, Vector v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static void storeAligned(void* p, Vector v) {
    _mm256_store_si256(static_cast<__m256i*>(p), v);
  }

  // Up to 31 bytes: two overlapping 16-byte vectors, or 8 bytes and the rest
  // one by one.
  static void copyShort(uint8_t* d, const uint8_t* s, size_t bytes) {
    if (bytes >= 16) {
      const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + bytes - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), first);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + bytes - 16), last);
      return;
    }
    size_t i = 0;
    if (bytes & 8) {
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
      i = 8;
    }
    for (; i < bytes; ++i) d[i] = s[i];
  }

  static Vector bitAnd(Vector a, Vector b) { return _mm256_and_si256(a, b); }
  static Vector bitOr(Vector a, Vector b) { return _mm256_or_si256(a, b); }
  static Vector bitXor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
  static Vector andNot(Vector a, Vector b) { return _mm256_andnot_si256(a, b); }
  static Vector equal32(Vector a, Vector b) { return _mm256_cmpeq_epi32(a, b); }
  static Vector select(Vector mask, Vector ifSet, Vector ifClear) {
    return _mm256_blendv_epi8(ifClear, ifSet, mask);
  }
  static Vector splat8(int8_t v) { return _mm256_set1_epi8(v); }
  static Vector splat16(int16_t v) { return _mm256_set1_epi16(v); }
  static Vector splat32(int32_t v) { return _mm256_set1_epi32(v); }
  static Vector add16(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
  static Vector sub16(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
  static Vector mul16(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
  static Vector shiftLeft16(Vector v, int bits) { return _mm256_slli_epi16(v, bits); }
  static Vector shiftRight16(Vector v, int bits) { return _mm256_srli_epi16(v, bits); }
  static Vector addSaturated8(Vector a, Vector b) { return _mm256_adds_epu8(a, b); }
  static Vector subSaturated8(Vector a, Vector b) { return _mm256_subs_epu8(a, b); }
  static Vector add8(Vector a, Vector b) { return _mm256_add_epi8(a, b); }
  static Vector min8(Vector a, Vector b) { return _mm256_min_epu8(a, b); }
  static Vector max8(Vector a, Vector b) { return _mm256_max_epu8(a, b); }
  // Bytes of 255, then the alpha bytes' bits of the byte mask.
  static bool allOpaque(Vector v) {
    const uint32_t full = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(-1))));
    return (full & 0x88888888u) == 0x88888888u;
  }

  // One byte shuffle: byte 3 of each pixel into bytes 0 and 2, zero into 1 and 3.
  struct AlphaSpreader {
    Vector pattern = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,
                                      3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    Vector operator()(Vector v) const { return _mm256_shuffle_epi8(v, pattern); }
  };
};

}  // namespace

const BlitKernels* avx2BlitKernels() { return &kVectorBlitKernels<Avx2>; }

}  // namespace brindle

#else

namespace brindle {
const BlitKernels* avx2BlitKernels() { return nullptr; }
}  // namespace brindle

#endif
