// Anti-aliased coverage against the exact area of each pixel: a table of
// shapes at sub-pixel offsets, strokes with each join and cap, the fill
// rules on self-crossing polygons, and shapes running off every side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/shapes/shapes.h"
#include "tests/image/screen_fixture.h"
#include "tests/shapes/shape_oracle.h"
#include "tests/shapes/shape_support.h"

namespace brindle {
namespace {

class ShapeCoverageTest : public ScreenTest {};

// Side of the square target for the fixed shapes. The oracle gets the same bounds, so whatever
// runs past them is left out of both sides of the comparison.
constexpr int32_t kSize = 96;
constexpr int32_t kStraight = 1;  // at most 1/255 from the exact area on straight edges
constexpr int32_t kCurved = 2;    // and 2/255 on curves
// 0, 0.25 and 0.5 are exact in binary and put edges on or midway between pixel borders; 0.37 and
// 0.81 are not, so edges also land at fractions that have to be rounded.
const double kOffsets[] = {0, 0.25, 0.5, 0.37, 0.81};

// Pairs a draw call with the outline it should fill. Both are written from the same numbers, so a
// change to one needs the same change in the other.
struct ShapeCase {
  std::string name;
  ShapeCall draw;
  // A hole is a second contour run the other way round, so that the windings cancel inside it: for
  // a stroked circle, 1 from the outer ellipse and -1 from the reversed inner one.
  std::vector<OracleContour> contours;  // winding 0 or 1
  int32_t tolerance;
};

// The draw lambdas capture by value because they are called after this function has returned; a
// reference to cx or rotatedPoints would dangle by then.
std::vector<ShapeCase> simpleCases(double d) {
  // The centre moves less in y than in x, so the two fractions differ for a non-zero offset: d =
  // 0.5 gives (40.5, 41.35).
  const double cx = 40 + d, cy = 41 + d * 0.7;
  const double c = std::cos(0.4), s = std::sin(0.4);
  OracleContour rotated;
  // Turns a 40 by 18 rectangle by 0.4 radians about (cx, cy). With d = 0 the corner (20, 9) lands
  // at about (54.92, 57.08).
  for (const auto& corner : {OraclePoint{-20, -9}, {20, -9}, {20, 9}, {-20, 9}})
    rotated.push_back({cx + corner.x * c - corner.y * s, cy + corner.x * s + corner.y * c});
  std::vector<ShapePoint> rotatedPoints;
  for (const OraclePoint& p : rotated) rotatedPoints.push_back({p.x, p.y});
  // The third corner, (40, 30 + d), cuts a notch into the right side. The corners move by
  // different amounts with d, so each offset also changes the slopes. The outline never crosses
  // itself, so the even-odd rule used for it gives the same area as non-zero would.
  const OracleContour concave = {
      {10 + d, 10}, {70 + d, 14 + d}, {40, 30 + d}, {75, 70}, {12 + d * 2, 60 + d}};
  std::vector<ShapePoint> concavePoints;
  for (const OraclePoint& p : concave) concavePoints.push_back({p.x, p.y});
  return {
      {"rectangle",
       [=](Image& t, uint32_t k, int32_t m) {
         fillRectangle(t, 10 + d, 12.3 + d, 50.6, 30.2, k, m);
       },
       {rectangleContour(10 + d, 12.3 + d, 50.6, 30.2)},
       kStraight},
      {"thin rectangle",
       [=](Image& t, uint32_t k, int32_t m) { fillRectangle(t, 5.1 + d, 7 + d, 0.3, 40.5, k, m); },
       {rectangleContour(5.1 + d, 7 + d, 0.3, 40.5)},
       kStraight},
      {"rotated rectangle",
       [=](Image& t, uint32_t k, int32_t m) {
         fillPolygon(t, rotatedPoints.data(), 4, kFillNonZero, k, m);
       },
       {rotated},
       kStraight},
      {"concave polygon",
       [=](Image& t, uint32_t k, int32_t m) {
         fillPolygon(t, concavePoints.data(), 5, kFillEvenOdd, k, m);
       },
       {concave},
       kStraight},
      {"circle",
       [=](Image& t, uint32_t k, int32_t m) { fillCircle(t, cx, cy, 30.3, k, m); },
       {ellipseContour(cx, cy, 30.3, 30.3)},
       kCurved},
      {"small circle",
       [=](Image& t, uint32_t k, int32_t m) { fillCircle(t, cx, cy, 2.6, k, m); },
       {ellipseContour(cx, cy, 2.6, 2.6)},
       kCurved},
      {"tiny circle",
       [=](Image& t, uint32_t k, int32_t m) { fillCircle(t, cx, cy, 0.6, k, m); },
       {ellipseContour(cx, cy, 0.6, 0.6)},
       kCurved},
      {"ellipse",
       [=](Image& t, uint32_t k, int32_t m) { fillEllipse(t, cx, cy, 35.5, 12.25, k, m); },
       {ellipseContour(cx, cy, 35.5, 12.25)},
       kCurved},
      {"rounded rectangle",
       [=](Image& t, uint32_t k, int32_t m) {
         fillRoundedRectangle(t, 8 + d, 9.5 + d, 70.2, 50, 12.5, k, m);
       },
       {roundedContour(8 + d, 9.5 + d, 70.2, 50, 12.5)},
       kCurved},
      {"rounded rectangle, radius past half the side",
       [=](Image& t, uint32_t k, int32_t m) {
         // A radius of 40 does not fit a height of 20.4, so the expected contour uses 20.4 / 2 =
         // 10.2, half the shorter side, which makes both ends half circles.
         fillRoundedRectangle(t, 8 + d, 9.5 + d, 70, 20.4, 40, k, m);
       },
       {roundedContour(8 + d, 9.5 + d, 70, 20.4, 10.2)},
       kCurved},
      {"stroked rectangle",
       [=](Image& t, uint32_t k, int32_t m) {
         // A stroke lies half on each side of the outline: 3.3 wide is 1.65 out and 1.65 in. The
         // outer rectangle therefore starts at 10 - 1.65 = 8.35 and is 50 + 3.3 = 53.3 wide, the
         // inner one starts at 11.65 and is 46.7 wide.
         strokeRectangle(t, 10 + d, 12 + d, 50, 30.5, 3.3, k, m);
       },
       {rectangleContour(8.35 + d, 10.35 + d, 53.3, 33.8),
        reversed(rectangleContour(11.65 + d, 13.65 + d, 46.7, 27.2))},
       kStraight},
      {"stroked circle",
       [=](Image& t, uint32_t k, int32_t m) { strokeCircle(t, cx, cy, 25, 2, k, m); },
       {ellipseContour(cx, cy, 26, 26), reversed(ellipseContour(cx, cy, 24, 24))},
       kCurved},
      {"stroked ellipse",
       [=](Image& t, uint32_t k, int32_t m) { strokeEllipse(t, cx, cy, 36, 20, 4, k, m); },
       {ellipseContour(cx, cy, 36, 20, 2), reversed(ellipseContour(cx, cy, 36, 20, -2))},
       kCurved},
      {"stroked rounded rectangle",
       [=](Image& t, uint32_t k, int32_t m) {
         // Half the width, 1.25, is added to the corner radius outside and taken from it inside: 8
         // becomes 9.25 and 6.75.
         strokeRoundedRectangle(t, 10 + d, 10 + d, 60, 44, 8, 2.5, k, m);
       },
       {roundedContour(8.75 + d, 8.75 + d, 62.5, 46.5, 9.25),
        reversed(roundedContour(11.25 + d, 11.25 + d, 57.5, 41.5, 6.75))},
       kCurved},
      {"stroked rounded rectangle, radius below half the width",
       [=](Image& t, uint32_t k, int32_t m) {
         // The inner radius would be 1 - 3 = -2, so the hole has square corners and is a plain
         // rectangle of 54 by 38; the outer radius is 1 + 3 = 4.
         strokeRoundedRectangle(t, 10 + d, 10 + d, 60, 44, 1, 6, k, m);
       },
       {roundedContour(7 + d, 7 + d, 66, 50, 4),
        reversed(rectangleContour(13 + d, 13 + d, 54, 38))},
       kCurved},
  };
}

TEST_F(ShapeCoverageTest, ShapesCoverTheExactAreaOfEachPixel) {
  for (const double d : kOffsets)
    for (const ShapeCase& shape : simpleCases(d)) {
      const DrawnCoverage drawn = drawnCoverage(shape.draw, kSize, kSize);
      expectCoverage(drawn, clippedCoverage(shape.contours, 0, 0, kSize, kSize), shape.tolerance,
                     shape.name + " at offset " + std::to_string(d));
    }
}

// A pentagram: its centre winds twice, so the rules differ there.
TEST_F(ShapeCoverageTest, SelfCrossingPolygonsFollowTheirRule) {
  for (const double d : kOffsets) {
    OracleContour star;
    std::vector<ShapePoint> points;
    for (int32_t i = 0; i < 5; ++i) {
      // Each step is 4/5 of pi, or 144 degrees, so the edges join every second point of a regular
      // pentagon and go round twice before closing. The first point is the top one, as y grows
      // downwards.
      const double t = -kOraclePi / 2 + i * 4 * kOraclePi / 5;
      star.push_back({45 + d + 38 * std::cos(t), 47 + d * 0.3 + 38 * std::sin(t)});
      points.push_back({star.back().x, star.back().y});
    }
    // A bow tie whose two halves wind in opposite directions, and a square
    // drawn twice round, winding 2.
    const OracleContour bow = {{10 + d, 10}, {80, 60 + d}, {80, 10 + d}, {10, 60}};
    std::vector<ShapePoint> bowPoints;
    for (const OraclePoint& p : bow) bowPoints.push_back({p.x, p.y});
    // The same four corners listed twice: non-zero fills the square once, even-odd counts two
    // windings as outside and leaves it empty.
    const OracleContour twice = {{20 + d, 20}, {60, 20}, {60, 60 + d}, {20 + d, 60},
                                 {20 + d, 20}, {60, 20}, {60, 60 + d}, {20 + d, 60}};
    std::vector<ShapePoint> twicePoints;
    for (const OraclePoint& p : twice) twicePoints.push_back({p.x, p.y});
    // Winding 2 separates the rules: even-odd leaves the star's centre open where non-zero fills
    // it. The bow tie's halves wind 1 and -1, so both rules must fill both of them.
    for (const int32_t rule : {kFillNonZero, kFillEvenOdd}) {
      const bool evenOdd = rule == kFillEvenOdd;
      const std::string name = evenOdd ? " even-odd" : " non-zero";
      for (const auto& [polygon, pts, label] :
           {std::make_tuple(star, points, "star"), std::make_tuple(bow, bowPoints, "bow tie"),
            std::make_tuple(twice, twicePoints, "square twice round")}) {
        // A named copy, since a lambda cannot capture a structured binding before C++20; `shape`
        // below is there for the same reason.
        const std::vector<ShapePoint> copy = pts;
        const DrawnCoverage drawn = drawnCoverage(
            [&](Image& t, uint32_t k, int32_t m) {
              fillPolygon(t, copy.data(), static_cast<int32_t>(copy.size()), rule, k, m);
            },
            kSize, kSize);
        const OracleContour shape = polygon;
        // The last argument lets the expected coverage be empty. Only the doubled square has 8
        // points (the star has 5, the bow tie 4), so the size is enough to pick it out.
        expectCoverage(
            drawn,
            stripCoverage(
                [&](double y, auto& spans) { polygonIntervals(shape, evenOdd, y, spans); }, 0, 0,
                kSize, kSize),
            kStraight, std::string(label) + name + " at offset " + std::to_string(d),
            evenOdd && copy.size() == 8);  // winding 2 everywhere: nothing
      }
    }
  }
}

// The stroke's region built here from its definition: a rectangle along
// each segment; at each join the triangle to the two outer corners (bevel),
// the quadrilateral out to where the outer edges meet (miter, while the
// miter length over the width is at most the limit), or a disc (round); at
// each open end a half-width square or a disc.
struct StrokeOracle {
  // The pieces overlap freely, above all near the joins. The stroke is their union, so their spans
  // have to be merged on each line; adding up their areas would count the overlaps twice.
  std::vector<OracleContour> convex;
  // Centre x, centre y and radius.
  std::vector<std::array<double, 3>> discs;

