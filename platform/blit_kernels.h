// Row kernels of the plain blit modes, in three builds: portable scalar,
// SSE2 and AVX2. blit picks the fastest the processor runs, once; tests and
// benchmarks may select a path to compare them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// `count` pixels of a row: destination combined in place with source; the
// two rows must not overlap. `alpha` is the add mode's factor (0 to 255);
// the other modes ignore it.
using PixelRowKernel = void (*)(uint32_t* destination, const uint32_t* source, size_t count,
                                uint32_t alpha);
// Copies `bytes` bytes; the two ranges must not overlap.
using ByteRowKernel = void (*)(uint8_t* destination, const uint8_t* source, size_t bytes);

struct BlitKernels {
  ByteRowKernel copy;
  PixelRowKernel invert;
  PixelRowKernel transparent;
  PixelRowKernel bitAnd;
  PixelRowKernel bitOr;
  PixelRowKernel bitXor;
  PixelRowKernel alpha;
  PixelRowKernel add;
};

enum class BlitPath : int32_t { Scalar, Sse2, Avx2 };

// Whether this build and processor can run `path`.
bool blitPathAvailable(BlitPath path);

// The kernels of `path`, or null when it is not available.
const BlitKernels* blitKernelsFor(BlitPath path);

// The kernels blit uses: the best available path unless one was selected.
const BlitKernels& activeBlitKernels();
BlitPath activeBlitPath();

// Test hook: makes blit use `path`; false (and no change) when unavailable.
bool selectBlitPath(BlitPath path);
// Back to the best available path.
void resetBlitPath();

// The kernel tables of each build; null where the build lacks them.
const BlitKernels* scalarBlitKernels();
const BlitKernels* sse2BlitKernels();
const BlitKernels* avx2BlitKernels();

}  // namespace brindle
