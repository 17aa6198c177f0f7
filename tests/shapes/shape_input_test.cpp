// Degenerate and hostile input: zero sizes, coordinates that are not finite
// or are huge, polygons of a million points; and the bounds a call reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/shapes/shapes.h"
#include "tests/image/screen_fixture.h"
#include "tests/shapes/shape_oracle.h"
#include "tests/shapes/shape_support.h"

namespace brindle {
namespace {

// Runs shape calls on a 100 by 100 target and judges them by their pixels, by a reference
// coverage, or by the bounds they report. Each shape is a ShapeCall lambda taking target, colour
// and mode; drawnCoverage runs it and hands back one alpha per pixel. shapeBounds tells of the
// latest shape call, so it has to be read before another shape is drawn. The antialias setting is
// shared by all calls, and the test that changes it sets it back at the end.
class ShapeInputTest : public ScreenTest {};

constexpr int32_t kSize = 100;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Calls that draw nothing: the image stays clear and the bounds are empty.
TEST_F(ShapeInputTest, DegenerateAndNonFiniteInputDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The bad value is the x of the middle point alone, so looking at just the first or last point,
  // or at just y, would miss it.
  const ShapePoint bad[] = {{10, 10}, {nan, 50}, {60, 60}};
  const ShapePoint far[] = {{10, 10}, {inf, 50}, {60, 60}};
  // Entirely finite, so the calls that use it must be turned down for their count, rule or single
  // point, not for a coordinate.
  const ShapePoint fine[] = {{10, 10}, {80, 50}, {60, 60}};
  const std::vector<std::pair<std::string, ShapeCall>> calls = {
      {"circle of radius 0",
       [](Image& t, uint32_t k, int32_t m) { fillCircle(t, 50, 50, 0, k, m); }},
      {"negative radius", [](Image& t, uint32_t k, int32_t m) { fillCircle(t, 50, 50, -3, k, m); }},
      {"ellipse of height 0",
       [](Image& t, uint32_t k, int32_t m) { fillEllipse(t, 50, 50, 10, 0, k, m); }},
      {"stroke of width 0",
       [](Image& t, uint32_t k, int32_t m) { strokeCircle(t, 50, 50, 20, 0, k, m); }},
      {"rectangle of width 0",
       [](Image& t, uint32_t k, int32_t m) { fillRectangle(t, 10, 10, 0, 20, k, m); }},
      {"line of width 0",
       [](Image& t, uint32_t k, int32_t m) { drawLine(t, 1, 1, 50, 50, 0, kCapRound, k, m); }},
      {"line of length 0, butt",
       [](Image& t, uint32_t k, int32_t m) { drawLine(t, 20, 20, 20, 20, 5, kCapButt, k, m); }},
      {"NaN centre", [=](Image& t, uint32_t k, int32_t m) { fillCircle(t, nan, 50, 10, k, m); }},
      {"infinite radius",
       [=](Image& t, uint32_t k, int32_t m) { fillCircle(t, 50, 50, inf, k, m); }},
      {"NaN width", [=](Image& t, uint32_t k, int32_t m) { fillRectangle(t, 5, 5, nan, 9, k, m); }},
      {"infinite line end",
       [=](Image& t, uint32_t k, int32_t m) { drawLine(t, 5, 5, inf, 9, 3, kCapButt, k, m); }},
      {"NaN polygon point",
       [&](Image& t, uint32_t k, int32_t m) { fillPolygon(t, bad, 3, kFillNonZero, k, m); }},
      {"infinite polygon point",
       [&](Image& t, uint32_t k, int32_t m) { fillPolygon(t, far, 3, kFillEvenOdd, k, m); }},
      {"NaN polyline point",
       [&](Image& t, uint32_t k, int32_t m) { strokePolyline(t, bad, 3, 2, 0, kFalse, k, m); }},
      {"NaN rounding radius",
       [=](Image& t, uint32_t k, int32_t m) { fillRoundedRectangle(t, 5, 5, 40, 40, nan, k, m); }},
      {"polygon of 2 points",
       [&](Image& t, uint32_t k, int32_t m) { fillPolygon(t, fine, 2, kFillNonZero, k, m); }},
      {"null polygon",
       [](Image& t, uint32_t k, int32_t m) { fillPolygon(t, nullptr, 5, kFillNonZero, k, m); }},
      {"unknown fill rule",
       [&](Image& t, uint32_t k, int32_t m) { fillPolygon(t, fine, 3, 7, k, m); }},
      {"null polyline",
       [](Image& t, uint32_t k, int32_t m) { strokePolyline(t, nullptr, 3, 2, 0, kTrue, k, m); }},
      {"closed polyline of one point",
       [&](Image& t, uint32_t k, int32_t m) {
         // Round caps make no dot here, although a drawLine of length 0 with the same caps does
         // draw one in the next test.
         strokePolyline(t, fine, 1, 4, 0, kTrue, k, m, kCapRound);
       }},
  };
  for (const auto& [name, call] : calls) {
    // A real circle comes first so that the bounds are not empty already: a call that gave up
    // early and left the old bounds standing would otherwise pass.
    Image scratch;
    createImage(scratch, 4, 4, 0, 32);
    fillCircle(scratch, 1, 1, 1, kWhite, kDrawCopy);  // leaves bounds set before
    const DrawnCoverage drawn = drawnCoverage(call, kSize, kSize);
    int32_t inked = 0;
    // Counts any alpha above 0, so even the faintest trace of an edge fails.
    for (const uint8_t a : drawn.alpha) inked += a != 0;
    EXPECT_EQ(inked, 0) << name;
    const Rect bounds = shapeBounds();
    EXPECT_TRUE(bounds.width == 0 && bounds.height == 0) << name;
  }
}

// A line of no length has no direction, yet its caps still leave a mark as wide as the line; only
// the butt cap, in the test above, leaves none.
TEST_F(ShapeInputTest, ZeroLengthLinesDrawTheirCaps) {
  const DrawnCoverage round =
      drawnCoverage([](Image& t, uint32_t k,
                       int32_t m) { drawLine(t, 20.5, 20.5, 20.5, 20.5, 6, kCapRound, k, m); },
                    kSize, kSize);
  // Width 6 makes the two round caps meet as a disc of radius 3 about the point.
  expectCoverage(round, clippedCoverage({ellipseContour(20.5, 20.5, 3, 3)}, 0, 0, kSize, kSize), 2,
                 "round cap");
  const DrawnCoverage square =
      drawnCoverage([](Image& t, uint32_t k,
                       int32_t m) { drawLine(t, 20.5, 20.5, 20.5, 20.5, 6, kCapSquare, k, m); },
                    kSize, kSize);
  // Half the width is 3, so the square runs from 20.5 - 3 = 17.5 to 23.5 both ways, lies along the
  // axes, and half covers the pixels along its sides.
  expectCoverage(square, clippedCoverage({rectangleContour(17.5, 17.5, 6, 6)}, 0, 0, kSize, kSize),
                 1, "square cap");
}

TEST_F(ShapeInputTest, HugeCoordinatesAreClippedWithoutOverflow) {
  // A rectangle and a triangle far larger than the target cover all of it.
  const ShapePoint triangle[] = {{-1e300, -1e300}, {1e300, 0}, {-1e300, 1e300}};
  // The squares of these sizes, such as 1e250 squared, exceed the largest double (about 1.8e308),
  // so working that squares a radius or length as it stands would end in infinity.
  for (const ShapeCall& call : std::vector<ShapeCall>{
           [](Image&t, uint32_t k, int32_t m) {
             fillRectangle(t, -1e300, -1e300, 2e300, 2e300, k, m);
           },
           [&](Image&t, uint32_t k, int32_t m) { fillPolygon(t, triangle, 3, kFillNonZero, k, m); },
           [](Image&t, uint32_t k, int32_t m) { fillCircle(t, 50, 50, 1e250, k, m); },
           [](Image&t, uint32_t k, int32_t m) {
             drawLine(t, -1e200, 50, 1e200, 50, 1e10, kCapRound, k, m);
           },
       }) {
    const DrawnCoverage drawn = drawnCoverage(call, kSize, kSize);
    int32_t full = 0;
    // Only full coverage counts: all 100 * 100 = 10000 pixels must be 255, with no seam or soft
    // edge where clipping took place.
    for (const uint8_t a : drawn.alpha) full += a == 255;
    EXPECT_EQ(full, kSize * kSize);
  }
  // The top of a circle a billion pixels wide is a straight edge at y = 30.5.
  const DrawnCoverage edge = drawnCoverage(
      [](Image& t, uint32_t k, int32_t m) { fillCircle(t, 50, 1e9 + 30.5, 1e9, k, m); }, kSize,
      kSize);
  // Fifty pixels from the centre line the circle has dropped by just 50 * 50 / 2e9, about a
  // millionth of a pixel. Row 29 is therefore empty, row 30 half covered (0.5 * 255 is about 128)
  // and row 31 full, in every column.
  for (int32_t x = 0; x < kSize; ++x) {
    EXPECT_EQ(edge.at(x, 29), 0);
    EXPECT_NEAR(edge.at(x, 30), 128, 1);
    EXPECT_EQ(edge.at(x, 31), 255);
  }
  // Curves that no splitting makes flat still end: an ellipse 10^231 wide
  // and 10^-12 high, stroked 10^294 wide (what it covers is not the point).
  Image scratch;
  createImage(scratch, kSize, kSize, 0, 32);
  strokeEllipse(scratch, 2.07, 3.25e231, 3.25e231, 3.8e-12, 1.28e294, kWhite, kDrawCopy);
  // The ratio of these radii is 1e600, which no double holds, so dividing one by the other would
  // give infinity. As with the stroke above, the test only needs the call to return.
  fillEllipse(scratch, 2.07, 50, 1e300, 1e-300, kWhite, kDrawCopy);
  // A stroke around the whole target, from far outside it.
  const DrawnCoverage ring = drawnCoverage(
      [](Image& t, uint32_t k, int32_t m) { strokeCircle(t, 1e12, 50, 1e12, 20.5, k, m); }, kSize,
      kSize);
  // The circle's left side passes x = 0 and half the stroke is 10.25, so ink reaches x = 10.25.
  // Pixel 10 is a quarter covered, 0.25 * 255 or about 64. Doubles near 1e12 are about 0.0001
  // apart, fine enough for this.
  EXPECT_EQ(ring.at(0, 50), 255);
  EXPECT_EQ(ring.at(9, 50), 255);
  EXPECT_NEAR(ring.at(10, 50), 64, 2);
  EXPECT_EQ(ring.at(11, 50), 0);
}

TEST_F(ShapeInputTest, AMillionPointPolygonIsDrawn) {
  // The fixed seed repeats the same points on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  // Points reach 20 pixels past each side of the target, so many edges need clipping.
  std::uniform_real_distribution<double> where(-20, kSize + 20);
  std::vector<ShapePoint> points(1000000);
  for (ShapePoint& p : points) p = {where(random), where(random)};
  // Two runs cover both fill rules and both antialias settings without trying all four pairs.
  for (const auto& [rule, antialias] :
       {std::make_pair(kFillNonZero, kTrue), std::make_pair(kFillEvenOdd, kFalse)}) {
    setShapeAntialias(antialias);
    Image target;
    createImage(target, kSize, kSize, 0, 32);
    fillPolygon(target, points.data(), static_cast<int32_t>(points.size()), rule, kWhite,
                kDrawCopy);
    // The points span nearly all of -20 to 120, a width of 140. The bounds are not cut to the
    // target, or the width could not pass 100.
    EXPECT_GE(shapeBounds().width, kSize + 39);
  }
  // The setting outlives the call, so it goes back before the stroke below and for later tests.
  setShapeAntialias(kTrue);
  // And a long polyline (stroking costs several pieces per point).
  points.resize(100000);
  Image target;
  createImage(target, kSize, kSize, 0, 32);
  strokePolyline(target, points.data(), static_cast<int32_t>(points.size()), 2, kJoinMiter, kTrue,
                 kWhite, kDrawCopy);
  EXPECT_GT(shapeBounds().width, kSize);
}

// Hundreds of edges through the same few pixels, turning in every row: more
// than the exact working-out takes in one pixel, so those pixels sum their
// windings; and a thousand points in a small box. Both end, and every pixel
// drawn lies in the points' box.
TEST_F(ShapeInputTest, HundredsOfEdgesThroughOnePixel) {
  std::mt19937 random(11);
  // The first pair packs 400 points into a box 3 pixels wide, the second 1000 into one 40 wide.
  for (const auto& [count, side] : {std::make_pair(400, 3.0), std::make_pair(1000, 40.0)}) {
    std::uniform_real_distribution<double> where(10, 10 + side);
    std::vector<ShapePoint> points(static_cast<size_t>(count));
    for (ShapePoint& p : points) p = {where(random), where(random)};
    for (const int32_t rule : {kFillNonZero, kFillEvenOdd}) {
      const DrawnCoverage drawn = drawnCoverage(
          [&](Image& t, uint32_t k, int32_t m) {
            fillPolygon(t, points.data(), count, rule, k, m);
            // Strokes only the first fifth of the points, 80 or 200, over the fill in the same
            // coverage.
            strokePolyline(t, points.data(), count / 5, 0.5, kJoinMiter, kTrue, k, m);
          },
          kSize, kSize);
      int32_t drawnInside = 0, drawnOutside = 0;
      // For side 3 the points end at 13 and pixels 9 to 14 are allowed; for side 40, pixels 9 to
      // 51. The margin is there because half the stroke's width, 0.25, reaches past the points.
      const auto last = static_cast<int32_t>(10 + side) + 1;
      for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
          const bool inBox = x >= 9 && x <= last && y >= 9 && y <= last;
          (inBox ? drawnInside : drawnOutside) += drawn.at(x, y) != 0;
        }
      // Without this check a call that drew nothing would pass the one below.
      EXPECT_GT(drawnInside, 0);
      EXPECT_EQ(drawnOutside, 0);
    }
  }
}

TEST_F(ShapeInputTest, BoundsAreThePixelsACallCanTouch) {
  Image target;
  createImage(target, kSize, kSize, 0, 32);
  // Call it straight after the draw it is about, since it reads the bounds of the latest call.
  const auto expectBounds = [&](Rect expected, const std::string& name) {
    const Rect got = shapeBounds();
    EXPECT_TRUE(got.x == expected.x && got.y == expected.y && got.width == expected.width &&
                got.height == expected.height)
        << name << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
  };
  // The circle spans 5.5 to 15.5 across, which touches pixels 5 to 15, so 11 of them; down it is
  // 15 to 25.
  fillCircle(target, 10.5, 20.5, 5, kWhite, kDrawCopy);
  expectBounds({5, 15, 11, 11}, "circle");
  // Half the stroke adds 1 on each side: 4.5 to 16.5 touches pixels 4 to 16, which is 13.
  strokeCircle(target, 10.5, 20.5, 5, 2, kWhite, kDrawCopy);
  expectBounds({4, 14, 13, 13}, "stroked circle");
  // Edges exactly on pixel borders must not take in an extra row or column.
  fillRectangle(target, 10, 10, 10, 10, kWhite, kDrawCopy);
  expectBounds({10, 10, 10, 10}, "rectangle of 100 whole pixels");
  fillRect(target, Rect{-5, 7, 300, 2}, kWhite, kDrawCopy);
  expectBounds({-5, 7, 300, 2}, "fillRect, off the target");
  // Bounds follow from the shape, not from what got drawn: 995.5 to 1005.5 gives 995 and 11 even
  // here, whereas a degenerate shape reports empty bounds.
  fillCircle(target, 1000.5, 20.5, 5, kWhite, 40);  // not drawn: mode 40 and off the target
  expectBounds({995, 15, 11, 11}, "circle not drawn");
  // Everything a call draws lies inside its bounds.
  for (const ShapeCall& call : std::vector<ShapeCall>{
           [](Image&t, uint32_t k, int32_t m) {
             drawLine(t, 10.2, 30, 60, 70.7, 6, kCapSquare, k, m);
           },
           [](Image&t, uint32_t k, int32_t m) {
             strokeRoundedRectangle(t, 20, 20, 40, 30, 5, 4, k, m);
           },
           [](Image&t, uint32_t k, int32_t m) { strokeEllipse(t, 50, 50, 30, 10, 5, k, m); }}) {
    const DrawnCoverage drawn = drawnCoverage(call, kSize, kSize);
    const Rect b = shapeBounds();
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x)
        if (drawn.at(x, y)) {
          // This holds one way only: the bounds may be larger than the ink. ASSERT ends the test
          // at the first stray pixel instead of reporting each one.
          ASSERT_TRUE(x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
              << x << "," << y;
        }
  }
}

}  // namespace
}  // namespace brindle