  // Appends the stretch of the horizontal line at y that each piece covers, without sorting or
  // merging, so the caller has to cope with spans that overlap.
  void intervals(double y, std::vector<std::pair<double, double>>& spans) const {
    for (const OracleContour& piece : convex) convexInterval(piece, y, spans);
    for (const auto& disc : discs) discInterval(disc[0], disc[1], disc[2], y, spans);
  }
};

// Needs at least two points, and no two neighbours may be equal, because the segment's length is a
// divisor; for a closed line that includes the last and first points. `cap` has no effect when
// `closed` is set, and `limit` matters only for miter joins.
StrokeOracle strokeOracle(const std::vector<OraclePoint>& p, double width, int32_t join,
                          bool closed, int32_t cap, double limit) {
  StrokeOracle out;
  const double h = width / 2;
  const size_t n = p.size();
  // A closed line has one more segment, from the last point back to the first, which the modulo in
  // the index of `b` provides.
  const size_t segments = closed ? n : n - 1;
  // The segment's direction turned by a quarter and scaled to half the width. For a segment from
  // (0, 0) to (10, 0) and a width of 4 it is (0, 2).
  auto normal = [&](size_t i) {
    const OraclePoint a = p[i], b = p[(i + 1) % n];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    return OraclePoint{-(b.y - a.y) / len * h, (b.x - a.x) / len * h};
  };
  for (size_t i = 0; i < segments; ++i) {
    const OraclePoint a = p[i], b = p[(i + 1) % n], m = normal(i);
    out.convex.push_back({{a.x + m.x, a.y + m.y},
                          {b.x + m.x, b.y + m.y},
                          {b.x - m.x, b.y - m.y},
                          {a.x - m.x, a.y - m.y}});
  }
  // Every point of a closed line is a join; an open line has joins only at its inner points, as
  // its two ends get caps instead.
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    const OraclePoint v = p[i];
    // A whole disc is enough, without working out the outer wedge: the rest of it lies over the
    // two rectangles or continues the round outline, and overlap does not matter in a union.
    if (join == kJoinRound) {
      out.discs.push_back({v.x, v.y, h});
      continue;
    }
    // The segment that arrives at this point. Adding `segments` first keeps the unsigned index
    // from going below zero: in a closed line of 5 points, i = 0 gives 4, the closing segment; in
    // an open one, i = 1 gives 0.
    const size_t before = (i + segments - 1) % segments;
    OraclePoint m0 = normal(before), m1 = normal(i);
    const OraclePoint a = p[before];
    const OraclePoint b = p[(i + 1) % n];
    // The outer side: away from the turn.
    const double turn = (v.x - a.x) * (b.y - v.y) - (v.y - a.y) * (b.x - v.x);
    // Going straight on, the two rectangles already share an edge and leave no gap. Leaving here
    // also protects the miter below, whose `det` is -turn and is divided by.
    if (turn == 0) continue;
    // The normals point to the inner side when turn is positive, so they are flipped. From (0, 0)
    // via (10, 0) to (10, 10) turn is 100; with h = 2 the normals (0, 2) and (-2, 0) become (0,
    // -2) and (2, 0), giving the outer corners (10, -2) and (12, 0).
    if (turn > 0) m0 = {-m0.x, -m0.y}, m1 = {-m1.x, -m1.y};
    const OraclePoint c0{v.x + m0.x, v.y + m0.y}, c1{v.x + m1.x, v.y + m1.y};
    // The angle between the two segments at v, small for a sharp turn. The clamp is needed because
    // rounding can push the cosine just past 1 or -1, where acos gives NaN.
    const double angle = std::acos(
        std::clamp(((a.x - v.x) * (b.x - v.x) + (a.y - v.y) * (b.y - v.y)) /
                       (std::hypot(a.x - v.x, a.y - v.y) * std::hypot(b.x - v.x, b.y - v.y)),
                   -1.0, 1.0));
    // The miter length over the width is 1 / sin(angle / 2): about 1.41 for a right angle. With a
    // limit of 4, turns sharper than about 29 degrees fall through to the bevel.
    if (join == kJoinMiter && 1 / std::sin(angle / 2) <= limit) {
      // Where the two outer edges meet: c0 + s (v - a) = c1 + u (b - v).
      const double dx0 = v.x - a.x, dy0 = v.y - a.y, dx1 = b.x - v.x, dy1 = b.y - v.y;
      const double det = dx0 * (-dy1) - dy0 * (-dx1);
      // Solved by Cramer's rule. For the right angle with corners (10, -2) and (12, 0), det is
      // -100 and s is 0.2, so the edges meet at (10 + 0.2 * 10, -2) = (12, -2).
      const double s = ((c1.x - c0.x) * (-dy1) - (c1.y - c0.y) * (-dx1)) / det;
      out.convex.push_back({v, c0, {c0.x + s * dx0, c0.y + s * dy0}, c1});
    } else {
      out.convex.push_back({v, c0, c1});
    }
  }
  if (!closed) {
    // Each end is paired with its neighbour so that end - from points out of the line at both
    // ends.
    for (const auto& [end, from] :
         {std::make_pair(p[0], p[1]), std::make_pair(p[n - 1], p[n - 2])}) {
      if (cap == kCapRound) out.discs.push_back({end.x, end.y, h});
      // A butt cap adds nothing, since the segment's rectangle already stops at the end point; a
      // round one was added just above.
      if (cap != kCapSquare) continue;
      const double len = std::hypot(end.x - from.x, end.y - from.y);
      // The outward direction, h long. For an end at (10, 0) coming from (0, 0) with h = 2 it is
      // (2, 0), and the square has its corners at (10, 2), (12, 2), (12, -2) and (10, -2).
      const double ux = (end.x - from.x) / len * h, uy = (end.y - from.y) / len * h;
      out.convex.push_back({{end.x - uy, end.y + ux},
                            {end.x - uy + ux, end.y + ux + uy},
                            {end.x + uy + ux, end.y - ux + uy},
                            {end.x + uy, end.y - ux}});
    }
  }
  return out;
}

TEST_F(ShapeCoverageTest, StrokesWithEachJoinAndCapCoverTheirUnion) {
  const std::vector<std::vector<OraclePoint>> lines = {
      {{10, 80}, {30, 20.5}, {52.3, 70}, {60, 12}, {88, 40}},  // sharp and wide turns
      {{10, 50}, {80, 50.25}, {12, 55}},                       // a very sharp turn: limit
      {{20.5, 20}, {70, 20}, {70, 70.5}, {20.5, 70.5}},        // right angles
      {{10, 80}, {85, 70}, {20, 60}},    // convex, closed: a ring; its sharp corner bevels
      {{40, 40}, {44, 40.5}, {42, 43}},  // too small for a ring: its inside is all stroke
      {{10, 10}, {40, 30}, {40.4, 30.3}, {70, 12}, {69.5, 12.2}},  // segments below half
      // Turning the same way at every corner, yet crossing itself: no ring.
      {{48, 10.5}, {70.3, 78.6}, {12.2, 36.5}, {84.1, 36.5}, {26, 78.6}},
      // Closed and small beside the width: inside each corner the two
      // rectangles overlap, and the three overlaps meet in the middle.
      {{40, 40}, {46.4, 40}, {43.2, 45.54}},
  };
  for (const double d : {0.0, 0.4})
    for (size_t li = 0; li < lines.size(); ++li)
      for (const int32_t join : {kJoinMiter, kJoinBevel, kJoinRound})
        for (const bool closed : {false, true})
          for (const int32_t cap : {kCapButt, kCapSquare, kCapRound}) {
            // A closed line has no ends, so one cap is enough for it.
            if (closed && cap != kCapButt) continue;
            std::vector<OraclePoint> p = lines[li];
            std::vector<ShapePoint> points;
            // The points are moved before they are copied, so the drawing and the oracle start
            // from the same coordinates.
            for (OraclePoint& q : p) q.x += d, q.y += d / 2, points.push_back({q.x, q.y});
            const double width = li == 2 ? 7 : 4.5;
            const DrawnCoverage drawn = drawnCoverage(
                [&](Image& t, uint32_t k, int32_t m) {
                  strokePolyline(t, points.data(), static_cast<int32_t>(points.size()), width, join,
                                 closed ? kTrue : kFalse, k, m, cap);
                },
                kSize, kSize);
            // strokePolyline is not given a miter limit and uses the one last set, so the 4 here
            // must agree with the default that MiterLimitTurnsLongMitersIntoBevels puts back.
            const StrokeOracle oracle = strokeOracle(p, width, join, closed, cap, 4);
            const std::string name = "polyline " + std::to_string(li) + " join " +
                                     std::to_string(join) + " cap " + std::to_string(cap) +
                                     (closed ? " closed" : " open") + " offset " +
                                     std::to_string(d);
            // Round joins and caps bring in arcs, so those cases get the wider tolerance.
            expectCoverage(drawn,
                           stripCoverage([&](double y, auto& spans) { oracle.intervals(y, spans); },
                                         0, 0, kSize, kSize),
                           join == kJoinRound || cap == kCapRound ? kCurved : kStraight, name);
          }
}

// Random polygons and polylines packed into a few pixels, where edges
// cross, meet and run side by side in the same pixel (the cases where adding
// up windings is not the rule's area), at four sizes, with random widths,
// open and closed, each join and cap. The strips here are fine enough that
// the oracle's own error stays well below a level.
TEST_F(ShapeCoverageTest, RandomSelfCrossingShapesCoverTheirExactArea) {
  // Points stay between 4 and 35, but a wide stroke's long miter can still leave the box; both
  // sides are cut off at its edges.
  constexpr int32_t kBox = 40;
  constexpr int32_t kStrips = 4096;
  // A fixed seed repeats the same shapes from run to run. The standard does not fix how
  // uniform_real_distribution turns the generator's output into numbers, so another standard
  // library may give other shapes.
  std::mt19937 random(2027);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const double size : {3.0, 5.0, 11.0, 31.0})
    for (int32_t trial = 0; trial < 6; ++trial) {
      // Between 3 and 10 points, as the fraction is cut off.
      const auto n = static_cast<int32_t>(3 + unit(random) * 8);
      std::vector<OraclePoint> p(static_cast<size_t>(n));
      std::vector<ShapePoint> points;
      for (OraclePoint& q : p) {
        // Braces evaluate from left to right, so x is drawn before y. Adding, removing or
        // reordering a draw in this loop changes every shape after it.
        q = {4 + unit(random) * size, 4 + unit(random) * size};
        points.push_back({q.x, q.y});
      }
      // About half the trials use exactly 2, the others a width from 0.5 to 5.5. The second number
      // is drawn only in the latter case.
      const double width = unit(random) < 0.5 ? 2 : 0.5 + unit(random) * 5;
      const std::string name = "size " + std::to_string(size) + " trial " + std::to_string(trial);
      for (const int32_t rule : {kFillNonZero, kFillEvenOdd}) {
        const DrawnCoverage drawn = drawnCoverage(
            [&](Image& t, uint32_t k, int32_t m) { fillPolygon(t, points.data(), n, rule, k, m); },
            kBox, kBox);
        expectCoverage(
            drawn,
            stripCoverage(
                [&](double y, auto& spans) { polygonIntervals(p, rule == kFillEvenOdd, y, spans); },
                0, 0, kBox, kBox, kStrips),
            kStraight, "polygon " + name + " rule " + std::to_string(rule),
            true);  // a random triangle may be a sliver
      }
      for (const int32_t join : {kJoinMiter, kJoinBevel, kJoinRound})
        for (const bool closed : {false, true})
          for (const int32_t cap : {kCapButt, kCapSquare, kCapRound}) {
            if (closed && cap != kCapButt) continue;
            const DrawnCoverage drawn = drawnCoverage(
                [&](Image& t, uint32_t k, int32_t m) {
                  strokePolyline(t, points.data(), n, width, join, closed ? kTrue : kFalse, k, m,
                                 cap);
                },
                kBox, kBox);
            const StrokeOracle oracle = strokeOracle(p, width, join, closed, cap, 4);
            expectCoverage(drawn,
                           stripCoverage([&](double y, auto& spans) { oracle.intervals(y, spans); },
                                         0, 0, kBox, kBox, kStrips),
                           join == kJoinRound || cap == kCapRound ? kCurved : kStraight,
                           "stroke " + name + " width " + std::to_string(width) + " join " +
                               std::to_string(join) + " cap " + std::to_string(cap) +
                               (closed ? " closed" : " open"));
          }
    }
}

