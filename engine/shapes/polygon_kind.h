// What kind of polygon a caller handed in, so that a simple one can skip the
// fill rule's work.
#pragma once

#include <cstdint>

#include "engine/shapes/shapes.h"

namespace brindle {

// Whether the closed polygon is convex and goes round once (repeated points
// and straight-on points allowed, a reversal not): its winding is then 0 or
// +-1 everywhere, so either fill rule gives what summing its edges gives.
bool polygonIsConvex(const ShapePoint* points, int32_t count);

}  // namespace brindle
