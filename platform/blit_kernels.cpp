// Choosing the kernel path: once, from what the processor supports.
#include "platform/blit_kernels.h"

#include <atomic>

#include "platform/cpu_features.h"

namespace brindle {

namespace {

// The processor is asked first: nothing in the AVX2 build runs before it says yes.
BlitPath bestPath() {
  if (processorHasAvx2() && avx2BlitKernels()) return BlitPath::Avx2;
  if (sse2BlitKernels()) return BlitPath::Sse2;
  return BlitPath::Scalar;
}

// -1 until the first blit chooses; then a BlitPath value.
std::atomic<int32_t> chosenPath{-1};

}  // namespace

bool blitPathAvailable(BlitPath path) {
  switch (path) {
    case BlitPath::Scalar:
      return true;
    case BlitPath::Sse2:
      return sse2BlitKernels() != nullptr;
    case BlitPath::Avx2:
      return processorHasAvx2() && avx2BlitKernels() != nullptr;
  }
  return false;
}

const BlitKernels* blitKernelsFor(BlitPath path) {
  if (!blitPathAvailable(path)) return nullptr;
  switch (path) {
    case BlitPath::Scalar:
      return scalarBlitKernels();
    case BlitPath::Sse2:
      return sse2BlitKernels();
    case BlitPath::Avx2:
      return avx2BlitKernels();
  }
  return nullptr;
}

BlitPath activeBlitPath() {
  int32_t path = chosenPath.load(std::memory_order_relaxed);
  if (path < 0) {
    path = static_cast<int32_t>(bestPath());
    chosenPath.store(path, std::memory_order_relaxed);
  }
  return static_cast<BlitPath>(path);
}

const BlitKernels& activeBlitKernels() { return *blitKernelsFor(activeBlitPath()); }

bool selectBlitPath(BlitPath path) {
  if (!blitPathAvailable(path)) return false;
  chosenPath.store(static_cast<int32_t>(path), std::memory_order_relaxed);
  return true;
}

void resetBlitPath() {
  chosenPath.store(static_cast<int32_t>(bestPath()), std::memory_order_relaxed);
}

}  // namespace brindle
