// The public shape calls: each checks its numbers, builds the path and hands
// it to finishShape.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/shapes/round_spans.h"
#include "engine/shapes/shape_draw.h"
#include "engine/shapes/polygon_kind.h"
#include "engine/shapes/shape_path.h"
#include "engine/shapes/shapes.h"
#include "engine/shapes/stroke_outline.h"

namespace brindle {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Infinity and NaN both fail. The callers run this before their range tests because NaN compares
// false with everything, so a test such as width <= 0 alone would let it through.
bool allFinite(std::initializer_list<double> values) {
  for (const double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Both directions start at the corner (x, y). A stroke adds its outer edge clockwise and its hole
// the other way, so the two windings cancel to zero inside the hole.
void addRectangleContour(ShapePath& path, double x, double y, double width, double height,
                         bool clockwise) {
  const double xy[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
  for (int32_t k = 0; k < 4; ++k) {
    // The reversed order is 0, 3, 2, 1. The modulo turns 4 into 0 for k = 0, which would otherwise
    // read past the eight numbers.
    const int32_t i = clockwise ? k : (4 - k) % 4;
    if (k == 0)
      moveTo(path, xy[2 * i], xy[2 * i + 1]);
    else
      lineTo(path, xy[2 * i], xy[2 * i + 1]);
  }
  closeContour(path);
}

// Corners clockwise from the top right: centre offsets and start angles.
void addRoundedContour(ShapePath& path, double x, double y, double width, double height,
                       double radius, bool clockwise) {
  if (radius <= 0) {
    addRectangleContour(path, x, y, width, height, clockwise);
    return;
  }
  const double cx[4] = {x + width - radius, x + width - radius, x + radius, x + radius};
  const double cy[4] = {y + radius, y + height - radius, y + height - radius, y + radius};
  // No lineTo is issued between corners and no moveTo before the first, so the straight sides
  // depend on arcTo joining each arc to the one before.
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t i = clockwise ? k : 3 - k;
    // With y pointing down, growing angles run clockwise. Corner 0, the top right, goes from -pi/2
    // (its top) to 0 (its right side). Reversed, the corners are visited 3 to 0 and each arc's
    // ends are swapped.
    const double t0 = -kPi / 2 + i * kPi / 2, t1 = t0 + kPi / 2;
    if (clockwise)
      arcTo(path, cx[i], cy[i], radius, radius, 0, t0, t1);
    else
      arcTo(path, cx[i], cy[i], radius, radius, 0, t1, t0);
  }
  closeContour(path);
}

void addEllipseContour(ShapePath& path, double cx, double cy, double rx, double ry, double offset,
                       bool clockwise) {
  if (clockwise)
    arcTo(path, cx, cy, rx, ry, offset, 0, 2 * kPi);
  else
    arcTo(path, cx, cy, rx, ry, offset, 2 * kPi, 0);
  closeContour(path);
}

}  // namespace

void fillRectangle(Image& target, double x, double y, double width, double height, uint32_t colour,
                   int32_t mode) {
  // skipShape clears the recorded bounds, so shapeBounds does not go on reporting the previous
  // shape.
  if (!allFinite({x, y, width, height}) || width <= 0 || height <= 0) return skipShape();
  // On success the span drawing has already recorded the bounds. On refusal it has touched
  // nothing, so the path below can start afresh.
  if (drawRectangleSpans(target, x, y, width, height, colour, mode)) return;
  ShapePath& path = beginShape(target);
  addRectangleContour(path, x, y, width, height, true);
  finishShape(target, path, colour, mode);
}

void strokeRectangle(Image& target, double x, double y, double width, double height,
                     double lineWidth, uint32_t colour, int32_t mode) {
  // A zero width or height is allowed here, unlike in a fill: a 10 x 0 frame with lineWidth 2
  // still covers 12 x 2.
  if (!allFinite({x, y, width, height, lineWidth}) || width < 0 || height < 0 || lineWidth <= 0)
    return skipShape();
  const double half = lineWidth / 2;
  if (drawFrameSpans(target, x, y, width, height, lineWidth, colour, mode)) return;
  ShapePath& path = beginShape(target);
  addRectangleContour(path, x - half, y - half, width + lineWidth, height + lineWidth, true);
  // The hole exists only if both its sides stay positive. A 10 x 6 frame with lineWidth 2 is 12 x
  // 8 outside and 8 x 4 inside; with lineWidth 6 it is solid.
  if (width > lineWidth && height > lineWidth)
    addRectangleContour(path, x + half, y + half, width - lineWidth, height - lineWidth, false);
  finishShape(target, path, colour, mode);
}

void fillRoundedRectangle(Image& target, double x, double y, double width, double height,
                          double radius, uint32_t colour, int32_t mode) {
  if (!allFinite({x, y, width, height, radius}) || width <= 0 || height <= 0) return skipShape();
  // The sides are known to be positive by now, so the clamp's limits are in order. A 40 x 20 box
  // asked for radius 50 gets 10, which makes its short ends half circles.
  radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
  if (drawRoundedSpans(target, roundedRectangleOutline(x, y, width, height, radius), nullptr,
                       colour, mode))
    return;
  ShapePath& path = beginShape(target);
  addRoundedContour(path, x, y, width, height, radius, true);
  finishShape(target, path, colour, mode);
}

void strokeRoundedRectangle(Image& target, double x, double y, double width, double height,
                            double radius, double lineWidth, uint32_t colour, int32_t mode) {
  if (!allFinite({x, y, width, height, radius, lineWidth}) || width < 0 || height < 0 ||
      lineWidth <= 0)
    return skipShape();
  radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
  const double half = lineWidth / 2;
  // Growing the box by half and the radius by the same amount keeps the corner centres in place,
  // so the line is equally thick round the bends. Radius 8 with lineWidth 4 gives 10 outside and 6
  // inside. Even radius 0 gets outer corners rounded by half.
  const RoundedOutline outer = roundedRectangleOutline(x - half, y - half, width + lineWidth,
                                                       height + lineWidth, radius + half);
  // This may have negative sides when the line fills the whole box, so it is passed on only when
  // hollow is true.
  const RoundedOutline inner = roundedRectangleOutline(
      x + half, y + half, width - lineWidth, height - lineWidth, std::max(0.0, radius - half));
  const bool hollow = width > lineWidth && height > lineWidth;
  if (drawRoundedSpans(target, outer, hollow ? &inner : nullptr, colour, mode)) return;
  ShapePath& path = beginShape(target);
  addRoundedContour(path, x - half, y - half, width + lineWidth, height + lineWidth, radius + half,
                    true);
  if (width > lineWidth && height > lineWidth)
    addRoundedContour(path, x + half, y + half, width - lineWidth, height - lineWidth,
                      std::max(0.0, radius - half), false);
  finishShape(target, path, colour, mode);
}

void fillCircle(Image& target, double centreX, double centreY, double radius, uint32_t colour,
                int32_t mode) {
  // Bad numbers are not skipped here: they fall through to fillEllipse, which repeats the test and
  // clears the bounds.
  if (allFinite({centreX, centreY, radius}) && radius > 0 &&
      drawRoundedSpans(target, circleOutline(centreX, centreY, radius), nullptr, colour, mode))
    return;
  fillEllipse(target, centreX, centreY, radius, radius, colour, mode);
}

void strokeCircle(Image& target, double centreX, double centreY, double radius, double lineWidth,
                  uint32_t colour, int32_t mode) {
  if (allFinite({centreX, centreY, radius, lineWidth}) && radius > 0 && lineWidth > 0) {
    const double half = lineWidth / 2;
    // The radius here can be zero or negative; the outline is handed over only when half < radius.
    const RoundedOutline inner = circleOutline(centreX, centreY, radius - half);
    if (drawRoundedSpans(target, circleOutline(centreX, centreY, radius + half),
                         half < radius ? &inner : nullptr, colour, mode))
      return;
  }
  strokeEllipse(target, centreX, centreY, radius, radius, lineWidth, colour, mode);
}

void fillEllipse(Image& target, double centreX, double centreY, double radiusX, double radiusY,
                 uint32_t colour, int32_t mode) {
  if (!allFinite({centreX, centreY, radiusX, radiusY}) || radiusX <= 0 || radiusY <= 0)
    return skipShape();
  ShapePath& path = beginShape(target);
  addEllipseContour(path, centreX, centreY, radiusX, radiusY, 0, true);
  finishShape(target, path, colour, mode);
}

void strokeEllipse(Image& target, double centreX, double centreY, double radiusX, double radiusY,
                   double lineWidth, uint32_t colour, int32_t mode) {
  if (!allFinite({centreX, centreY, radiusX, radiusY, lineWidth}) || radiusX <= 0 || radiusY <= 0 ||
      lineWidth <= 0)
    return skipShape();
  const double half = lineWidth / 2;
  const double shorter = std::min(radiusX, radiusY), longer = std::max(radiusX, radiusY);
  ShapePath& path = beginShape(target);
  // The radii stay those of the ellipse and the distance goes in as an offset, because a curve at
  // a constant distance from an ellipse is not itself an ellipse in general.
  addEllipseContour(path, centreX, centreY, radiusX, radiusY, half, true);
  // Once half reaches the shorter radius the stroke covers the middle and there is no hole. For
  // radii 10 and 5 the tightest curvature radius is 5 * 5 / 10 = 2.5, so lineWidth 6 (half 3) has
  // a looping inner curve, and lineWidth 10 has none.
  if (half < shorter) {
    addEllipseContour(path, centreX, centreY, radiusX, radiusY, -half, false);
    // Past the tightest curvature radius the inner curve loops over itself:
    // the loops wind the other way, and the non-zero rule keeps them inside.
    if (half > shorter * shorter / longer) path.inside = PathInside::kNonZero;
  }
  finishShape(target, path, colour, mode);
}

void drawLine(Image& target, double x0, double y0, double x1, double y1, double width, int32_t cap,
              uint32_t colour, int32_t mode) {
  if (!allFinite({x0, y0, x1, y1, width}) || width <= 0) return skipShape();
  const double half = width / 2;
  ShapePath& path = beginShape(target);
  const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
  // Finite ends can still lie so far apart that the length overflows to infinity; such a line is
  // skipped. Zero length goes on as a single point, since it has no direction to divide out.
  if (!(length > 0) || !std::isfinite(length)) {
    if (length > 0) return skipShape();
    const ShapePoint point{x0, y0};
    // One point has no joins, so the miter arguments are fillers and the setMiterLimit setting is
    // not consulted.
    addPolylineStroke(path, &point, 1, width, kJoinMiter, false, cap, kDefaultMiterLimit);
    path.inside = PathInside::kSimple;
    return finishShape(target, path, colour, mode);
  }
  const double ux = dx / length, uy = dy / length;
  // The direction turned a quarter turn and scaled to half the width. From (0, 0) to (10, 0) with
  // width 4 it is (0, 2).
  const double sx = -uy * half, sy = ux * half;  // to one side
  if (cap == kCapRound) {
    // A stadium: the two sides and a half circle round each end.
    const double angle = std::atan2(uy, ux);
    moveTo(path, x0 + sx, y0 + sy);
    // The sweep passes through the line's own angle, so it bulges beyond the end: in that example
    // from (10, 2) through (12, 0) to (10, -2). The next arc passes behind the start, through (-2,
    // 0).
    arcTo(path, x1, y1, half, half, 0, angle + kPi / 2, angle - kPi / 2);
    arcTo(path, x0, y0, half, half, 0, angle - kPi / 2, angle - 3 * kPi / 2);
    closeContour(path);
  } else {
    // A square cap pushes both ends out by half the width, here to x = -2 and x = 12. Any other
    // cap value that reaches this branch ends flush.
    const double ax = cap == kCapSquare ? ux * half : 0, ay = cap == kCapSquare ? uy * half : 0;
    moveTo(path, x0 + sx - ax, y0 + sy - ay);
    lineTo(path, x1 + sx + ax, y1 + sy + ay);
    lineTo(path, x1 - sx + ax, y1 - sy + ay);
    lineTo(path, x0 - sx - ax, y0 - sy - ay);
    closeContour(path);
  }
  finishShape(target, path, colour, mode);
}

void fillPolygon(Image& target, const ShapePoint* points, int32_t count, int32_t rule,
                 uint32_t colour, int32_t mode) {
  // The coordinates are not tested here; finishShape draws nothing when path.finite is false.
  if (!points || count < 3 || (rule != kFillNonZero && rule != kFillEvenOdd)) return skipShape();
  ShapePath& path = beginShape(target);
  path.inside = rule == kFillEvenOdd ? PathInside::kEvenOdd : PathInside::kNonZero;
  // Inside a convex outline the winding is 1 or -1, which both rules count as inside, so the
  // simple case can replace either.
  if (polygonIsConvex(points, count)) path.inside = PathInside::kSimple;
  // Room for count - 1 sides and the closing one.
  path.segments.reserve(static_cast<size_t>(count));
  moveTo(path, points[0].x, points[0].y);
  for (int32_t i = 1; i < count; ++i) lineTo(path, points[i].x, points[i].y);
  closeContour(path);
  finishShape(target, path, colour, mode);
}

void strokePolyline(Image& target, const ShapePoint* points, int32_t count, double width,
                    int32_t join, Truth closed, uint32_t colour, int32_t mode, int32_t cap) {
  // A single point is accepted, and every point is checked before the path is begun.
  if (!points || count < 1 || !std::isfinite(width) || width <= 0) return skipShape();
  for (int32_t i = 0; i < count; ++i)
    if (!allFinite({points[i].x, points[i].y})) return skipShape();
  ShapePath& path = beginShape(target);
  // Any closed value other than kFalse closes the line. The miter limit is the calling thread's
  // own setting.
  addPolylineStroke(path, points, count, width, join, closed != kFalse, cap, shapeMiterLimit());
  finishShape(target, path, colour, mode);
}

}  // namespace brindle
