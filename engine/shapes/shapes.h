// Filled and stroked shapes: rectangles, rounded rectangles, circles,
// ellipses, lines, polygons and polylines, drawn onto an image or the screen
// in any drawing mode 0 to 37.
//
// Coordinates are doubles; pixel (x, y) is the square [x, x+1) x [y, y+1), so
// a rectangle from (10, 10) to (20, 20) covers 100 whole pixels. A shape is
// drawn as if it were one image covering its bounds, each pixel `colour`
// with alpha = colour's alpha x coverage / 255 rounded to nearest; pixels of
// coverage 0 are left alone, and parts of one shape that overlap count once.
//
// Anti-aliased (the default), a pixel's coverage is the fraction of its area
// inside the shape, rounded to nearest. Aliased, a pixel is inside when its
// centre is; a centre exactly on an edge is inside on the shape's left and
// top edges and outside on its right and bottom ones.
//
// Strokes are centred on the outline. A zero or negative width or radius,
// and any coordinate that is not finite, draws nothing. Nothing queues a
// redraw: shapeBounds gives the rectangle to queue.
#pragma once

#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/image/draw.h"  // DrawMode
#include "engine/image/image.h"
#include "platform/truth.h"

namespace brindle {

enum FillRule : int32_t { kFillNonZero = 0, kFillEvenOdd = 1 };
enum LineCap : int32_t { kCapButt = 0, kCapSquare = 1, kCapRound = 2 };
enum LineJoin : int32_t { kJoinMiter = 0, kJoinBevel = 1, kJoinRound = 2 };

// Miter length over stroke width beyond which a miter join is drawn as a
// bevel (SVG's default).
constexpr double kDefaultMiterLimit = 4.0;

struct ShapePoint {
  double x = 0;
  double y = 0;
};

// Anti-aliased (true, the default) or aliased drawing for the shape calls
// that follow on this thread.
void setShapeAntialias(Truth antialias);
Truth shapeAntialias();

// Ratio of miter length to stroke width above which a miter join is drawn
// as a bevel; below 1 (or not finite) means the default, 4.
void setMiterLimit(double limit);

// The pixels the last shape call on this thread could touch, whether or not
// they lie on the target (width and height 0 when it could touch none):
// the rectangle to queue for redrawing.
Rect shapeBounds();

// Fills rect.width x rect.height whole pixels from (rect.x, rect.y), as
// drawing an image of that size filled with `colour` would; a width or
// height below 1 draws nothing. No coverage, whatever the antialias setting.
void fillRect(Image& target, const Rect& rect, uint32_t colour, int32_t mode);

// The rectangle from (x, y), width x height; a width or height of 0 or less
// draws nothing.
void fillRectangle(Image& target, double x, double y, double width, double height, uint32_t colour,
                   int32_t mode);
// A frame `lineWidth` wide centred on the rectangle's edges, square corners.
void strokeRectangle(Image& target, double x, double y, double width, double height,
                     double lineWidth, uint32_t colour, int32_t mode);

// Corners are quarter circles of `radius`, at most half the shorter side (a
// radius of 0 or less: square corners).
void fillRoundedRectangle(Image& target, double x, double y, double width, double height,
                          double radius, uint32_t colour, int32_t mode);
// The band lineWidth wide centred on the rounded rectangle's outline.
void strokeRoundedRectangle(Image& target, double x, double y, double width, double height,
                            double radius, double lineWidth, uint32_t colour, int32_t mode);

// The disc of `radius` around the centre.
void fillCircle(Image& target, double centreX, double centreY, double radius, uint32_t colour,
                int32_t mode);
// The ring lineWidth wide centred on the circle.
void strokeCircle(Image& target, double centreX, double centreY, double radius, double lineWidth,
                  uint32_t colour, int32_t mode);

// The ellipse of half-axes radiusX and radiusY, axis-aligned.
void fillEllipse(Image& target, double centreX, double centreY, double radiusX, double radiusY,
                 uint32_t colour, int32_t mode);
// The band of points within lineWidth / 2 of the ellipse, on both sides.
void strokeEllipse(Image& target, double centreX, double centreY, double radiusX, double radiusY,
                   double lineWidth, uint32_t colour, int32_t mode);

// A line `width` wide from (x0, y0) to (x1, y1) with `cap` at both ends
// (butt: the line stops at the end points; square: it goes on half its
// width; round: a half disc). A line of length 0 draws its caps only.
void drawLine(Image& target, double x0, double y0, double x1, double y1, double width, int32_t cap,
              uint32_t colour, int32_t mode);

// The polygon through `count` points (closed back to the first), inside by
// `rule` (kFillNonZero or kFillEvenOdd; any other draws nothing). Fewer
// than 3 points, or a null array, draws nothing.
void fillPolygon(Image& target, const ShapePoint* points, int32_t count, int32_t rule,
                 uint32_t colour, int32_t mode);

// Lines `width` wide through `count` points, joined by `join`; `closed`
// joins the last point back to the first, otherwise both ends get `cap`.
void strokePolyline(Image& target, const ShapePoint* points, int32_t count, double width,
                    int32_t join, Truth closed, uint32_t colour, int32_t mode,
                    int32_t cap = kCapButt);

}  // namespace brindle
