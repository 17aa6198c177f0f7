// The 8-bit indexed row loop with AVX-512 byte permutes: each byte of the
// finished pixels comes from a 256-byte plane of the lookup, and one plane
// is four 64-byte registers, so a pair of two-register permutes looks up 64
// samples at once and their top bit picks between the pair. The four planes'
// bytes are then woven into pixels. One lookup a pixel is the plain loop's
// limit; this does 64 pixels in about 35 instructions. Chosen only after the
// processor reports AVX-512 VBMI.
#include "engine/png/png_convert_indexed_vbmi.h"

#include <cstring>

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VBMI__)

#include <immintrin.h>

// GCC 12's _mm512_shuffle_i64x2 passes an undefined vector it warns about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace brindle {
namespace {

void convertIndexed8Vbmi(const RowConverter& self, const uint8_t* samples, uint8_t* pixels,
                         uint32_t count) {
  __m512i plane[4][4];
  for (int b = 0; b < 4; ++b) {
    for (int q = 0; q < 4; ++q) plane[b][q] = _mm512_loadu_si512(self.planes[b] + 64 * q);
  }
  uint32_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m512i x = _mm512_loadu_si512(samples + i);
    const __mmask64 upper = _mm512_movepi8_mask(x);  // samples 128..255
    __m512i byte[4];
    for (int b = 0; b < 4; ++b) {
      const __m512i low = _mm512_permutex2var_epi8(plane[b][0], x, plane[b][1]);
      const __m512i high = _mm512_permutex2var_epi8(plane[b][2], x, plane[b][3]);
      byte[b] = _mm512_mask_blend_epi8(upper, low, high);
    }
    // Within each 128-bit lane, bytes 0 and 1 then 2 and 3 of the pixels
    // paired, then the pairs joined: pixels 0-3, 4-7, 8-11 and 12-15 of the
    // lane in w0..w3.
    const __m512i b01Low = _mm512_unpacklo_epi8(byte[0], byte[1]);
    const __m512i b01High = _mm512_unpackhi_epi8(byte[0], byte[1]);
    const __m512i b23Low = _mm512_unpacklo_epi8(byte[2], byte[3]);
    const __m512i b23High = _mm512_unpackhi_epi8(byte[2], byte[3]);
    const __m512i w0 = _mm512_unpacklo_epi16(b01Low, b23Low);
    const __m512i w1 = _mm512_unpackhi_epi16(b01Low, b23Low);
    const __m512i w2 = _mm512_unpacklo_epi16(b01High, b23High);
    const __m512i w3 = _mm512_unpackhi_epi16(b01High, b23High);
    // Lane k of w0..w3 together are pixels 16k to 16k + 15.
    const __m512i w01Front = _mm512_shuffle_i64x2(w0, w1, 0x44);
    const __m512i w23Front = _mm512_shuffle_i64x2(w2, w3, 0x44);
    const __m512i w01Back = _mm512_shuffle_i64x2(w0, w1, 0xEE);
    const __m512i w23Back = _mm512_shuffle_i64x2(w2, w3, 0xEE);
    uint8_t* out = pixels + 4 * static_cast<size_t>(i);
    _mm512_storeu_si512(out, _mm512_shuffle_i64x2(w01Front, w23Front, 0x88));
    _mm512_storeu_si512(out + 64, _mm512_shuffle_i64x2(w01Front, w23Front, 0xDD));
    _mm512_storeu_si512(out + 128, _mm512_shuffle_i64x2(w01Back, w23Back, 0x88));
    _mm512_storeu_si512(out + 192, _mm512_shuffle_i64x2(w01Back, w23Back, 0xDD));
  }
  for (; i < count; ++i) std::memcpy(pixels + 4 * static_cast<size_t>(i), &self.lookup[samples[i]], 4);
}

}  // namespace

RowConvert indexedRow8Vbmi() { return convertIndexed8Vbmi; }

}  // namespace brindle

#else

namespace brindle {
RowConvert indexedRow8Vbmi() { return nullptr; }
}  // namespace brindle

#endif
