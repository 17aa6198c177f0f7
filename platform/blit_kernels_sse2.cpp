// SSE2 row kernels: four pixels per 16-byte vector. Every x86-64 processor
// has SSE2, and the browser build has them on WebAssembly's vectors, onto
// which Emscripten maps the SSE2 instructions; elsewhere this file yields no
// kernels.
#include "platform/blit_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include <cstring>

#include "platform/blit_kernel_body.h"

namespace brindle {

namespace {

struct Sse2 {
  using Vector = __m128i;
  static constexpr size_t kLanes = 4;
  static constexpr size_t kVectorBytes = 16;

  static Vector load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void store(void* p, Vector v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  // Needs p on a 16-byte boundary and may fault otherwise; load and store accept any address.
  static void storeAligned(void* p, Vector v) { _mm_store_si128(static_cast<__m128i*>(p), v); }

  // Meant for tails under 16 bytes: 15 bytes go as 8, 4 and then 3 single ones. Longer counts
  // still copy fully, but mostly byte by byte.
  static void copyShort(uint8_t* d, const uint8_t* s, size_t bytes) {
    size_t i = 0;
    if (bytes & 8) {
      uint64_t v;
      std::memcpy(&v, s, 8);
      std::memcpy(d, &v, 8);
      i = 8;
    }
    if (bytes & 4) {
      uint32_t v;
      std::memcpy(&v, s + i, 4);
      std::memcpy(d + i, &v, 4);
      i += 4;
    }
    for (; i < bytes; ++i) d[i] = s[i];
  }

  static Vector bitAnd(Vector a, Vector b) { return _mm_and_si128(a, b); }
  static Vector bitOr(Vector a, Vector b) { return _mm_or_si128(a, b); }
  static Vector bitXor(Vector a, Vector b) { return _mm_xor_si128(a, b); }
  static Vector andNot(Vector a, Vector b) { return _mm_andnot_si128(a, b); }
  static Vector equal32(Vector a, Vector b) { return _mm_cmpeq_epi32(a, b); }
  // Where `mask` is set, `ifSet`; elsewhere `ifClear`.
  static Vector select(Vector mask, Vector ifSet, Vector ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
  }
  static Vector splat8(int8_t v) { return _mm_set1_epi8(v); }
  static Vector splat16(int16_t v) { return _mm_set1_epi16(v); }
  static Vector splat32(int32_t v) { return _mm_set1_epi32(v); }
  static Vector add16(Vector a, Vector b) { return _mm_add_epi16(a, b); }
  static Vector sub16(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
  static Vector mul16(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
  static Vector shiftLeft16(Vector v, int bits) { return _mm_slli_epi16(v, bits); }
  static Vector shiftRight16(Vector v, int bits) { return _mm_srli_epi16(v, bits); }
  static Vector addSaturated8(Vector a, Vector b) { return _mm_adds_epu8(a, b); }
  static Vector subSaturated8(Vector a, Vector b) { return _mm_subs_epu8(a, b); }
  static Vector add8(Vector a, Vector b) { return _mm_add_epi8(a, b); }
  static Vector min8(Vector a, Vector b) { return _mm_min_epu8(a, b); }
  static Vector max8(Vector a, Vector b) { return _mm_max_epu8(a, b); }
  // Bytes of 255, then the alpha bytes' bits of the byte mask.
  static bool allOpaque(Vector v) {
    const int full = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1)));
    return (full & 0x8888) == 0x8888;
  }

#if defined(__wasm_simd128__)
  // WebAssembly's vectors have the byte shuffle SSE2 lacks; indices past the
  // last byte give zero.
  struct AlphaSpreader {
    Vector operator()(Vector v) const {
      const v128_t spread =
          wasm_i8x16_const(3, 16, 3, 16, 7, 16, 7, 16, 11, 16, 11, 16, 15, 16, 15, 16);
      return static_cast<Vector>(wasm_i8x16_swizzle(static_cast<v128_t>(v), spread));
    }
  };
#else
  // SSE2 has no byte shuffle: two shifts and an or.
  struct AlphaSpreader {
    Vector operator()(Vector v) const {
      const Vector alpha32 = _mm_srli_epi32(v, 24);
      return _mm_or_si128(alpha32, _mm_slli_epi32(alpha32, 16));
    }
  };
#endif
};

}  // namespace

const BlitKernels* sse2BlitKernels() { return &kVectorBlitKernels<Sse2>; }

}  // namespace brindle

#else

namespace brindle {
const BlitKernels* sse2BlitKernels() { return nullptr; }
}  // namespace brindle

#endif
