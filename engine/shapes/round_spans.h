// Anti-aliased rectangles, rounded rectangles and circles, filled or
// stroked, drawn as spans with no general rasteriser: each row's interior
// at one coverage, and the exact area computed only for its edge pixels.
#pragma once

#include <cstdint>

#include "engine/image/image.h"

namespace brindle {

// A rounded box: the points within `radius` of the band [left, right] x
// [top, bottom] of centres (a circle when the band is a point, a rectangle
// when the radius is 0). Its bounds are the band grown by the radius.
struct RoundedOutline {
  double left, top, right, bottom, radius;
};

// The outline of a rounded rectangle x, y, width x height with corners of
// `radius` (0 or less: square), in the terms the path of the same shape
// takes, so that its bounds round to the same pixels.
RoundedOutline roundedRectangleOutline(double x, double y, double width, double height,
                                       double radius);
RoundedOutline circleOutline(double centreX, double centreY, double radius);

// Draws `outer` less `inner` (null: none; otherwise inside `outer`) in
// `colour` and `mode` anti-aliased, recording the outer outline's bounds
// for shapeBounds. False, drawing nothing and recording nothing, when the
// calls that follow should take the general path instead: aliased drawing,
// or coordinates so large that the areas here would lose their precision.
bool drawRoundedSpans(Image& target, const RoundedOutline& outer, const RoundedOutline* inner,
                      uint32_t colour, int32_t mode);

// The rectangle x, y, width x height (width and height above 0) filled
// anti-aliased, as drawRoundedSpans draws one, with the same refusals.
bool drawRectangleSpans(Image& target, double x, double y, double width, double height,
                        uint32_t colour, int32_t mode);

// The frame strokeRectangle draws (lineWidth above 0, width and height
// not below 0), the same way.
bool drawFrameSpans(Image& target, double x, double y, double width, double height,
                    double lineWidth, uint32_t colour, int32_t mode);

}  // namespace brindle
