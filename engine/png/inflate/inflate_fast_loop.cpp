// The fast loop for every x86-64 processor, and the choice of build.
#include "engine/png/inflate/inflate_fast_loop.h"

#include <atomic>

#include "platform/cpu_features.h"

namespace brindle {

// The BMI2 and AVX2 build, or null where this build lacks it.
FastLoop bmi2FastLoop();

namespace {

FastLoopExit plainFastLoop(FastLoopState& state, const BlockTables& tables, uint8_t* window,
                           uint8_t* outLimit) {
  return fastloop::run(state, tables, window, outLimit);
}

bool processorHasBmi2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi2") != 0;
#else
  return false;
#endif
}

FastLoop bestFastLoop() {
  return fastLoopBuildAvailable(FastLoopBuild::kBmi2) ? bmi2FastLoop() : plainFastLoop;
}

std::atomic<FastLoop> selectedLoop{nullptr};

}  // namespace

bool fastLoopBuildAvailable(FastLoopBuild build) {
  if (build == FastLoopBuild::kPlain) return true;
  return processorHasAvx2() && processorHasBmi2() && bmi2FastLoop() != nullptr;
}

FastLoop activeFastLoop() {
  static const FastLoop best = bestFastLoop();
  const FastLoop selected = selectedLoop.load(std::memory_order_relaxed);
  return selected ? selected : best;
}

bool selectFastLoopBuild(FastLoopBuild build) {
  if (!fastLoopBuildAvailable(build)) return false;
  selectedLoop.store(build == FastLoopBuild::kPlain ? plainFastLoop : bmi2FastLoop(),
                     std::memory_order_relaxed);
  return true;
}

}  // namespace brindle
