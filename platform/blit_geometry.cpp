// Clamping and clipping of a block transfer's part.
#include "platform/blit_geometry.h"

#include <algorithm>
#include <cmath>

namespace brindle {

namespace {

// Positions further out than this miss every target; keeps the sums below
// far from overflow.
constexpr double kPositionLimit = 1e12;

// The part's span on one axis: [first, first + length) of the source after
// clamping, placed at `position` and clipped to [0, targetLength).
bool clipAxis(int32_t targetLength, int32_t sourceLength, double position, int32_t sourceStart,
              int32_t partLength, int32_t& targetOut, int32_t& sourceOut, int32_t& lengthOut) {
  if (sourceLength <= 0 || targetLength <= 0) return false;
  const int64_t last = sourceLength - 1;
  const int64_t low = std::clamp<int64_t>(sourceStart, 0, last);
  const int64_t high = std::clamp<int64_t>(static_cast<int64_t>(sourceStart) + partLength - 1, 0,
                                           last);
  int64_t length = high - low + 1;
  if (length <= 0) return false;

  int64_t target = static_cast<int64_t>(position);
  int64_t source = low;
  if (target < 0) {
    source -= target;
    length += target;
    target = 0;
  }
  length = std::min<int64_t>(length, targetLength - target);
  if (length <= 0) return false;

  targetOut = static_cast<int32_t>(target);
  sourceOut = static_cast<int32_t>(source);
  lengthOut = static_cast<int32_t>(length);
  return true;
}

}  // namespace

bool clipBlitRegion(int32_t targetWidth, int32_t targetHeight, int32_t sourceWidth,
                    int32_t sourceHeight, float x, float y, int32_t sourceX, int32_t sourceY,
                    int32_t partWidth, int32_t partHeight, BlitRegion& region) {
  // std::round takes halves away from zero; NaN fails the range test.
  const double placedX = std::round(static_cast<double>(x));
  const double placedY = std::round(static_cast<double>(y));
  if (!(std::fabs(placedX) < kPositionLimit) || !(std::fabs(placedY) < kPositionLimit))
    return false;

  BlitRegion out;
  if (!clipAxis(targetWidth, sourceWidth, placedX, sourceX, partWidth, out.targetX, out.sourceX,
                out.width))
    return false;
  if (!clipAxis(targetHeight, sourceHeight, placedY, sourceY, partHeight, out.targetY,
                out.sourceY, out.height))
    return false;
  region = out;
  return true;
}

}  // namespace brindle
