// Where a block transfer lands: the source part clamped into the source and
// clipped to the target area. Shared by blit and blitRows.
#pragma once

#include <cstdint>

namespace brindle {

// The pixels to transfer: `width` x `height` from (sourceX, sourceY) of the
// source to (targetX, targetY) of the target, all inside both.
struct BlitRegion {
  int32_t targetX = 0;
  int32_t targetY = 0;
  int32_t sourceX = 0;
  int32_t sourceY = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Clamps each corner of the part (sourceX, sourceY, partWidth, partHeight)
// into a sourceWidth x sourceHeight source on its own, places its top-left
// pixel at (x, y) rounded half away from zero, and clips it to a
// targetWidth x targetHeight area. False when nothing lands on the area.
bool clipBlitRegion(int32_t targetWidth, int32_t targetHeight, int32_t sourceWidth,
                    int32_t sourceHeight, float x, float y, int32_t sourceX, int32_t sourceY,
                    int32_t partWidth, int32_t partHeight, BlitRegion& region);

}  // namespace brindle
