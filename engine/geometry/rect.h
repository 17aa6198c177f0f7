// Rectangles and points, and the point-in-rectangle tests. A rectangle is
// closed on all four sides: the edges at x + width and y + height belong to
// it, so a rectangle of width w covers w + 1 integer columns.
#pragma once

#include <cstdint>

#include "platform/truth.h"

namespace brindle {

struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct RectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

struct PointF {
  float x = 0;
  float y = 0;
};

// True when x <= px <= x + width and y <= py <= y + height. Integer edges are
// summed without overflow; float edges are summed in double, unrounded.
Truth contains(const Rect& rect, int32_t px, int32_t py);
Truth contains(const Rect& rect, float px, float py);
Truth contains(const Rect& rect, const Point& point);
Truth contains(const Rect& rect, const PointF& point);
Truth contains(const RectF& rect, int32_t px, int32_t py);
Truth contains(const RectF& rect, float px, float py);
Truth contains(const RectF& rect, const Point& point);
Truth contains(const RectF& rect, const PointF& point);

}  // namespace brindle
