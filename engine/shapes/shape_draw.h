// The drawing half of every shape call: the thread's settings, starting a
// path against the target, and drawing it as one image through the mode's
// row kernel.
#pragma once

#include <cstdint>

#include "engine/geometry/rect.h"
#include "engine/image/image.h"
#include "engine/shapes/shape_path.h"

namespace brindle {

// The thread's path, emptied, its cull box set from the target (the whole
// target with a margin; with no drawable target, an empty box, so curves are
// flattened coarsely: nothing of them will be drawn). Valid until the next
// beginShape.
ShapePath& beginShape(const Image& target);

// Records the path's bounds for shapeBounds and draws it: `colour` with
// alpha x coverage, coverage 0 skipped, in `mode` 0..37. A path with a
// coordinate that is not finite draws nothing and has empty bounds.
void finishShape(Image& target, const ShapePath& path, uint32_t colour, int32_t mode);

// Records empty bounds: the call draws nothing.
void skipShape();

// Records the bounds shapeBounds gives: `bounds` itself, or the whole
// pixels [left, right) x [top, bottom) reach (each side clamped so that the
// sizes fit 32 bits). The values must be finite.
void recordShapeBounds(const Rect& bounds);
void recordShapeBounds(double left, double top, double right, double bottom);

// The miter limit of the thread's stroke calls.
double shapeMiterLimit();

}  // namespace brindle