TEST_F(ShapeCoverageTest, LinesWithEachCap) {
  for (const double angle : {0.0, 0.3, 1.5707963267948966, 2.2})
    for (const int32_t cap : {kCapButt, kCapSquare, kCapRound}) {
      // The line is 60 long and centred on (48, 48.3), so it turns about its middle and stays well
      // inside the target at every angle.
      const double x0 = 48 - 30 * std::cos(angle), y0 = 48.3 - 30 * std::sin(angle);
      const double x1 = 48 + 30 * std::cos(angle), y1 = 48.3 + 30 * std::sin(angle);
      const DrawnCoverage drawn = drawnCoverage(
          [&](Image& t, uint32_t k, int32_t m) { drawLine(t, x0, y0, x1, y1, 5, cap, k, m); },
          kSize, kSize);
      // Two points have no inner point and so no join; the join and the limit passed here have no
      // effect.
      const StrokeOracle oracle = strokeOracle({{x0, y0}, {x1, y1}}, 5, kJoinMiter, false, cap, 4);
      expectCoverage(drawn,
                     stripCoverage([&](double y, auto& spans) { oracle.intervals(y, spans); }, 0, 0,
                                   kSize, kSize),
                     cap == kCapRound ? kCurved : kStraight,
                     "line at " + std::to_string(angle) + " cap " + std::to_string(cap));
    }
}

