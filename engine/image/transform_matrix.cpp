// The affine matrices of transformed drawing: composing, inverting, and the
// target rectangle a transformed image can touch.
#include <algorithm>
#include <cmath>

#include "engine/image/transform.h"
#include "engine/image/transform_paths.h"

namespace brindle {

namespace {

bool finite(const Transform& t) {
  return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
         std::isfinite(t.e) && std::isfinite(t.f);
}

constexpr double kLowestEdge = -1073741824.0;  // -2^30
constexpr double kHighestEdge = 1073741823.0;  // 2^30 - 1

}  // namespace

Transform identityTransform() { return Transform{}; }

Transform composed(const Transform& first, const Transform& second) {
  const Transform& p = second;
  const Transform& q = first;
  return {p.a * q.a + p.b * q.d, p.a * q.b + p.b * q.e, p.a * q.c + p.b * q.f + p.c,
          p.d * q.a + p.e * q.d, p.d * q.b + p.e * q.e, p.d * q.c + p.e * q.f + p.f};
}

Transform translated(const Transform& t, double dx, double dy) {
  return composed(t, {1, 0, dx, 0, 1, dy});
}

Transform scaled(const Transform& t, double sx, double sy) {
  return composed(t, {sx, 0, 0, 0, sy, 0});
}

Transform rotated(const Transform& t, double radians) {
  // Exact quarter turns keep whole-number transforms whole (cos(pi/2) is not 0
  // in doubles).
  double cosine = std::cos(radians);
  double sine = std::sin(radians);
  const double quarters = radians / (M_PI / 2);
  if (quarters == std::nearbyint(quarters) && std::fabs(quarters) < 1e9) {
    static constexpr double kCos[] = {1, 0, -1, 0};
    static constexpr double kSin[] = {0, 1, 0, -1};
    const auto turn = static_cast<int64_t>(quarters) & 3;
    cosine = kCos[turn];
    sine = kSin[turn];
  }
  return composed(t, {cosine, -sine, 0, sine, cosine, 0});
}

Transform flippedX(const Transform& t, double width) {
  return composed({-1, 0, width, 0, 1, 0}, t);
}

Transform flippedY(const Transform& t, double height) {
  return composed({1, 0, 0, 0, -1, height}, t);
}

Transform about(const Transform& t, double ox, double oy) {
  return composed(composed({1, 0, -ox, 0, 1, -oy}, t), {1, 0, ox, 0, 1, oy});
}

Truth inverse(const Transform& t, Transform& result) {
  if (!finite(t)) return kFalse;
  const double determinant = t.a * t.e - t.b * t.d;
  if (determinant == 0 || !std::isfinite(determinant)) return kFalse;
  // The linear part first, so that a huge scale times a large move does not overflow.
  Transform inverted;
  inverted.a = t.e / determinant;
  inverted.b = -t.b / determinant;
  inverted.d = -t.d / determinant;
  inverted.e = t.a / determinant;
  inverted.c = -(inverted.a * t.c + inverted.b * t.f);
  inverted.f = -(inverted.d * t.c + inverted.e * t.f);
  if (!finite(inverted)) return kFalse;
  result = inverted;
  return kTrue;
}

bool transformedArea(int32_t width, int32_t height, const Transform& t, double reach, double& left,
                     double& top, double& right, double& bottom) {
  Transform unused;
  if (width < 1 || height < 1 || !inverse(t, unused)) return false;
  const double corners[4][2] = {{-reach, -reach},
                                {width + reach, -reach},
                                {-reach, height + reach},
                                {width + reach, height + reach}};
  left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  bool nanX = false, nanY = false;
  for (const auto& corner : corners) {
    const double x = t.a * corner[0] + t.b * corner[1] + t.c;
    const double y = t.d * corner[0] + t.e * corner[1] + t.f;
    if (std::isnan(x)) nanX = true;
    if (std::isnan(y)) nanY = true;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // Corners beyond the doubles' range (a huge scale) reach as far as any
  // target; a sum of opposite infinities could land anywhere.
  if (nanX) left = -INFINITY, right = INFINITY;
  if (nanY) top = -INFINITY, bottom = INFINITY;
  // A pixel is touched when its centre lies inside; floor and ceil keep a margin.
  left = std::floor(left);
  top = std::floor(top);
  right = std::ceil(right);
  bottom = std::ceil(bottom);
  return true;
}

Rect transformedPartBounds(int32_t width, int32_t height, const Transform& t) {
  double left, top, right, bottom;
  // Bilinear sampling reaches half a pixel beyond the part on every side.
  if (!transformedArea(width, height, t, 0.5, left, top, right, bottom)) return Rect{};
  // Edges within -2^30 .. 2^30 - 1: every place a target can have, and a
  // width between them that still fits 32 bits.
  auto edge = [](double value) {
    return static_cast<int32_t>(std::clamp(value, kLowestEdge, kHighestEdge));
  };
  const int32_t x0 = edge(left), y0 = edge(top);
  return Rect{x0, y0, edge(right) - x0, edge(bottom) - y0};
}

Rect transformedBounds(const Image& image, const Transform& t) {
  return transformedPartBounds(image.width, image.height, t);
}

}  // namespace brindle
