// The conversion to canvas bytes: one byte shuffle and an or per four pixels
// where WebAssembly's vectors are built in, byte by byte for the rest.
#include "platform/web/canvas_bytes.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace brindle {

void toCanvasBytes(const uint32_t* words, size_t count, uint8_t* out) {
  size_t i = 0;
#if defined(__wasm_simd128__)
  const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    // Bytes B, G, R, A of each word to R, G, B, A.
    const v128_t v = wasm_v128_load(words + i);
    const v128_t swapped =
        wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    wasm_v128_store(out + 4 * i, wasm_v128_or(swapped, opaque));
  }
#endif
  for (; i < count; ++i) {
    const uint32_t p = words[i];
    out[4 * i] = static_cast<uint8_t>(p >> 16);
    out[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    out[4 * i + 2] = static_cast<uint8_t>(p);
    out[4 * i + 3] = 255;
  }
}

}  // namespace brindle