TEST_F(ShapeCoverageTest, MiterLimitTurnsLongMitersIntoBevels) {
  // A turn of 33.2 degrees: its miter is 1 / sin(16.6 deg) = 3.5 widths long,
  // so a limit of 4 keeps it and a limit of 3 bevels it.
  const double s = 47.9 * std::tan(16.6 * kOraclePi / 180);
  // A V with its tip at the top: s is about 14.3, so the arms run down to x = 35.7 and x = 64.3,
  // each 16.6 degrees from the vertical.
  const std::vector<OraclePoint> p = {{50 - s, 67.9}, {50, 20}, {50 + s, 67.9}};
  std::vector<ShapePoint> points;
  for (const OraclePoint& q : p) points.push_back({q.x, q.y});
  std::vector<uint8_t> seen[2];
  for (const double limit : {4.0, 3.0}) {
    // The limit is a setting that lasts beyond the call, so it has to be set before the drawing,
    // and the oracle is given the same value.
    setMiterLimit(limit);
    const DrawnCoverage drawn = drawnCoverage(
        [&](Image& t, uint32_t k, int32_t m) {
          strokePolyline(t, points.data(), 3, 4, kJoinMiter, kFalse, k, m);
        },
        kSize, kSize);
    // The comparison serves as the index: 0 for the limit of 4, 1 for the limit of 3.
    seen[limit == 3.0] = drawn.alpha;
    const StrokeOracle oracle = strokeOracle(p, 4, kJoinMiter, false, kCapButt, limit);
    expectCoverage(drawn,
                   stripCoverage([&](double y, auto& spans) { oracle.intervals(y, spans); }, 0, 0,
                                 kSize, kSize),
                   kStraight, "limit " + std::to_string(limit));
  }
  // Shows that the limit really changed the picture: the long point drawn in the first round is
  // missing from the second.
  EXPECT_NE(seen[0], seen[1]);
  // The other stroke tests do not set a limit, so one left at 3 would bevel miters that their
  // oracle expects to be kept.
  setMiterLimit(kDefaultMiterLimit);
}

