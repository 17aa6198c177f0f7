// Scaled, rotated and flipped drawing of images, in every drawing mode.
//
// A Transform maps image coordinates to target coordinates: the point (u, v)
// of the image lands at (a*u + b*v + c, d*u + e*v + f), y growing downward.
// For each target pixel (x, y) its centre (x + 0.5, y + 0.5) is mapped back
// through the inverse to (u, v) and sampled there:
//
// - nearest (filter 0): the pixel (floor u, floor v) when it lies inside the
//   drawn part, else the target pixel is left alone;
// - bilinear (filter 1): the four pixels around (u - 0.5, v - 0.5), weighted
//   by their distances, pixels outside the part counting as clear. Colours
//   are mixed premultiplied by their alpha and divided back, so clear pixels
//   leave no dark fringe; a target pixel all of whose weight falls outside is
//   left alone, and a mix of alpha 0 is the clear pixel 0.
//
// The sampled pixel is then drawn in the drawing mode exactly as drawImage
// would draw an image holding it at that place: the same blenders, the same
// skip rule for faded images. The sample may differ from the real-number
// rule by 1 in alpha and in each premultiplied channel (colour * alpha /
// 255), and within 1/256 pixel of a sampling boundary either side may be
// taken. Whole-number scales and flips along the axes with the nearest
// filter are exact, and a whole-number translation is drawImage itself,
// with either filter.
#pragma once

#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/image/draw.h"  // the drawing modes
#include "engine/image/image.h"
#include "platform/blit.h"
#include "platform/truth.h"

namespace brindle {

struct Transform {
  double a = 1, b = 0, c = 0;
  double d = 0, e = 1, f = 0;
};

enum ImageFilter : int32_t { kFilterNearest = 0, kFilterBilinear = 1 };

// The transform that leaves every point where it is.
Transform identityTransform();
// `t` followed by a move of (dx, dy).
Transform translated(const Transform& t, double dx, double dy);
// `t` followed by a scale of (sx, sy) about the target origin.
Transform scaled(const Transform& t, double sx, double sy);
// `t` followed by a turn of `radians` about the target origin; positive
// turns clockwise on the screen (y down).
Transform rotated(const Transform& t, double radians);
// `t` applied to the image mirrored left to right (flippedX) or top to
// bottom (flippedY) within its own width or height: the mirrored image
// covers the same place.
Transform flippedX(const Transform& t, double width);
Transform flippedY(const Transform& t, double height);
// `t` applied about the origin (ox, oy) of the image: that point stays
// where it is, e.g. about(rotated(identityTransform(), r), w / 2, h / 2)
// turns an image about its centre.
Transform about(const Transform& t, double ox, double oy);
// `second` applied after `first`.
Transform composed(const Transform& first, const Transform& second);
// The inverse of `t` into `result`; false, `result` untouched, when `t` is
// singular or not finite.
Truth inverse(const Transform& t, Transform& result);

// The target rectangle that drawing the whole image (or a part of
// width x height) through `t` can touch, with either filter, for
// queueRedraw. Empty (0 by 0 at the origin) for a singular or non-finite
// transform; its edges are limited to -2^30 .. 2^30 - 1, beyond any target.
Rect transformedBounds(const Image& image, const Transform& t);
Rect transformedPartBounds(int32_t width, int32_t height, const Transform& t);

// Draws the whole image through `t` onto `target` (null: the screen) in
// `mode` (0 to 38; `blender` and `parameter` are read for 38 only) with
// `filter`. Queues no redraw. True when the arguments are good, whether or
// not any pixel lands (a faded image below opacity 4 without saved alpha is
// not drawn, as with drawImage). False, with a reason in lastError(), for an
// image without a buffer, pixels other than 4 bytes, an unknown mode or
// filter, mode 38 without a blender, a singular or non-finite transform, no
// screen, or no memory for a copy of an image drawn onto itself.
Truth drawImageTransformed(const Image& image, PixelBuffer* target, const Transform& t,
                           int32_t filter, int32_t mode, Blender blender = nullptr,
                           void* parameter = nullptr);
// The same onto the buffer of `target`; an empty target is the screen.
Truth drawImageTransformed(const Image& image, Image& target, const Transform& t, int32_t filter,
                           int32_t mode, Blender blender = nullptr, void* parameter = nullptr);

// The part (sourceX, sourceY, sourceWidth, sourceHeight) of the image drawn
// through `t`, whose (0, 0) is the part's top-left pixel: a sprite-sheet
// cell. The part is limited to the image as drawImage limits it: a width or
// height below 1 means the image's, and each corner is clamped into the
// image on its own.
Truth drawImagePartTransformed(const Image& image, PixelBuffer* target, int32_t sourceX,
                               int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                               const Transform& t, int32_t filter, int32_t mode,
                               Blender blender = nullptr, void* parameter = nullptr);
Truth drawImagePartTransformed(const Image& image, Image& target, int32_t sourceX, int32_t sourceY,
                               int32_t sourceWidth, int32_t sourceHeight, const Transform& t,
                               int32_t filter, int32_t mode, Blender blender = nullptr,
                               void* parameter = nullptr);

}  // namespace brindle
