// PointList: a growable list of integer points with a bounding rectangle that
// grows as points are added, and the circle outline that fills one.
#pragma once

#include <cstdint>

#include "engine/geometry/rect.h"
#include "platform/truth.h"

namespace brindle {

struct PointList {
  Point* points = nullptr;  // owned, exactly `count` points; null when empty
  int32_t count = 0;
  // Smallest rectangle holding the origin and every point added since the
  // list was made; clearPoints does not reset it.
  Rect bounds;

  PointList() = default;
  ~PointList();
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;
};

// Appends a copy of `point` (the array grows by one) and widens `bounds`.
// False, with the list unchanged, when the array cannot grow.
Truth addPoint(PointList& list, const Point& point);
// addPoint with (x, y).
Truth addXY(PointList& list, int32_t x, int32_t y);
// Frees the points; `bounds` stays. The list can be filled again.
void clearPoints(PointList& list);

// Appends the outline of the circle of `radius` around (cx, cy). First the
// upper-left quarter: one point per row, on the circle's left side (nearest
// column, ties to even), from the centre row up to the top row `step` rows at
// a time (step clamped to 1 .. radius - 1), the top row always included so
// the last gap may be shorter. Then the whole list, old points included, is
// mirrored about column cx, and all of that about row cy (in a list that was
// empty, the points then run round the circle as one path). A radius of 1
// or less gives the four corners of the square instead. All or nothing:
// false, with the list unchanged, when the points cannot be stored or a
// coordinate (mirrored old points included) would leave the 32-bit range.
Truth addCircleOutline(PointList& list, int32_t cx, int32_t cy, int32_t radius, int32_t step);

}  // namespace brindle
