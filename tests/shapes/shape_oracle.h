// What the shape tests compare against, computed without the engine's shape
// code: each pixel's covered area found by clipping polygons (curves cut
// into thousands of pieces) to the pixel, or, for regions given by a fill
// rule or as a union of pieces, by measuring the inside of many thin
// horizontal strips across each pixel row.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace brindle {

constexpr double kOraclePi = 3.14159265358979323846;

struct OraclePoint {
  double x, y;
};
using OracleContour = std::vector<OraclePoint>;

// Coverage as exact areas (0 to 1) over a box of pixels.
struct OracleCoverage {
  int32_t left, top, width, height;
  std::vector<double> area;
  double at(int32_t x, int32_t y) const {
    if (x < left || y < top || x >= left + width || y >= top + height) return 0;
    return area[static_cast<size_t>(y - top) * width + (x - left)];
  }
};

// The part of `contour` on the side of the line where `inside` holds
// (Sutherland and Hodgman): `axis` 0 clips on x, 1 on y, keeping values
// above `limit` when `above` is set, below it otherwise.
inline OracleContour clipContour(const OracleContour& contour, int axis, double limit, bool above) {
  OracleContour out;
  const size_t n = contour.size();
  auto value = [&](const OraclePoint& p) { return axis == 0 ? p.x : p.y; };
  auto in = [&](const OraclePoint& p) { return above ? value(p) >= limit : value(p) <= limit; };
  for (size_t i = 0; i < n; ++i) {
    const OraclePoint& a = contour[i];
    const OraclePoint& b = contour[(i + 1) % n];
    const bool ia = in(a), ib = in(b);
    if (ia) out.push_back(a);
    if (ia != ib) {
      const double t = (limit - value(a)) / (value(b) - value(a));
      OraclePoint cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      if (axis == 0)
        cut.x = limit;
      else
        cut.y = limit;
      out.push_back(cut);
    }
  }
  return out;
}

inline double signedArea(const OracleContour& contour) {
  double sum = 0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const OraclePoint& a = contour[i];
    const OraclePoint& b = contour[(i + 1) % contour.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

// Per-pixel clipping: the area of each pixel inside contours that together
// wind 0 or 1 (or -1) times around every point.
inline OracleCoverage clippedCoverage(const std::vector<OracleContour>& contours, int32_t left,
                                      int32_t top, int32_t width, int32_t height) {
  OracleCoverage out{left, top, width, height,
                     std::vector<double>(static_cast<size_t>(width) * height, 0.0)};
  for (const OracleContour& contour : contours) {
    for (int32_t y = top; y < top + height; ++y) {
      const OracleContour band = clipContour(clipContour(contour, 1, y, true), 1, y + 1, false);
      if (band.size() < 3) continue;
      double lo = 1e300, hi = -1e300;
      for (const OraclePoint& p : band) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
      const int32_t from = std::max(left, static_cast<int32_t>(std::floor(lo)));
      const int32_t to = std::min(left + width, static_cast<int32_t>(std::ceil(hi)));
      for (int32_t x = from; x < to; ++x) {
        const OracleContour cell = clipContour(clipContour(band, 0, x, true), 0, x + 1, false);
        if (cell.size() >= 3)
          out.area[static_cast<size_t>(y - top) * width + (x - left)] += signedArea(cell);
      }
    }
  }
  for (double& a : out.area) a = std::min(1.0, std::fabs(a));
  return out;
}

// The inside of a horizontal line y as intervals of x (any order, may
// overlap: their union counts).
using OracleIntervals = std::function<void(double y, std::vector<std::pair<double, double>>&)>;

// Strip measure: each pixel row cut into `strips` thin strips, the union of
// the inside intervals at each strip's middle measured across each pixel.
inline OracleCoverage stripCoverage(const OracleIntervals& inside, int32_t left, int32_t top,
                                    int32_t width, int32_t height, int32_t strips = 256) {
  OracleCoverage out{left, top, width, height,
                     std::vector<double>(static_cast<size_t>(width) * height, 0.0)};
  std::vector<std::pair<double, double>> spans;
  for (int32_t y = top; y < top + height; ++y) {
    for (int32_t s = 0; s < strips; ++s) {
      spans.clear();
      inside(y + (s + 0.5) / strips, spans);
      std::sort(spans.begin(), spans.end());
      // Merge into disjoint spans, then spread each over its pixels.
      std::vector<std::pair<double, double>> merged;
      for (const auto& span : spans) {
        if (!(span.second > span.first)) continue;
        if (!merged.empty() && span.first <= merged.back().second)
          merged.back().second = std::max(merged.back().second, span.second);
        else
          merged.push_back(span);
      }
      for (const auto& span : merged) {
        const int32_t from = std::max(left, static_cast<int32_t>(std::floor(span.first)));
        const int32_t to = std::min(left + width, static_cast<int32_t>(std::ceil(span.second)));
        for (int32_t x = from; x < to; ++x) {
          const double part =
              std::min<double>(x + 1, span.second) - std::max<double>(x, span.first);
          if (part > 0)
            out.area[static_cast<size_t>(y - top) * width + (x - left)] += part / strips;
        }
      }
    }
  }
  return out;
}

// The inside intervals of a polygon by a fill rule at line y: crossings in
// x order with their directions.
inline void polygonIntervals(const OracleContour& polygon, bool evenOdd, double y,
                             std::vector<std::pair<double, double>>& spans) {
  std::vector<std::pair<double, int>> crossings;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const OraclePoint& a = polygon[i];
    const OraclePoint& b = polygon[(i + 1) % polygon.size()];
    if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
      crossings.emplace_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), a.y < b.y ? 1 : -1);
  }
  std::sort(crossings.begin(), crossings.end());
  int winding = 0;
  for (size_t i = 0; i + 1 < crossings.size(); ++i) {
    winding += crossings[i].second;
    if (evenOdd ? (winding & 1) : winding != 0)
      spans.emplace_back(crossings[i].first, crossings[i + 1].first);
  }
}

