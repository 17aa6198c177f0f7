// Building paths: contours, bounds, and curves flattened by the visible box.
//
// Circles of a sensible size are cut into equal steps, turned by a rotation
// rather than a sine and cosine per point. The polygon's corners lie a half
// sagitta outside the circle and its chords' middles as far inside, so the
// area error of each pixel has no bias. Ellipses, offset curves and circles
// too large for equal steps are split in halves until each piece is flat
// enough or lies wholly outside the cull box, where a chord changes no pixel
// that is drawn: so a circle a billion pixels wide costs a few dozen pieces.
#include "engine/shapes/shape_path.h"

#include <algorithm>
#include <cmath>

namespace brindle {

namespace {

// Largest distance of a flattened curve from the true one, in pixels. With
// the chord within a pixel at most about 1.4 long, a pixel's area is off by
// well under 1/255 from it.
constexpr double kFlatness = 0.003;
constexpr double kPi = 3.14159265358979323846;
// Beyond this radius equal steps would be too many to walk; halving culls.
constexpr double kEqualStepMaxRadius = 1e5;
constexpr double kMaxPieceSpan = kPi / 4;
constexpr int32_t kMaxSplitDepth = 64;
// Pieces one curve may be split into: far more than any curve that can be
// seen needs (a circle of radius 10^5 takes a few thousand), and a bound on
// the work for curves no splitting makes flat (an ellipse 10^230 wide and
// 10^-12 high, pushed out by 10^290).
constexpr int32_t kMaxCurvePieces = 1 << 16;

bool isFinite(double v) { return std::isfinite(v); }

struct Curve {
  double cx, cy, rx, ry, offset;
  mutable int32_t pieces = 0;  // split so far

  void point(double t, double& x, double& y) const {
    const double c = std::cos(t), s = std::sin(t);
    x = cx + rx * c;
    y = cy + ry * s;
    if (offset != 0) {
      // The outward normal of the ellipse at t is along (ry cos t, rx sin t).
      const double nx = ry * c, ny = rx * s, length = std::hypot(nx, ny);
      if (length > 0) {
        x += offset * nx / length;
        y += offset * ny / length;
      }
    }
  }

