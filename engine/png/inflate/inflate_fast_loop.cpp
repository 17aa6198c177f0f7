// The fast loop for every x86-64 processor, and the choice of build.
#include "engine/png/inflate/inflate_fast_loop.h"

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

}  // namespace

FastLoop chooseFastLoop() {
  if (processorHasAvx2() && processorHasBmi2()) {
    if (FastLoop loop = bmi2FastLoop()) return loop;
  }
  return plainFastLoop;
}

}  // namespace brindle
