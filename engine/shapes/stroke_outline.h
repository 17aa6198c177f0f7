// The outline of a stroked polyline, clockwise, whose inside by the non-zero
// rule is the stroke: the union of a rectangle per segment and a piece per
// join and per cap, drawn as their outline and as discs and caps beside it.
#pragma once

#include <cstdint>

#include "engine/shapes/shape_path.h"
#include "engine/shapes/shapes.h"

namespace brindle {

// Adds the stroke of the polyline (closed: its last point joined to its
// first, no caps) `width` wide. Repeated points count once; a polyline that
// is one point draws its caps (round: a disc; square: a square), if any.
void addPolylineStroke(ShapePath& path, const ShapePoint* points, int32_t count, double width,
                       int32_t join, bool closed, int32_t cap, double miterLimit);

}  // namespace brindle
