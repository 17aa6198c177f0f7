// Turning a path into 8-bit coverage, one row of pixels at a time, over a
// box of the target.
//
// Anti-aliased, a pixel's coverage is the area of the shape inside it: each
// edge adds, column by column, the area of the row to its right (exactly,
// for a straight edge) with the sign of its direction, and the fill rule is
// applied to the sum; for paths that may overlap themselves, the pixels where
// the sum may not be the rule's area are found and worked out exactly.
// Aliased, a pixel is inside when its centre is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/shapes/shape_path.h"

namespace brindle {

struct RasterEdge {
  double x0, y0, x1, y1;  // y0 < y1
  double dir;             // +1 downwards, -1 upwards
  double slope;           // x per y
};

// A run of a row: pixels start..end-1 all of coverage `value`, or, with a
// value below 0, each of the coverage in its byte of the row.
struct CoverageSpan {
  int32_t start, end, value;
};

// A piece of an edge within one row.
struct RowPiece {
  double ya, yb, xa, xb, dir, slope;
};

// A piece cut to one column: its heights, x at the top, x per y, step.
struct CellCut {
  double ya, yb, xa, slope;
  int32_t step;
  double at(double y) const { return xa + (y - ya) * slope; }
};

// Heights where a piece lies left of the column, with its step.
struct CellLeft {
  double ya, yb;
  int32_t step;
};

// What the exact cells of one shape may cost, in pieces cubed: far more than
// any shape a person draws needs (a dense 10-point stroke takes a few
// thousand), a fraction of a second for hostile ones.
constexpr int64_t kExactBudget = int64_t{1} << 26;

struct ShapeRaster {
  int64_t left = 0, top = 0;
  int32_t width = 0, height = 0;
  PathInside inside = PathInside::kSimple;
  bool antialias = true;
  std::vector<RasterEdge> edges;  // by y0
  size_t nextEdge = 0;
  std::vector<uint32_t> active;
  // Whether the last row drawn was crossed whole by vertical edges only.
  bool lastRepeats = false;
  int32_t lastRow = -2;
  std::vector<float> area, cover;  // width + 2 cells each
  std::vector<float> exact;        // a cell's exact area, or below 0: none
  int64_t exactBudget = 0;         // the work exact cells may still take
  std::vector<RowPiece> pieces;
  // The search for cells where summing is not exact, and their areas.
  std::vector<uint64_t> pieceCells;  // first column + 1 and index, packed
  std::vector<uint32_t> activeCells, passedPartial;
  std::vector<int32_t> pieceLast;  // by piece: the last column it reaches
  std::vector<double> eventAt;     // heights where passed pieces start or end
  std::vector<int32_t> eventChange;
  std::vector<std::pair<double, int32_t>> passedSteps;
  std::vector<CellCut> cellCuts;
  std::vector<CellLeft> cellLefts;
  std::vector<double> cellEnds, cellOrderX;
  std::vector<int32_t> cellOrderStep;
  std::vector<std::pair<int32_t, int32_t>> crossings;  // pixel, winding step
  std::vector<int32_t> windingSteps;
  std::vector<uint64_t> touched;  // cells an edge reached this row: first, last packed
};

// Prepares `raster` for the box (left, top, width, height) of whole pixels:
// the path's segments clipped to it (what lies left of it kept as a vertical
// edge just outside, so the winding stays right), sorted for the row walk.
// The raster's vectors keep their memory from earlier shapes.
void prepareRaster(ShapeRaster& raster, const ShapePath& path, int64_t left, int64_t top,
                   int32_t width, int32_t height, bool antialias);

// The coverage of row `row` (0 = the box's top) as spans in x order, none
// of coverage 0; the bytes of per-pixel spans go to their places in
// `coverage` (width bytes). Rows must come in increasing order after
// prepareRaster, with the same `coverage` and `spans` each time: a row that
// is the one above again leaves both as they are.
void rasterRow(ShapeRaster& raster, int32_t row, uint8_t* coverage,
               std::vector<CoverageSpan>& spans);

}  // namespace brindle
