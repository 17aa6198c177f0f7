// Transformed drawings planned many rows at a time: each row's run of target
// columns and the walk's position at its start, found for four rows at once,
// the very numbers the drawing finds one row at a time; then, in the alpha
// mode, each run sampled and drawn in one pass.
#pragma once

#include <cstdint>

#include "engine/image/transform_sampling.h"

namespace brindle {

// One axis of the part along the target rows. Its coordinate at target
// pixel (x, y) is start + perRow * y + perColumn * x. On row y the first
// column inside the part is firstSign * floor(firstAt + firstPerRow * y) +
// firstOffset and the last lastSign * floor(lastAt + lastPerRow * y) +
// lastOffset: the edge crossings, signed so that a ceiling is a floor.
struct AxisEdges {
  double start = 0, perRow = 0, perColumn = 0;
  double firstAt = 0, firstPerRow = 0, firstSign = 1, firstOffset = 0;
  double lastAt = 0, lastPerRow = 0, lastSign = 1, lastOffset = 0;
};

// The most rows planned at once.
constexpr int32_t kPlannedRows = 64;

// Rows top .. top + rows - 1 of a drawing: the run first[k] ..
// first[k] + count[k] - 1 (none when count[k] < 1) and the walk at its first
// column.
struct PlannedRows {
  int32_t first[kPlannedRows];
  int32_t count[kPlannedRows];
  int64_t u[kPlannedRows];
  int64_t v[kPlannedRows];
};

// Plans `rows` (at most kPlannedRows) rows from `top` within the columns
// left .. right - 1. The caller keeps every coordinate of the box within
// 2^18 and the crossings finite, so that no step needs a limit.
using RowPlanner = void (*)(const AxisEdges& u, const AxisEdges& v, int32_t left, int32_t right,
                            int32_t top, int32_t rows, PlannedRows& plan);

// The positions of eight neighbouring target pixels from the first one's,
// k * du and k * dv for k = 0 .. 7, and of the eighth past it.
struct LaneSteps {
  int64_t u[8], v[8];
  int64_t blockU = 0, blockV = 0;
};
LaneSteps laneSteps(int64_t du, int64_t dv);

// Samples the run of `count` pixels whose first walks from (u, v) and draws
// it onto `target` in the alpha mode.
using PlannedAlphaDrawer = void (*)(const SourcePart& part, const LaneSteps& steps, int32_t count,
                                    int64_t u, int64_t v, uint32_t* target);

// The width of the clear border around a part copied for the bordered
// bilinear drawer, which reads past the part's edges without a test.
constexpr int32_t kClearBorder = 2;

// The planner and drawers on the path in use; null where it has none. The
// bordered drawer takes a part inside a clear border of kClearBorder pixels.
RowPlanner rowPlanner();
PlannedAlphaDrawer plannedAlphaDrawerFor(int32_t filter);
PlannedAlphaDrawer borderedBilinearAlphaDrawer();

}  // namespace brindle