// The interval of a convex polygon at line y, if it meets it.
inline void convexInterval(const OracleContour& polygon, double y,
                           std::vector<std::pair<double, double>>& spans) {
  polygonIntervals(polygon, false, y, spans);
}

inline void discInterval(double cx, double cy, double r, double y,
                         std::vector<std::pair<double, double>>& spans) {
  const double dy = y - cy;
  if (std::fabs(dy) >= r) return;
  const double half = std::sqrt(r * r - dy * dy);
  spans.emplace_back(cx - half, cx + half);
}

// A closed curve cut into `pieces` points of (x(t), y(t)) for t in [0, 2 pi).
template <typename Curve>
OracleContour sampledCurve(Curve curve, int32_t pieces = 8192) {
  OracleContour out;
  for (int32_t i = 0; i < pieces; ++i) out.push_back(curve(2 * kOraclePi * i / pieces));
  return out;
}

inline OracleContour ellipseContour(double cx, double cy, double rx, double ry, double offset = 0) {
  return sampledCurve([=](double t) {
    const double nx = ry * std::cos(t), ny = rx * std::sin(t), length = std::hypot(nx, ny);
    return OraclePoint{cx + rx * std::cos(t) + offset * nx / length,
                       cy + ry * std::sin(t) + offset * ny / length};
  });
}

inline OracleContour reversed(OracleContour contour) {
  std::reverse(contour.begin(), contour.end());
  return contour;
}

inline OracleContour rectangleContour(double x, double y, double w, double h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// A rounded rectangle with each corner cut into `pieces` chords on the
// true arc.
inline OracleContour roundedContour(double x, double y, double w, double h, double r,
                                    int32_t pieces = 2048) {
  if (r <= 0) return rectangleContour(x, y, w, h);
  OracleContour out;
  const double cx[4] = {x + w - r, x + w - r, x + r, x + r};
  const double cy[4] = {y + r, y + h - r, y + h - r, y + r};
  for (int32_t k = 0; k < 4; ++k)
    for (int32_t i = 0; i <= pieces; ++i) {
      const double t = -kOraclePi / 2 + k * kOraclePi / 2 + (kOraclePi / 2) * i / pieces;
      out.push_back({cx[k] + r * std::cos(t), cy[k] + r * std::sin(t)});
    }
  return out;
}

}  // namespace brindle
