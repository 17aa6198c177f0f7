// The screen hash: the plain reference, the SSE2 build, the dispatch and the
// final fold of the lanes with the screen size.
#include "platform/record/screen_hash.h"

#include <cstring>

#include "platform/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

// Reduces a screen's pixels and size to one 64-bit value. hashWith loads eight lanes from the
// seeds, a row function mixes the pixels in, and the lanes are folded together with width and
// height. The row functions shown here take a row in 64-byte stripes and scramble the lanes at its
// end; sse2Rows has to leave the same lanes as referenceRows. hashScreen uses the fastest
// available path, hashScreenWith the one it is given.
const uint64_t kScreenHashSeeds[kScreenHashLanes] = {
    0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull,
    0x452821E638D01377ull, 0xBE5466CF34E90C6Cull, 0xC0AC29B7C97C50DDull, 0x3F84D5B5B5470917ull};
const uint64_t kScreenHashStripeKeys[kScreenHashLanes] = {
    0x9216D5D98979FB1Bull, 0xD1310BA698DFB5ACull, 0x2FFD72DBD01ADFB7ull, 0xB8E1AFED6A267E96ull,
    0xBA7C9045F12C7F99ull, 0x24A19947B3916CF7ull, 0x0801F2E2858EFC16ull, 0x636920D871574E69ull};

namespace {

uint64_t avalanche(uint64_t x) {
  // Each step can be undone (the multipliers are odd), so different inputs stay different; 0 stays
  // 0.
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  x ^= x >> 33;
  return x;
}

// One stripe of 16 pixels, read from `stripe`, as stripe number `index`.
void referenceStripe(uint64_t lanes[kScreenHashLanes], const uint8_t* stripe, uint64_t index) {
  for (int32_t i = 0; i < kScreenHashLanes; ++i) {
    uint64_t d;
    std::memcpy(&d, stripe + 8 * i, 8);
    // Stripes are combined by addition, which ignores order, so the index in the key is what ties
    // a stripe to its place in the row.
    const uint64_t x = d ^ (kScreenHashStripeKeys[i] + index * kScreenHashStripeStep);
    // i ^ 1 pairs lanes 0 and 1, 2 and 3, and so on. Adding d itself keeps the pixels in play when
    // one half of x is zero and the product vanishes.
    lanes[i ^ 1] += d;
    lanes[i] += (x & 0xFFFFFFFFull) * (x >> 32);
  }
}

void referenceScramble(uint64_t lanes[kScreenHashLanes]) {
  // Stripe numbers restart in each row, so this step between rows is what makes row order count.
  for (int32_t i = 0; i < kScreenHashLanes; ++i) {
    uint64_t a = lanes[i];
    a ^= a >> 47;
    a ^= kScreenHashScrambleKey;
    lanes[i] = a * kScreenHashScramblePrime;
  }
}

// The last, partial stripe of a row, padded with zero pixels.
void paddedTail(const uint8_t* row, int32_t width, uint8_t stripe[64]) {
  // For width 35, full is 32: 3 pixels (12 bytes) are copied and 52 bytes stay zero. Reading a
  // whole stripe from the row instead would run past its pixels.
  const int32_t full = width / kScreenHashStripePixels * kScreenHashStripePixels;
  std::memset(stripe, 0, 64);
  std::memcpy(stripe, row + static_cast<size_t>(full) * 4,
              static_cast<size_t>(width - full) * 4);
}

void referenceRows(uint64_t lanes[kScreenHashLanes], const uint8_t* rows, int32_t width,
                   int32_t height, ptrdiff_t pitch) {
  const int32_t stripes = width / kScreenHashStripePixels;
  for (int32_t y = 0; y < height; ++y) {
    // pitch counts bytes; what lies between a row's last pixel and the next row is not hashed.
    const uint8_t* row = rows + y * pitch;
    for (int32_t s = 0; s < stripes; ++s) referenceStripe(lanes, row + 64 * s, s);
    if (width % kScreenHashStripePixels != 0) {
      uint8_t tail[64];
      paddedTail(row, width, tail);
      referenceStripe(lanes, tail, stripes);
    }
    referenceScramble(lanes);
  }
}

#if defined(__SSE2__)
// Two lanes per vector; lanes i and i ^ 1 share a vector, so adding d to the
// neighbour is a swap of the vector's halves.
struct Sse2Lanes {
  __m128i acc[4];
  __m128i key[4];

  // Leaves key as it is, so the caller must advance it between stripes and reset it for a new row.
  void stripe(const uint8_t* p) {
    for (int v = 0; v < 4; ++v) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v));
      const __m128i x = _mm_xor_si128(d, key[v]);
      const __m128i product = _mm_mul_epu32(x, _mm_srli_epi64(x, 32));
      const __m128i swapped = _mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2));
      acc[v] = _mm_add_epi64(acc[v], _mm_add_epi64(product, swapped));
    }
  }
};

