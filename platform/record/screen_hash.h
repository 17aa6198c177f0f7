// A 64-bit hash of a screen's pixels, taken after every recorded frame and
// compared on replay. Position matters (moving a block of pixels changes it)
// and every pixel counts. One rule, four builds: a plain per-lane reference,
// SSE2, AVX2 and WebAssembly's vectors, the fastest chosen at run time; all
// give the same value.
//
// The rule: eight 64-bit lanes, each row read as stripes of 16 pixels (the
// last stripe of a row padded with zero pixels). Lane i of stripe s takes the
// 64-bit word d of pixels 2i and 2i+1 (the first in the low half) and the key
// k = kStripeKeys[i] + s * kStripeStep; x = d ^ k; lane i gains
// low32(x) * high32(x) and lane i ^ 1 gains d. After each row every lane is
// scrambled (a ^= a >> 47; a ^= kScrambleKey; a *= kScramblePrime). The lanes
// and the screen size are then folded into one 64-bit value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

constexpr int32_t kScreenHashLanes = 8;
constexpr int32_t kScreenHashStripePixels = 16;

enum class ScreenHashPath : int32_t { Reference, Sse2, Avx2, Wasm };

// The hash of `height` rows of `width` 32-bit pixels, `pitch` bytes apart.
// Sizes of 0 or below hash no pixels (the size still counts).
uint64_t hashScreen(const uint32_t* pixels, int32_t width, int32_t height, ptrdiff_t pitch);

// The same through one build; false when this build or processor lacks it.
bool hashScreenWith(ScreenHashPath path, const uint32_t* pixels, int32_t width, int32_t height,
                    ptrdiff_t pitch, uint64_t& hash);

// The lanes' state and the row step each build provides.
using ScreenHashRows = void (*)(uint64_t lanes[kScreenHashLanes], const uint8_t* rows,
                                int32_t width, int32_t height, ptrdiff_t pitch);
ScreenHashRows avx2ScreenHashRows();  // null where the build lacks AVX2
ScreenHashRows wasmScreenHashRows();  // null off WebAssembly with its vectors

// Constants of the rule, shared by the builds.
extern const uint64_t kScreenHashSeeds[kScreenHashLanes];
extern const uint64_t kScreenHashStripeKeys[kScreenHashLanes];
constexpr uint64_t kScreenHashStripeStep = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kScreenHashScrambleKey = 0xC2B2AE3D27D4EB4Full;
constexpr uint32_t kScreenHashScramblePrime = 0x9E3779B1u;

}  // namespace brindle
