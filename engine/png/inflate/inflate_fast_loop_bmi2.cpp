// The fast loop compiled for processors with BMI2 and AVX2.
#include "engine/png/inflate/inflate_fast_loop.h"

namespace brindle {

#if defined(__BMI2__) && defined(__AVX2__)
namespace {

FastLoopExit fastLoop(FastLoopState& state, const BlockTables& tables, uint8_t* window,
                      uint8_t* outLimit) {
  return fastloop::run(state, tables, window, outLimit);
}

}  // namespace

FastLoop bmi2FastLoop() { return fastLoop; }
#else
FastLoop bmi2FastLoop() { return nullptr; }
#endif

}  // namespace brindle
