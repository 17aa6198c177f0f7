// The point-in-rectangle tests. Every form evaluates all four comparisons
// (no early exit) and includes the far edges.
#include "engine/geometry/rect.h"

namespace brindle {

namespace {

// Closed-interval test on exact values; & keeps all four comparisons.
template <class T>
Truth inside(T px, T py, T left, T top, T right, T bottom) {
  return toTruth((px >= left) & (px <= right) & (py >= top) & (py <= bottom));
}

// Edges of an integer rectangle summed in 64 bits: exact, and nothing wraps.
int64_t farEdge(int32_t origin, int32_t extent) {
  return static_cast<int64_t>(origin) + static_cast<int64_t>(extent);
}

// Edges of a float rectangle summed in double, not rounded back to float.
double farEdge(float origin, float extent) {
  return static_cast<double>(origin) + static_cast<double>(extent);
}

}  // namespace

Truth contains(const Rect& rect, int32_t px, int32_t py) {
  return inside<int64_t>(px, py, rect.x, rect.y, farEdge(rect.x, rect.width),
                         farEdge(rect.y, rect.height));
}

// Mixed forms compare in double, which holds every int32 and float exactly.
Truth contains(const Rect& rect, float px, float py) {
  return inside<double>(px, py, rect.x, rect.y, static_cast<double>(farEdge(rect.x, rect.width)),
                        static_cast<double>(farEdge(rect.y, rect.height)));
}

Truth contains(const Rect& rect, const Point& point) { return contains(rect, point.x, point.y); }

Truth contains(const Rect& rect, const PointF& point) { return contains(rect, point.x, point.y); }

Truth contains(const RectF& rect, int32_t px, int32_t py) {
  return inside<double>(px, py, rect.x, rect.y, farEdge(rect.x, rect.width),
                        farEdge(rect.y, rect.height));
}

Truth contains(const RectF& rect, float px, float py) {
  return inside<double>(px, py, rect.x, rect.y, farEdge(rect.x, rect.width),
                        farEdge(rect.y, rect.height));
}

Truth contains(const RectF& rect, const Point& point) { return contains(rect, point.x, point.y); }

Truth contains(const RectF& rect, const PointF& point) { return contains(rect, point.x, point.y); }

}  // namespace brindle
