// Sampling one target row of a transformed image: the rows of source pixels
// that the drawing mode is then applied with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// The drawn part of an image: pixel (i, j) is the word at
// pixels + j * pitch + 4 * i, for 0 <= i < width and 0 <= j < height.
struct SourcePart {
  const uint8_t* pixels = nullptr;
  ptrdiff_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;

  const uint32_t* row(int32_t j) const {
    return reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(j) * pitch);
  }
};

// Part coordinates of the first target pixel's centre and their step from
// one target pixel to the next, with 32 fraction bits.
struct SampleWalk {
  int64_t u = 0, v = 0;
  int64_t du = 0, dv = 0;
};

constexpr double kWalkOne = 4294967296.0;  // 1 in a SampleWalk

// The samplers may write this many pixels past `count` in `out`, which must
// have room for them.
constexpr int32_t kSampleSlack = 8;

// The two kinds of row sampler: `count` samples from the walk into `out`.
// Nearest: pixel (floor u, floor v), each index limited to the part (the
// caller keeps the walk inside but for rounding at its ends). Bilinear: the
// four pixels around (u - 0.5, v - 0.5) mixed premultiplied by alpha, pixels
// outside the part clear.
using RowSampler = void (*)(const SourcePart& part, const SampleWalk& walk, int32_t count,
                            uint32_t* out);

// The sampler of `filter` (0 nearest, 1 bilinear) on the path in use.
RowSampler rowSamplerFor(int32_t filter);

// Samples a row as a RowSampler does and draws the samples straight onto
// `target` in the alpha mode, as the alpha mode's row operation would draw
// them; the pixels past `count` are left alone.
using AlphaRowDrawer = void (*)(const SourcePart& part, const SampleWalk& walk, int32_t count,
                                uint32_t* target);

// The alpha drawer of `filter` on the path in use; null where that path has
// none (sample, then blend).
AlphaRowDrawer alphaRowDrawerFor(int32_t filter);

// out[k] = row[columns[k]] for `count` columns of a row `rowWidth` pixels
// wide: the columns of a whole-number scale, running by at most one from one
// target to the next, each read by as many targets as the next but at the
// ends.
using ColumnGather = void (*)(const uint32_t* row, int32_t rowWidth, const int32_t* columns,
                              int32_t count, uint32_t* out);
// The column gather on the path in use.
ColumnGather columnGather();

// The bilinear mix of four pixels (top left, top right, bottom left, bottom
// right) with weights fx, fy in 1/65536: the exact arithmetic every path of
// sampleBilinearRow uses, so that they agree bit for bit.
uint32_t mixBilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx,
                     uint32_t fy);

}  // namespace brindle
