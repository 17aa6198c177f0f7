// Row kernels of the engine blenders: one loop per blender with the formula
// inlined, built for each instruction set the processor may offer.
//
// The best path is chosen once, at first use; tests and benchmarks can ask
// for a given path to compare them.
#pragma once

#include <cstdint>

#include "platform/blit.h"

namespace brindle {

constexpr int32_t kFirstBlendMode = 8;
constexpr int32_t kLastBlendMode = 37;
constexpr int32_t kBlendModeCount = kLastBlendMode - kFirstBlendMode + 1;

// The formulas of drawing modes 9 to 37, in mode order (mode 8 keeps the
// destination and has no formula).
// clang-format off
#define BRINDLE_BLEND_FORMULAS_IN_MODE_ORDER(X)                                         \
  X(Normal) X(Multiply) X(Screen) X(Darken) X(Lighten) X(Difference) X(Exclusion)       \
  X(Negation) X(Interpolation) X(LinearLight) X(Average) X(Overlay) X(HardLight)        \
  X(SoftLight) X(ColorDodge) X(InverseColorDodge) X(SoftDodge) X(ColorBurn)             \
  X(InverseColorBurn) X(SoftBurn) X(Reflect) X(Glow) X(Freeze) X(Heat) X(Additive)      \
  X(Subtractive) X(RedChannel) X(GreenChannel) X(BlueChannel)
// clang-format on

enum class KernelPath : int32_t {
  Portable,  // plain C++, one pixel at a time with the formula inlined
  Sse2,
  Avx2,
};

// Whether this build and this processor can run `path`.
bool kernelPathAvailable(KernelPath path);

// The fastest available path, decided on the first call.
KernelPath bestKernelPath();

// The row kernel of `mode` (8 to 37) on `path`; null for another mode or an
// unavailable path.
RowKernel blendRowKernelOnPath(int32_t mode, KernelPath path);

// Each path's kernels for modes 8 to 37 in order, or null when the path is
// not built into this program.
const RowKernel* portableBlendKernels();
const RowKernel* sse2BlendKernels();
const RowKernel* avx2BlendKernels();

// Does nothing: the row kernel of mode 8.
void keepDestinationRow(uint32_t* destination, const uint32_t* source, int32_t count,
                        const void* context);

}  // namespace brindle