void sse2Rows(uint64_t lanes[kScreenHashLanes], const uint8_t* rows, int32_t width,
              int32_t height, ptrdiff_t pitch) {
  const int32_t stripes = width / kScreenHashStripePixels;
  Sse2Lanes state;
  __m128i firstKey[4];
  const __m128i step = _mm_set1_epi64x(static_cast<long long>(kScreenHashStripeStep));
  const __m128i scrambleKey = _mm_set1_epi64x(static_cast<long long>(kScreenHashScrambleKey));
  const __m128i prime = _mm_set1_epi64x(kScreenHashScramblePrime);
  for (int v = 0; v < 4; ++v) {
    state.acc[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 2 * v));
    firstKey[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kScreenHashStripeKeys + 2 * v));
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + y * pitch;
    for (int v = 0; v < 4; ++v) state.key[v] = firstKey[v];
    for (int32_t s = 0; s < stripes; ++s) {
      state.stripe(row + 64 * s);
      // Stepping the key stands in for index * kScreenHashStripeStep; after the loop it already
      // matches the stripe number the padded tail needs.
      for (int v = 0; v < 4; ++v) state.key[v] = _mm_add_epi64(state.key[v], step);
    }
    if (width % kScreenHashStripePixels != 0) {
      uint8_t tail[64];
      paddedTail(row, width, tail);
      state.stripe(tail);
    }
    for (int v = 0; v < 4; ++v) {
      __m128i a = state.acc[v];
      a = _mm_xor_si128(a, _mm_srli_epi64(a, 47));
      a = _mm_xor_si128(a, scrambleKey);
      // SSE2 has no 64-bit multiply, so the product is built from 32-bit parts, modulo 2^64. It
      // equals the reference's only while the prime fits in 32 bits.
      const __m128i low = _mm_mul_epu32(a, prime);
      const __m128i high = _mm_mul_epu32(_mm_srli_epi64(a, 32), prime);
      state.acc[v] = _mm_add_epi64(low, _mm_slli_epi64(high, 32));
    }
  }
  for (int v = 0; v < 4; ++v)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 2 * v), state.acc[v]);
}
#endif

ScreenHashRows rowsFor(ScreenHashPath path) {
  switch (path) {
    case ScreenHashPath::Reference:
      return referenceRows;
    case ScreenHashPath::Sse2:
#if defined(__SSE2__)
      return sse2Rows;
#else
      return nullptr;
#endif
    case ScreenHashPath::Avx2:
      return processorHasAvx2() ? avx2ScreenHashRows() : nullptr;
    case ScreenHashPath::Wasm:
      return wasmScreenHashRows();
  }
  return nullptr;
}

ScreenHashRows fastestRows() {
  // Chosen once, on the first call. The reference path ends the list because it needs no processor
  // feature, so the result is never null.
  static const ScreenHashRows best = [] {
    if (ScreenHashRows avx2 = rowsFor(ScreenHashPath::Avx2)) return avx2;
    if (ScreenHashRows wasm = rowsFor(ScreenHashPath::Wasm)) return wasm;
    if (ScreenHashRows sse2 = rowsFor(ScreenHashPath::Sse2)) return sse2;
    return rowsFor(ScreenHashPath::Reference);
  }();
  return best;
}

uint64_t hashWith(ScreenHashRows rows, const uint32_t* pixels, int32_t width, int32_t height,
                  ptrdiff_t pitch) {
  uint64_t lanes[kScreenHashLanes];
  std::memcpy(lanes, kScreenHashSeeds, sizeof lanes);
  // Without pixels the lanes keep their seeds and the hash depends on width and height alone.
  if (pixels && width > 0 && height > 0)
    rows(lanes, reinterpret_cast<const uint8_t*>(pixels), width, height, pitch);
  // The uint32_t casts stop a negative height from spreading sign bits over the width; 320 by 200
  // gives 0x00000140000000C8.
  uint64_t h = avalanche((static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32) |
                         static_cast<uint32_t>(height));
  for (uint64_t lane : lanes) {
    h = (h ^ avalanche(lane)) * 0x9FB21C651E98DF25ull;
    // Rotating left by 31 brings high bits down, as multiplication carries only upward.
    h = (h << 31) | (h >> 33);
  }
  return avalanche(h);
}

}  // namespace

uint64_t hashScreen(const uint32_t* pixels, int32_t width, int32_t height, ptrdiff_t pitch) {
  return hashWith(fastestRows(), pixels, width, height, pitch);
}

bool hashScreenWith(ScreenHashPath path, const uint32_t* pixels, int32_t width, int32_t height,
                    ptrdiff_t pitch, uint64_t& hash) {
  const ScreenHashRows rows = rowsFor(path);
  if (!rows) return false;
  hash = hashWith(rows, pixels, width, height, pitch);
  return true;
}

}  // namespace brindle
