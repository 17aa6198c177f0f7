// The screen hash's WebAssembly build: two lanes per 128-bit vector, one
// stripe in four vectors, written for what a browser's compiler makes of
// WebAssembly's instructions rather than through the SSE2 build:
// - WebAssembly has no multiply of the low halves of 64-bit lanes (SSE2's
//   pmuludq); its widening multiply takes two 32-bit lanes of each operand.
//   So the low and high halves of two vectors are first gathered into two
//   vectors (one shuffle each), and one multiply of their low lanes and one
//   of their high lanes give the four products.
// - Lane i ^ 1 gains the word d of lane i, lane i its product. The lanes are
//   kept with each vector's two swapped, so d adds straight in and the
//   gathering shuffles put the products in swapped order for free; the
//   scramble treats every lane alike, so the swap is undone once at the end.
#include "platform/record/screen_hash.h"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstring>
#include <vector>

namespace brindle {

namespace {

v128_t swapped(v128_t v) { return wasm_i64x2_shuffle(v, v, 1, 0); }

struct WasmLanes {
  v128_t acc[4];  // lanes 2v + 1 and 2v of the rule, in that order

  void stripe(const uint8_t* p, const v128_t* key) {
    for (int v = 0; v < 4; v += 2) {
      const v128_t d0 = wasm_v128_load(p + 16 * v);
      const v128_t d1 = wasm_v128_load(p + 16 * v + 16);
      const v128_t x0 = wasm_v128_xor(d0, key[v]);
      const v128_t x1 = wasm_v128_xor(d1, key[v + 1]);
      // Low and high halves of x0's words, second word first, then x1's.
      const v128_t lows = wasm_i32x4_shuffle(x0, x1, 2, 0, 6, 4);
      const v128_t highs = wasm_i32x4_shuffle(x0, x1, 3, 1, 7, 5);
      acc[v] = wasm_i64x2_add(wasm_i64x2_add(acc[v], d0),
                              wasm_u64x2_extmul_low_u32x4(lows, highs));
      acc[v + 1] = wasm_i64x2_add(wasm_i64x2_add(acc[v + 1], d1),
                                  wasm_u64x2_extmul_high_u32x4(lows, highs));
    }
  }
};

void wasmRows(uint64_t lanes[kScreenHashLanes], const uint8_t* rows, int32_t width,
              int32_t height, ptrdiff_t pitch) {
  const int32_t stripes = width / kScreenHashStripePixels;
  WasmLanes state;
  const v128_t step = wasm_i64x2_splat(static_cast<int64_t>(kScreenHashStripeStep));
  const v128_t scrambleKey = wasm_i64x2_splat(static_cast<int64_t>(kScreenHashScrambleKey));
  const v128_t prime = wasm_i64x2_splat(kScreenHashScramblePrime);
  // Every row takes the same keys: worked out once, read from memory after.
  thread_local std::vector<v128_t> keys;
  keys.resize(static_cast<size_t>(stripes + 1) * 4);
  for (int v = 0; v < 4; ++v) {
    state.acc[v] = swapped(wasm_v128_load(lanes + 2 * v));
    keys[v] = wasm_v128_load(kScreenHashStripeKeys + 2 * v);
  }
  for (size_t k = 4; k < keys.size(); ++k) keys[k] = wasm_i64x2_add(keys[k - 4], step);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + y * pitch;
    for (int32_t s = 0; s < stripes; ++s) state.stripe(row + 64 * s, &keys[4 * s]);
    if (width % kScreenHashStripePixels != 0) {
      uint8_t tail[64] = {};
      const int32_t full = stripes * kScreenHashStripePixels;
      std::memcpy(tail, row + static_cast<size_t>(full) * 4,
                  static_cast<size_t>(width - full) * 4);
      state.stripe(tail, &keys[4 * stripes]);
    }
    for (int v = 0; v < 4; ++v) {
      v128_t a = state.acc[v];
      a = wasm_v128_xor(a, wasm_u64x2_shr(a, 47));
      a = wasm_v128_xor(a, scrambleKey);
      // Once a row: the plain 64-bit product is fast enough.
      state.acc[v] = wasm_i64x2_mul(a, prime);
    }
  }
  for (int v = 0; v < 4; ++v) wasm_v128_store(lanes + 2 * v, swapped(state.acc[v]));
}

}  // namespace

ScreenHashRows wasmScreenHashRows() { return wasmRows; }

}  // namespace brindle

#else

namespace brindle {
ScreenHashRows wasmScreenHashRows() { return nullptr; }
}  // namespace brindle

#endif
