// The screen's placement in the window and the window-to-screen mapping.
#include "platform/screen_placement.h"

#include <algorithm>

namespace brindle {

namespace {

// Positions and sizes beyond this are no window's (they are clamped, or the
// axis counts as degenerate), which keeps every product below in 64 bits.
constexpr int64_t kBound = int64_t{1} << 20;

int64_t floorDivide(int64_t numerator, int64_t denominator) {
  const int64_t quotient = numerator / denominator;
  return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1
                                                                               : quotient;
}

int32_t saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool degenerate(const PlacementAxis& axis) {
  for (int32_t size : {axis.windowSize, axis.drawableSize, axis.placedSize, axis.screenSize})
    if (size <= 0 || size > kBound) return true;
  return axis.placedStart < -kBound || axis.placedStart > kBound;
}

}  // namespace

ScreenPlacement placeScreen(int32_t drawableWidth, int32_t drawableHeight, int32_t screenWidth,
                            int32_t screenHeight, bool wholeMultiples) {
  ScreenPlacement placement;
  if (drawableWidth <= 0 || drawableHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
    return placement;
  const int32_t multiple = std::min(drawableWidth / screenWidth, drawableHeight / screenHeight);
  if (wholeMultiples && multiple >= 1) {
    placement.width = screenWidth * multiple;
    placement.height = screenHeight * multiple;
  } else if (static_cast<int64_t>(drawableWidth) * screenHeight <=
             static_cast<int64_t>(drawableHeight) * screenWidth) {
    // Narrower than the screen's proportions: full width, bars above and below.
    placement.width = drawableWidth;
    const int64_t height =
        (2 * static_cast<int64_t>(drawableWidth) * screenHeight + screenWidth) / (2 * screenWidth);
    placement.height = static_cast<int32_t>(std::clamp<int64_t>(height, 1, drawableHeight));
  } else {
    placement.height = drawableHeight;
    const int64_t width =
        (2 * static_cast<int64_t>(drawableHeight) * screenWidth + screenHeight) /
        (2 * screenHeight);
    placement.width = static_cast<int32_t>(std::clamp<int64_t>(width, 1, drawableWidth));
  }
  placement.x = (drawableWidth - placement.width) / 2;
  placement.y = (drawableHeight - placement.height) / 2;
  return placement;
}

PlacementAxis horizontalAxis(const ScreenPlacement& placement, int32_t windowWidth,
                             int32_t drawableWidth, int32_t screenWidth) {
  return {windowWidth, drawableWidth, placement.x, placement.width, screenWidth};
}

PlacementAxis verticalAxis(const ScreenPlacement& placement, int32_t windowHeight,
                           int32_t drawableHeight, int32_t screenHeight) {
  return {windowHeight, drawableHeight, placement.y, placement.height, screenHeight};
}

int32_t screenCoordinate(const PlacementAxis& axis, int32_t windowPosition) {
  if (degenerate(axis)) return windowPosition;
  const int64_t p = std::clamp<int64_t>(windowPosition, -kBound, kBound);
  // The position's centre in drawable pixels is (p + 1/2) * D / W; the screen
  // coordinate is floor((centre - start) * S / P), here over one denominator.
  const int64_t numerator =
      ((2 * p + 1) * axis.drawableSize - 2 * static_cast<int64_t>(axis.placedStart) * axis.windowSize) *
      axis.screenSize;
  const int64_t denominator = 2 * static_cast<int64_t>(axis.windowSize) * axis.placedSize;
  return saturate(floorDivide(numerator, denominator));
}

int32_t windowCoordinate(const PlacementAxis& axis, int32_t screenPosition) {
  if (degenerate(axis)) return screenPosition;
  const int64_t s = std::clamp<int64_t>(screenPosition, -kBound, kBound);
  // The pixel's centre in drawable pixels is start + (s + 1/2) * P / S; in
  // window points that times W / D.
  const int64_t numerator =
      (2 * static_cast<int64_t>(axis.placedStart) * axis.screenSize + (2 * s + 1) * axis.placedSize) *
      axis.windowSize;
  const int64_t denominator = 2 * static_cast<int64_t>(axis.screenSize) * axis.drawableSize;
  return saturate(floorDivide(numerator, denominator));
}

}  // namespace brindle
