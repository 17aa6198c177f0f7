// The portable row kernels: one pixel at a time, the formula inlined.
#include <cstdint>
#include <type_traits>

#include "engine/blend/blend.h"
#include "engine/blend/blend_kernels.h"
#include "engine/blend/pixel_blend.h"

namespace brindle {

// Blends a row pixel by pixel through the same code as the single-pixel blenders, with one
// portableRow instantiation per formula in a table whose index 0 is drawing mode 8.
void keepDestinationRow(uint32_t*, const uint32_t*, int32_t, const void*) {}

namespace {

template <class F>
void portableRow(uint32_t* destination, const uint32_t* source, int32_t count, const void*) {
  // Ops<int32_t>::curve reads a table that is all zeros until built, so the build must come before
  // the loop.
  if constexpr (std::is_same_v<F, channel::Interpolation>) {
    if (!interpolationCurveReady) buildInterpolationCurve();
  }
  for (int32_t i = 0; i < count; ++i) {
    destination[i] = blendFourByte<F>(source[i], destination[i]);
  }
}

#define BRINDLE_PORTABLE_ROW(formula) &portableRow<channel::formula>,
const RowKernel kPortableKernels[kBlendModeCount] = {
    &keepDestinationRow, BRINDLE_BLEND_FORMULAS_IN_MODE_ORDER(BRINDLE_PORTABLE_ROW)};
#undef BRINDLE_PORTABLE_ROW

}  // namespace

const RowKernel* portableBlendKernels() { return kPortableKernels; }

}  // namespace brindle
