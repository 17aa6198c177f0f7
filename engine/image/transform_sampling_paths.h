// The builds of the transformed-drawing samplers: portable, and AVX2 where
// the processor has it. Both give the same pixels bit for bit; the one in use
// is chosen once, and tests can pick one to hold them against each other.
#pragma once

#include "engine/image/transform_rows.h"
#include "engine/image/transform_sampling.h"

namespace brindle {

void sampleNearestRowPortable(const SourcePart& part, const SampleWalk& walk, int32_t count,
                              uint32_t* out);
void sampleBilinearRowPortable(const SourcePart& part, const SampleWalk& walk, int32_t count,
                               uint32_t* out);

void gatherColumnsPortable(const uint32_t* row, int32_t rowWidth, const int32_t* columns,
                           int32_t count, uint32_t* out);

#if defined(__x86_64__)
void gatherColumnsAvx2(const uint32_t* row, int32_t rowWidth, const int32_t* columns, int32_t count,
                       uint32_t* out);
void sampleNearestRowAvx2(const SourcePart& part, const SampleWalk& walk, int32_t count,
                          uint32_t* out);
void sampleBilinearRowAvx2(const SourcePart& part, const SampleWalk& walk, int32_t count,
                           uint32_t* out);
void drawNearestAlphaRowAvx2(const SourcePart& part, const SampleWalk& walk, int32_t count,
                             uint32_t* target);
void drawBilinearAlphaRowAvx2(const SourcePart& part, const SampleWalk& walk, int32_t count,
                              uint32_t* target);
void planRowsAvx2(const AxisEdges& u, const AxisEdges& v, int32_t left, int32_t right, int32_t top,
                  int32_t rows, PlannedRows& plan);
void drawPlannedNearestAlphaAvx2(const SourcePart& part, const LaneSteps& steps, int32_t count,
                                 int64_t u, int64_t v, uint32_t* target);
void drawPlannedBilinearAlphaAvx2(const SourcePart& part, const LaneSteps& steps, int32_t count,
                                  int64_t u, int64_t v, uint32_t* target);
void drawPlannedBorderedBilinearAlphaAvx2(const SourcePart& part, const LaneSteps& steps,
                                          int32_t count, int64_t u, int64_t v, uint32_t* target);
#endif

enum class SamplerPath : int32_t { Portable, Avx2 };

// Whether this build and processor run `path`.
bool samplerPathAvailable(SamplerPath path);
// Test hook: makes the samplers use `path`; false (no change) when unavailable.
bool selectSamplerPath(SamplerPath path);
// Back to the fastest available path.
void resetSamplerPath();

}  // namespace brindle