  // Whether the piece from t0 to t1 (at most a quarter turn) lies wholly
  // outside the box: the ellipse's arc lies in the triangle of its end points
  // and the meeting point of their tangents, and the offset moves it at most
  // |offset| from there.
  bool outside(double t0, double t1, const ShapePath& path) const {
    const double half = (t1 - t0) / 2, middle = t0 + half, stretch = 1 / std::cos(half);
    const double xs[3] = {cx + rx * std::cos(t0), cx + rx * std::cos(t1),
                          cx + rx * std::cos(middle) * stretch};
    const double ys[3] = {cy + ry * std::sin(t0), cy + ry * std::sin(t1),
                          cy + ry * std::sin(middle) * stretch};
    const double margin = std::fabs(offset) + kFlatness;
    const double left = std::min({xs[0], xs[1], xs[2]}) - margin;
    const double right = std::max({xs[0], xs[1], xs[2]}) + margin;
    const double top = std::min({ys[0], ys[1], ys[2]}) - margin;
    const double bottom = std::max({ys[0], ys[1], ys[2]}) + margin;
    return right < path.cullLeft || left > path.cullRight || bottom < path.cullTop ||
           top > path.cullBottom;
  }
};

void splitPiece(ShapePath& path, const Curve& curve, double t0, double x0, double y0, double t1,
                double x1, double y1, int32_t depth) {
  const double middle = (t0 + t1) / 2;
  if (depth >= kMaxSplitDepth || ++curve.pieces > kMaxCurvePieces || curve.outside(t0, t1, path)) {
    lineTo(path, x1, y1);
    return;
  }
  double mx, my;
  curve.point(middle, mx, my);
  if (std::fabs(t1 - t0) <= kMaxPieceSpan) {
    // Distance of the middle point from the chord.
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    const double away = length > 0 ? std::fabs((mx - x0) * dy - (my - y0) * dx) / length
                                   : std::hypot(mx - x0, my - y0);
    if (away <= kFlatness) {
      lineTo(path, x1, y1);
      return;
    }
  }
  splitPiece(path, curve, t0, x0, y0, middle, mx, my, depth + 1);
  splitPiece(path, curve, middle, mx, my, t1, x1, y1, depth + 1);
}

// A circle arc in equal steps; the polygon straddles the circle.
void equalStepArc(ShapePath& path, double cx, double cy, double radius, double t0, double t1) {
  const double span = std::fabs(t1 - t0);
  // A step of angle a has sagitta r (1 - cos(a / 2)); corners half a
  // sagitta out and chord middles as far in keep both within the flatness.
  const double half = std::acos(std::max(0.0, 1 - 2 * kFlatness / radius));
  const auto steps = static_cast<int32_t>(
      std::clamp(std::ceil(span / std::min(2 * half, kMaxPieceSpan)), 1.0, 1e6));
  const double step = (t1 - t0) / steps;
  const double sagitta = radius * (1 - std::cos(step / 2));
  const double r = radius + sagitta / 2;
  const double turnCos = std::cos(step), turnSin = std::sin(step);
  double c = std::cos(t0), s = std::sin(t0);
  // The ends are on the circle itself, so arcs meet lines exactly.
  if (path.open)
    lineTo(path, cx + radius * c, cy + radius * s);
  else
    moveTo(path, cx + radius * c, cy + radius * s);
  for (int32_t i = 1; i < steps; ++i) {
    const double nc = c * turnCos - s * turnSin;
    s = s * turnCos + c * turnSin;
    c = nc;
    lineTo(path, cx + r * c, cy + r * s);
  }
  lineTo(path, cx + radius * std::cos(t1), cy + radius * std::sin(t1));
}

}  // namespace

void addBounds(ShapePath& path, double left, double top, double right, double bottom) {
  if (!isFinite(left) || !isFinite(top) || !isFinite(right) || !isFinite(bottom)) {
    path.finite = false;
    return;
  }
  if (!path.hasBounds) {
    path.left = left, path.top = top, path.right = right, path.bottom = bottom;
    path.hasBounds = true;
    return;
  }
  path.left = std::min(path.left, left);
  path.top = std::min(path.top, top);
  path.right = std::max(path.right, right);
  path.bottom = std::max(path.bottom, bottom);
}

void moveTo(ShapePath& path, double x, double y) {
  if (path.open) closeContour(path);
  path.startX = path.penX = x;
  path.startY = path.penY = y;
  path.open = true;
  addBounds(path, x, y, x, y);
}

void lineTo(ShapePath& path, double x, double y) {
  if (!path.open) {
    moveTo(path, x, y);
    return;
  }
  if (!isFinite(x) || !isFinite(y)) {
    path.finite = false;
    return;
  }
  // Horizontal segments change no coverage; they still carry the pen.
  if (y != path.penY) path.segments.push_back({path.penX, path.penY, x, y});
  path.penX = x;
  path.penY = y;
  addBounds(path, x, y, x, y);
}

void closeContour(ShapePath& path) {
  if (!path.open) return;
  lineTo(path, path.startX, path.startY);
  path.open = false;
}

void arcTo(ShapePath& path, double centreX, double centreY, double radiusX, double radiusY,
           double offset, double t0, double t1) {
  const double reachX = radiusX + std::fabs(offset), reachY = radiusY + std::fabs(offset);
  addBounds(path, centreX - reachX, centreY - reachY, centreX + reachX, centreY + reachY);
  if (!path.finite || !isFinite(t0) || !isFinite(t1)) {
    path.finite = false;
    return;
  }
  if (radiusX == radiusY && radiusX + offset > 0 && radiusX + offset <= kEqualStepMaxRadius) {
    equalStepArc(path, centreX, centreY, radiusX + offset, t0, t1);
    return;
  }
  const Curve curve{centreX, centreY, radiusX, radiusY, offset, 0};
  double x0, y0;
  curve.point(t0, x0, y0);
  if (path.open)
    lineTo(path, x0, y0);
  else
    moveTo(path, x0, y0);
  // Pieces of at most a quarter turn, each split further as it needs.
  const int32_t pieces =
      std::max(1, static_cast<int32_t>(std::ceil(std::fabs(t1 - t0) / (kPi / 2))));
  double ta = t0, xa = x0, ya = y0;
  for (int32_t i = 1; i <= pieces; ++i) {
    const double tb = i == pieces ? t1 : t0 + (t1 - t0) * i / pieces;
    double xb, yb;
    curve.point(tb, xb, yb);
    splitPiece(path, curve, ta, xa, ya, tb, xb, yb, 0);
    ta = tb, xa = xb, ya = yb;
  }
}

void addClockwisePolygon(ShapePath& path, const double* xy, int32_t count) {
  double area = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = (i + 1) % count;
    area += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
  }
  // With y down, a positive shoelace sum runs clockwise on the screen.
  const bool reverse = area < 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = reverse ? count - 1 - k : k;
    if (k == 0)
      moveTo(path, xy[2 * i], xy[2 * i + 1]);
    else
      lineTo(path, xy[2 * i], xy[2 * i + 1]);
  }
  closeContour(path);
}

void addCircleContour(ShapePath& path, double centreX, double centreY, double radius) {
  if (path.open) closeContour(path);
  arcTo(path, centreX, centreY, radius, radius, 0, 0, 2 * kPi);
  closeContour(path);
}

}  // namespace brindle
