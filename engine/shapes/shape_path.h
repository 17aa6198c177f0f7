// A shape as the engine draws it: closed contours of straight segments in
// target coordinates, with the box of pixels the shape can touch and how its
// inside is decided. Curves are flattened into segments as they are added,
// finely where they can be seen and coarsely where they cannot.
#pragma once

#include <cstdint>
#include <vector>

namespace brindle {

struct ShapeSegment {
  double x0, y0, x1, y1;
};

// How a path's inside is found. Simple paths have no overlapping parts (the
// winding number is 0 or +-1 everywhere), so coverage can be summed edge by
// edge; for the others the rule decides where the sum may not.
enum class PathInside : int32_t { kSimple, kNonZero, kEvenOdd };

struct ShapePath {
  std::vector<ShapeSegment> segments;
  PathInside inside = PathInside::kSimple;
  // What the shape can touch (left, top inclusive; right, bottom exclusive,
  // in coordinates, not yet whole pixels); empty until something is added.
  double left = 0, top = 0, right = 0, bottom = 0;
  bool hasBounds = false;
  bool finite = true;  // false once any coordinate was NaN or infinite
  // Where curves must be flattened finely: the drawn box with a margin.
  double cullLeft = 0, cullTop = 0, cullRight = 0, cullBottom = 0;
  // The contour being built.
  double startX = 0, startY = 0, penX = 0, penY = 0;
  bool open = false;
};

// Starts a contour at (x, y), closing the one before.
void moveTo(ShapePath& path, double x, double y);
// A straight segment from the pen to (x, y).
void lineTo(ShapePath& path, double x, double y);
// Closes the contour back to its start.
void closeContour(ShapePath& path);
// Widens the path's bounds to hold the box.
void addBounds(ShapePath& path, double left, double top, double right, double bottom);

// Segments along the curve centre + (rx cos t, ry sin t) pushed `offset`
// along its outward normal, for t from t0 to t1 (radians; increasing t runs
// clockwise on the screen), starting with a lineTo its first point (a
// moveTo when no contour is open). The flattened curve stays within a small
// fraction of a pixel of the true one wherever it passes near the cull box.
// Bounds grow by the whole curve's box.
void arcTo(ShapePath& path, double centreX, double centreY, double radiusX, double radiusY,
           double offset, double t0, double t1);

// A closed convex polygon turned to clockwise order on the screen, so that
// pieces of one stroke overlap with the same winding.
void addClockwisePolygon(ShapePath& path, const double* xy, int32_t count);
// A whole circle as a clockwise contour.
void addCircleContour(ShapePath& path, double centreX, double centreY, double radius);

}  // namespace brindle
