// Small pieces of the row walk that the exact working-out of cells shares
// with it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/shapes/coverage_raster.h"

namespace brindle {

// Floor of a value well inside the 32-bit range (the clipped coordinates
// are), without the library call a build without SSE4.1 makes of std::floor.
inline int32_t floorToInt(double v) {
  const auto i = static_cast<int32_t>(v);
  return i - (v < i ? 1 : 0);
}

// Cells first..last (from 0) as one number, which sorts by the first, stored
// whole: a pair stored in halves and loaded whole by the sort stalls.
inline void touch(ShapeRaster& raster, int32_t first, int32_t last) {
  raster.touched.push_back((static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(last));
}
inline int32_t touchedFirst(uint64_t cells) { return static_cast<int32_t>(cells >> 32); }
inline int32_t touchedLast(uint64_t cells) {
  return static_cast<int32_t>(static_cast<uint32_t>(cells));
}

// Whether a winding is inside by the rule.
inline bool insideByRule(PathInside rule, int32_t winding) {
  return rule == PathInside::kEvenOdd ? (winding & 1) != 0 : winding != 0;
}

// x of a row piece at y within it.
inline double pieceX(const RowPiece& p, double y) {
  if (y <= p.ya) return p.xa;
  if (y >= p.yb) return p.xb;
  const double x = p.xa + (y - p.ya) * p.slope;
  return p.xa < p.xb ? std::clamp(x, p.xa, p.xb) : std::clamp(x, p.xb, p.xa);
}

}  // namespace brindle
