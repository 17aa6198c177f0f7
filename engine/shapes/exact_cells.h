// The cells of a row where a path that may overlap itself is not covered
// by the sum of its edges' windings, worked out exactly.
//
// Summing is exact in a cell whose windings are two neighbouring numbers
// (or, for the non-zero rule, all of one sign). Elsewhere (where edges
// cross, meet or run side by side with the winding changing by more than
// one) the cell's area inside by the rule is found band by band.
#pragma once

#include <cstddef>

#include "engine/shapes/coverage_raster.h"

namespace brindle {

// Rows crossed by more pieces than this are not worked out exactly (which
// costs the square of the count): their edges are summed by direction and
// the rule is applied to the sum, exact wherever no two edges meet in a
// pixel.
constexpr size_t kMaxExactPieces = 512;

// For the row [y, y + 1) whose pieces are in raster.pieces (and summed into
// its cells): puts the exact area of each cell where the sum may not be the
// rule's area into raster.exact (and its range into raster.touched). At most
// kMaxExactPieces pieces; a cell under more than 128, or met once the
// shape's budget is spent, keeps the sum.
void findExactCells(ShapeRaster& raster, double y);

}  // namespace brindle
