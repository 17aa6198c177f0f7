// From drawing mode to blender and to row kernel, and the choice of kernel
// path for this processor.
#include <cstdint>

#include "engine/blend/blend.h"
#include "engine/blend/blend_kernels.h"
#include "platform/cpu_features.h"

namespace brindle {

namespace {

// Drawing modes 8 to 37 in order.
const Blender kBlenders[kBlendModeCount] = {
    blendKeepDestination,
    blendNormal,
    blendMultiply,
    blendScreen,
    blendDarken,
    blendLighten,
    blendDifference,
    blendExclusion,
    blendNegation,
    blendInterpolation,
    blendLinearLight,
    blendAverage,
    blendOverlay,
    blendHardLight,
    blendSoftLight,
    blendColorDodge,
    blendInverseColorDodge,
    blendSoftDodge,
    blendColorBurn,
    blendInverseColorBurn,
    blendSoftBurn,
    blendReflect,
    blendGlow,
    blendFreeze,
    blendHeat,
    blendAdditive,
    blendSubtractive,
    blendRedChannel,
    blendGreenChannel,
    blendBlueChannel,
};

bool isBlendMode(int32_t mode) { return mode >= kFirstBlendMode && mode <= kLastBlendMode; }

const RowKernel* kernelsOf(KernelPath path) {
  switch (path) {
    case KernelPath::Portable:
      return portableBlendKernels();
    case KernelPath::Sse2:
      return sse2BlendKernels();
    case KernelPath::Avx2:
      return avx2BlendKernels();
  }
  return nullptr;
}

}  // namespace

Blender blenderForMode(int32_t mode) {
  return isBlendMode(mode) ? kBlenders[mode - kFirstBlendMode] : nullptr;
}

// The processor is asked first: nothing in the AVX2 build runs before it says yes.
bool kernelPathAvailable(KernelPath path) {
  if (path == KernelPath::Avx2 && !processorHasAvx2()) return false;
  return kernelsOf(path) != nullptr;
}

KernelPath bestKernelPath() {
  static const KernelPath best = kernelPathAvailable(KernelPath::Avx2)   ? KernelPath::Avx2
                                 : kernelPathAvailable(KernelPath::Sse2) ? KernelPath::Sse2
                                                                         : KernelPath::Portable;
  return best;
}

RowKernel blendRowKernelOnPath(int32_t mode, KernelPath path) {
  if (!isBlendMode(mode) || !kernelPathAvailable(path)) return nullptr;
  return kernelsOf(path)[mode - kFirstBlendMode];
}

RowKernel blendRowKernel(int32_t mode) { return blendRowKernelOnPath(mode, bestKernelPath()); }

}  // namespace brindle
