// The samplers of transformed drawing. Positions walk in 32.32 fixed point,
// so a row of any length stays within 2^-16 pixel of the exact position;
// bilinear weights keep 16 bits and the mix is done in single precision on
// premultiplied values (colour * alpha, exact integers), which keeps every
// sample well within 1 of the real-number rule.
#include "engine/image/transform_sampling.h"

#include <algorithm>

#include "engine/image/transform_rows.h"
#include "engine/image/transform_sampling_paths.h"
#include "platform/cpu_features.h"

namespace brindle {

namespace {

constexpr int64_t kHalf = int64_t{1} << 31;  // 0.5 in a SampleWalk
// Turns a 16-bit weight into a fraction from 0 to 65535/65536, so the far pixel of a pair never
// takes the full weight.
constexpr float kWeightScale = 1.0f / 65536.0f;
constexpr float kInverse255 = 1.0f / 255.0f;

// The limit must be at least 1, since std::clamp needs its upper bound not below the lower one.
// The index is still 64 bits wide here, so the narrowing comes only after it is within the part.
int32_t clampIndex(int64_t value, int32_t limit) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, limit - 1));
}

// Pixel (i, j) of the part, or clear outside it.
uint32_t pixelOrClear(const SourcePart& part, int64_t i, int64_t j) {
  // Tested in 64 bits before any narrowing or row lookup, so neighbours at -1 or at width and
  // height are not read.
  if (i < 0 || j < 0 || i >= part.width || j >= part.height) return 0;
  return part.row(static_cast<int32_t>(j))[i];
}

float lerp(float from, float to, float weight) { return from + (to - from) * weight; }

}  // namespace

void sampleNearestRowPortable(const SourcePart& part, const SampleWalk& walk, int32_t count,
                              uint32_t* out) {
  int64_t u = walk.u, v = walk.v;
  // With no vertical step every sample shares one source row, which is then looked up once rather
  // than for each pixel.
  if (walk.dv == 0) {
    const uint32_t* row = part.row(clampIndex(v >> 32, part.height));
    for (int32_t k = 0; k < count; ++k, u += walk.du) out[k] = row[clampIndex(u >> 32, part.width)];
    return;
  }
  for (int32_t k = 0; k < count; ++k, u += walk.du, v += walk.dv)
    out[k] = part.row(clampIndex(v >> 32, part.height))[clampIndex(u >> 32, part.width)];
}

// Mixes each pair of pixels across by fx, then the two results down by fy. Regrouping these float
// operations could change the last bit and break the match with the other paths.
uint32_t mixBilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx,
                     uint32_t fy) {
  const float wx = static_cast<float>(fx) * kWeightScale;
  const float wy = static_cast<float>(fy) * kWeightScale;
  const uint32_t a00 = p00 >> 24, a01 = p01 >> 24, a10 = p10 >> 24, a11 = p11 >> 24;
  // Alpha is carried as alpha * 255, on the scale of the premultiplied colours.
  const float alpha =
      lerp(lerp(static_cast<float>(a00 * 255), static_cast<float>(a01 * 255), wx),
           lerp(static_cast<float>(a10 * 255), static_cast<float>(a11 * 255), wx), wy);
  const auto alphaOut = static_cast<uint32_t>(alpha * kInverse255 + 0.5f);
  // Must come before the colour loop, which divides by this alpha.
  if (alphaOut == 0) return 0;
  const float alphaOutF = static_cast<float>(alphaOut);
  uint32_t result = alphaOut << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    auto premultiplied = [shift](uint32_t pixel, uint32_t a) {
      return static_cast<float>(((pixel >> shift) & 0xFF) * a);
    };
    // With fx = 16384, fy = 0, an opaque p00 of channel 200 and a clear p01, the mix is 51000 *
    // 0.75 = 38250 and the alpha 191. 38250 / 191 rounds to 200, so the colour holds while the
    // edge fades. An alpha rounded down can push the quotient past 255, hence the limit.
    const float mixed = lerp(lerp(premultiplied(p00, a00), premultiplied(p01, a01), wx),
                             lerp(premultiplied(p10, a10), premultiplied(p11, a11), wx), wy);
    // Divided by the alpha drawn, so colour * alpha / 255 lands on the mix.
    const auto channel = std::min(static_cast<uint32_t>(mixed / alphaOutF + 0.5f), 255u);
    result |= channel << shift;
  }
  return result;
}