// Shapes running off each side and corner of the target are the same
// pixels as the whole shape drawn on a larger one, seen through a window.
TEST_F(ShapeCoverageTest, ClippedOnEverySide) {
  // The small image stands for pixels 70 to 129 of the big one in both directions. The big one
  // holds every shape whole at every position used below.
  constexpr int32_t kBig = 200, kSmall = 60, kAt = 70;
  using Placed = std::function<void(Image&, double x, double y)>;
  // Every shape is placed by x and y alone, so the same call can draw it on either image. Some
  // draw a fill and then a stroke in another colour over it, which lets one comparison check both.
  const std::vector<Placed> shapes = {
      [](Image& t, double x, double y) { fillCircle(t, x, y, 20.5, 0xFFFFFFFF, kDrawCopy); },
      [](Image& t, double x, double y) {
        strokeEllipse(t, x, y, 25, 14, 3, 0xFFFFFFFF, kDrawCopy);
      },
      [](Image& t, double x, double y) {
        fillRoundedRectangle(t, x - 24, y - 14, 48, 28, 9, 0xFFFFFFFF, kDrawCopy);
      },
      // Offsets a double holds exactly, so that moving the shape moves
      // every edge by whole pixels.
      [](Image& t, double x, double y) {
        fillRectangle(t, x - 20.375, y - 12.625, 40.5, 25.125, 0xFFFFFFFF, kDrawCopy);
        strokeRectangle(t, x - 24.25, y - 15.75, 48.5, 31.375, 2.5, 0xFF0000FF, kDrawCopy);
      },
      [](Image& t, double x, double y) {
        std::vector<ShapePoint> star;
        for (int32_t i = 0; i < 5; ++i) {
          const double a = i * 4 * kOraclePi / 5;
          star.push_back({x + 30 * std::cos(a), y + 30 * std::sin(a)});
        }
        fillPolygon(t, star.data(), 5, kFillEvenOdd, 0xFFFFFFFF, kDrawCopy);
        strokePolyline(t, star.data(), 5, 3, kJoinMiter, kTrue, 0xFF0000FF, kDrawCopy);
      },
  };
  for (const Truth antialias : {kTrue, kFalse})
    for (const auto& [x, y] : {std::make_pair(62.5, 100.25), std::make_pair(137.25, 99.0),
                               std::make_pair(100.5, 61.75), std::make_pair(99.125, 138.875),
                               std::make_pair(61.0, 62.25), std::make_pair(139.375, 140.625)})
      for (size_t i = 0; i < shapes.size(); ++i) {
        // Also a lasting setting; it must be the same for both images, and it is put back to kTrue
        // after each comparison because the coverage tests rely on smooth edges.
        setShapeAntialias(antialias);
        Image big, small;
        createImage(big, kBig, kBig, 0, 32);
        createImage(small, kSmall, kSmall, 0, 32);
        shapes[i](big, x, y);
        // Moving by a whole 70 pixels keeps the position within the pixel: 62.5 becomes -7.5, so
        // the circle's centre is off the left side while part of it still reaches in.
        shapes[i](small, x - kAt, y - kAt);
        // Both images come from the same drawing code, so no tolerance is allowed. Counting the
        // differences gives one message per shape instead of one per pixel.
        int32_t differ = 0;
        for (int32_t yy = 0; yy < kSmall; ++yy)
          for (int32_t xx = 0; xx < kSmall; ++xx)
            differ += pixelAt(small.buffer, xx, yy) != pixelAt(big.buffer, kAt + xx, kAt + yy);
        EXPECT_EQ(differ, 0) << "shape " << i << " at " << x << ", " << y << " antialias "
                             << antialias;
        setShapeAntialias(kTrue);
      }
}

}  // namespace
}  // namespace brindle
