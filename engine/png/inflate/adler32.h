// Adler-32 of the inflated data: the plain rule and vector builds of it, all
// giving the same value; the fastest one the processor runs is chosen once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

constexpr uint32_t kAdlerModulus = 65521;
// The most bytes whose sums fit in 32 bits before they are reduced, from
// sums already reduced.
constexpr size_t kAdlerBlock = 5552;

// Carries the sums over a run of `run` bytes taken `block` at a time, from
// the vector builds' lanes: the bytes' total, the totals before each block
// added up, and the bytes weighted `block` down to 1 within their block.
inline void carryAdlerRun(uint32_t& a, uint32_t& b, size_t run, uint32_t block,
                          const uint32_t* sums, const uint32_t* earlier, const uint32_t* weighted,
                          int lanes) {
  uint64_t bytes = 0, before = 0, weights = 0;
  for (int i = 0; i < lanes; ++i) {
    bytes += sums[i];
    before += earlier[i];
    weights += weighted[i];
  }
  b = static_cast<uint32_t>((b + uint64_t{a} * run + block * before + weights) % kAdlerModulus);
  a = static_cast<uint32_t>((a + bytes) % kAdlerModulus);
}

using AdlerKernel = uint32_t (*)(uint32_t adler, const uint8_t* data, size_t size);

// `adler` (1 for no data yet) carried on over `size` bytes at `data`.
uint32_t adler32Update(uint32_t adler, const uint8_t* data, size_t size);

// The plain rule, a byte at a time.
uint32_t adler32Plain(uint32_t adler, const uint8_t* data, size_t size);
// The SSE2, AVX2 and AVX-VNNI builds; null where this build lacks them.
// The processor's support is the caller's to check.
AdlerKernel adler32Sse2Kernel();
AdlerKernel adler32Avx2Kernel();
AdlerKernel adler32AvxVnniKernel();
// Whether the processor runs the AVX-VNNI build (AVX2 with it).
bool processorHasAvxVnni();

}  // namespace brindle