void sampleBilinearRowPortable(const SourcePart& part, const SampleWalk& walk, int32_t count,
                               uint32_t* out) {
  // Moves pixel centres onto whole numbers: u = 0.5 gives i = 0 with fx = 0, while u = 0.25
  // becomes -0.25, giving i = -1 and fx = 49152, a blend of clear and the first column.
  int64_t u = walk.u - kHalf, v = walk.v - kHalf;
  for (int32_t k = 0; k < count; ++k, u += walk.du, v += walk.dv) {
    const int64_t i = u >> 32, j = v >> 32;
    // The upper 16 of the 32 fraction bits. The mask also holds for negative positions, because
    // the shift above rounds down and the fraction counts up from there.
    const auto fx = static_cast<uint32_t>((u >> 16) & 0xFFFF);
    const auto fy = static_cast<uint32_t>((v >> 16) & 0xFFFF);
    out[k] = mixBilinear(pixelOrClear(part, i, j), pixelOrClear(part, i + 1, j),
                         pixelOrClear(part, i, j + 1), pixelOrClear(part, i + 1, j + 1), fx, fy);
  }
}

void gatherColumnsPortable(const uint32_t* row, int32_t rowWidth, const int32_t* columns,
                           int32_t count, uint32_t* out) {
  (void)rowWidth;
  // Columns are used as they come, so each must already lie inside the row.
  for (int32_t k = 0; k < count; ++k) out[k] = row[columns[k]];
}

namespace {

struct Samplers {
  RowSampler nearest;
  RowSampler bilinear;
  ColumnGather gather;
  // The portable path has none of these.
  AlphaRowDrawer nearestAlpha = nullptr;
  AlphaRowDrawer bilinearAlpha = nullptr;
  RowPlanner planner = nullptr;
  PlannedAlphaDrawer plannedNearestAlpha = nullptr;
  PlannedAlphaDrawer plannedBilinearAlpha = nullptr;
  PlannedAlphaDrawer borderedBilinearAlpha = nullptr;
};

// Starts from the portable set, so a path without its own entries still gets working samplers and
// null for the optional drawers.
Samplers samplersFor(SamplerPath path) {
  Samplers samplers{sampleNearestRowPortable, sampleBilinearRowPortable, gatherColumnsPortable};
#if defined(__x86_64__)
  if (path == SamplerPath::Avx2) {
    // Replaces the whole set, which resets the optional entries to null, so they are filled in
    // afterwards.
    samplers = {sampleNearestRowAvx2, sampleBilinearRowAvx2, gatherColumnsAvx2};
    samplers.nearestAlpha = drawNearestAlphaRowAvx2;
    samplers.bilinearAlpha = drawBilinearAlphaRowAvx2;
    samplers.planner = planRowsAvx2;
    samplers.plannedNearestAlpha = drawPlannedNearestAlphaAvx2;
    samplers.plannedBilinearAlpha = drawPlannedBilinearAlphaAvx2;
    samplers.borderedBilinearAlpha = drawPlannedBorderedBilinearAlphaAvx2;
  }
#endif
  (void)path;
  return samplers;
}

SamplerPath fastestPath() {
  return samplerPathAvailable(SamplerPath::Avx2) ? SamplerPath::Avx2 : SamplerPath::Portable;
}

// Chosen on first use and returned by reference, so that the selecting functions can overwrite it.
// A pointer fetched before a switch still leads to the earlier path.
Samplers& activeSamplers() {
  static Samplers samplers = samplersFor(fastestPath());
  return samplers;
}

}  // namespace

bool samplerPathAvailable(SamplerPath path) {
#if defined(__x86_64__)
  if (path == SamplerPath::Avx2) return processorHasAvx2();
#endif
  return path == SamplerPath::Portable;
}

bool selectSamplerPath(SamplerPath path) {
  // A refused path leaves the current selection as it was.
  if (!samplerPathAvailable(path)) return false;
  activeSamplers() = samplersFor(path);
  return true;
}

void resetSamplerPath() { activeSamplers() = samplersFor(fastestPath()); }

RowSampler rowSamplerFor(int32_t filter) {
  // Any filter other than 0 counts as bilinear.
  return filter == 0 ? activeSamplers().nearest : activeSamplers().bilinear;
}

AlphaRowDrawer alphaRowDrawerFor(int32_t filter) {
  return filter == 0 ? activeSamplers().nearestAlpha : activeSamplers().bilinearAlpha;
}

RowPlanner rowPlanner() { return activeSamplers().planner; }

PlannedAlphaDrawer plannedAlphaDrawerFor(int32_t filter) {
  return filter == 0 ? activeSamplers().plannedNearestAlpha : activeSamplers().plannedBilinearAlpha;
}

PlannedAlphaDrawer borderedBilinearAlphaDrawer() { return activeSamplers().borderedBilinearAlpha; }

// For du of half a pixel the offsets run 0, 0.5 .. 3.5 and blockU is 4, the step to the next eight
// pixels.
LaneSteps laneSteps(int64_t du, int64_t dv) {
  LaneSteps steps;
  for (int k = 0; k < 8; ++k) {
    steps.u[k] = du * k;
    steps.v[k] = dv * k;
  }
  steps.blockU = du * 8;
  steps.blockV = dv * 8;
  return steps;
}

ColumnGather columnGather() { return activeSamplers().gather; }

}  // namespace brindle
