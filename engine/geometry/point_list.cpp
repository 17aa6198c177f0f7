// Point lists: growth one point at a time, bounds, and circle outlines.
#include "engine/geometry/point_list.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/geometry/numeric.h"

namespace brindle {

namespace {

constexpr int64_t kMaxPointCount = INT32_MAX;

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// An extent that no longer fits is held at the largest one.
int32_t saturatedExtent(int64_t extent) {
  return extent > INT32_MAX ? INT32_MAX : static_cast<int32_t>(extent);
}

// Widens one axis of the bounds (origin, extent) to take in `p`; the far
// edge stays where it was when the origin moves.
void widenAxis(int32_t& origin, int32_t& extent, int32_t p) {
  if (p < origin) {
    const int64_t far = static_cast<int64_t>(origin) + extent;
    origin = p;
    extent = saturatedExtent(far - p);
  } else if (p > static_cast<int64_t>(origin) + extent) {
    extent = saturatedExtent(static_cast<int64_t>(p) - origin);
  }
}

// Resizes the array to `newCount` points; false, with the list untouched,
// when that is impossible.
bool resizePoints(PointList& list, int64_t newCount) {
  if (newCount > kMaxPointCount) return false;
  void* grown = std::realloc(list.points, static_cast<size_t>(newCount) * sizeof(Point));
  if (!grown) return false;
  list.points = static_cast<Point*>(grown);
  return true;
}

// Stores `p` in the slot after the last point (which must exist) and widens the bounds.
void appendReserved(PointList& list, Point p) {
  list.points[list.count] = p;
  ++list.count;
  widenAxis(list.bounds.x, list.bounds.width, p.x);
  widenAxis(list.bounds.y, list.bounds.height, p.y);
}

// The quarter walk: from the centre row up to the top row, `step` rows at a
// time, always ending on the top row (the last gap may be shorter). Going
// upward puts the top point last, so the mirror passes continue the outline
// from it and the whole list runs round the circle as one path.
int64_t quarterRowCount(int64_t radius, int64_t step) { return (radius + step - 1) / step + 1; }

int64_t quarterRow(int64_t cy, int64_t radius, int64_t step, int64_t index, int64_t rowCount) {
  return index == rowCount - 1 ? cy - radius : cy - index * step;
}

// Left intersection of the row with the circle, to the nearest column (ties to even).
int32_t leftColumn(int64_t cx, int64_t radiusSquared, int64_t dy) {
  const double reach = std::sqrt(static_cast<double>(radiusSquared - dy * dy));
  return roundEvenToInt(static_cast<double>(cx) - reach);
}

// Whether every point mirrored about column `mirrorX` (then, together with
// those, about row `mirrorY`) still fits in 32 bits. Only the extremes matter.
bool mirrorsFit(const PointList& list, int64_t mirrorX, int64_t mirrorY) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (!fitsInt32(mirrorX - list.points[i].x)) return false;
    if (!fitsInt32(mirrorY - list.points[i].y)) return false;
  }
  return true;
}

}  // namespace

PointList::~PointList() { clearPoints(*this); }

Truth addPoint(PointList& list, const Point& point) {
  const Point copy = point;  // `point` may lie in the array that moves
  if (!resizePoints(list, static_cast<int64_t>(list.count) + 1)) return kFalse;
  appendReserved(list, copy);
  return kTrue;
}

Truth addXY(PointList& list, int32_t x, int32_t y) { return addPoint(list, Point{x, y}); }

void clearPoints(PointList& list) {
  std::free(list.points);
  list.points = nullptr;
  list.count = 0;
}

Truth addCircleOutline(PointList& list, int32_t cx, int32_t cy, int32_t radius, int32_t step) {
  const int64_t left = static_cast<int64_t>(cx) - radius;
  const int64_t top = static_cast<int64_t>(cy) - radius;
  const int64_t diameter = 2 * static_cast<int64_t>(radius);
  if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(left + diameter) ||
      !fitsInt32(top + diameter)) {
    return kFalse;
  }

  if (radius <= 1) {
    if (!resizePoints(list, static_cast<int64_t>(list.count) + 4)) return kFalse;
    const auto l = static_cast<int32_t>(left), t = static_cast<int32_t>(top);
    const auto r = static_cast<int32_t>(left + diameter), b = static_cast<int32_t>(top + diameter);
    appendReserved(list, Point{l, t});
    appendReserved(list, Point{r, t});
    appendReserved(list, Point{r, b});
    appendReserved(list, Point{l, b});
    return kTrue;
  }

  const int64_t radiusSquared = static_cast<int64_t>(radius) * radius;
  const int64_t rowStep = clampInt(step, 1, radius - 1);
  const int64_t rows = quarterRowCount(radius, rowStep);
  const int64_t mirrorX = 2 * left + diameter;  // 2 * cx
  const int64_t mirrorY = 2 * top + diameter;   // 2 * cy

  // Everything is checked and stored up front, so a failure changes nothing;
  // the array still ends at exactly `count` points.
  const int64_t finalCount = 4 * (static_cast<int64_t>(list.count) + rows);
  if (finalCount > kMaxPointCount || !mirrorsFit(list, mirrorX, mirrorY)) return kFalse;
  if (!resizePoints(list, finalCount)) return kFalse;

  for (int64_t i = 0; i < rows; ++i) {
    const int64_t row = quarterRow(cy, radius, rowStep, i, rows);
    appendReserved(list, Point{leftColumn(cx, radiusSquared, row - cy), static_cast<int32_t>(row)});
  }
  // Each pass reflects every point the list holds when it starts, last first.
  for (int32_t i = list.count - 1; i >= 0; --i) {
    const Point p = list.points[i];
    appendReserved(list, Point{static_cast<int32_t>(mirrorX - p.x), p.y});
  }
  for (int32_t i = list.count - 1; i >= 0; --i) {
    const Point p = list.points[i];
    appendReserved(list, Point{p.x, static_cast<int32_t>(mirrorY - p.y)});
  }
  return kTrue;
}

}  // namespace brindle
