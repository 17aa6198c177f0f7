// Point lists: growth, bounds, clearing and circle outlines.
#include "engine/geometry/point_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace brindle {
namespace {

// Copies the points into pairs that compare and print as a whole. An empty list may have null
// points, since the loop then reads nothing.
std::vector<std::pair<int32_t, int32_t>> pointsOf(const PointList& list) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < list.count; ++i) out.emplace_back(list.points[i].x, list.points[i].y);
  return out;
}

void expectBounds(const PointList& list, int32_t x, int32_t y, int32_t w, int32_t h) {
  EXPECT_EQ(list.bounds.x, x);
  EXPECT_EQ(list.bounds.y, y);
  EXPECT_EQ(list.bounds.width, w);
  EXPECT_EQ(list.bounds.height, h);
}

// Bounds start as an empty rectangle at the origin and only widen, so the origin stays inside.
// Width is the difference of the edges, not a count of columns: after (10, 5) and (-3, 2) the
// edges are -3 and 10, giving 13.
TEST(PointList, BoundsGrowToHoldTheOriginAndEveryPoint) {
  PointList list;
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.points, nullptr);
  expectBounds(list, 0, 0, 0, 0);

  const struct {
    int32_t x, y;
    int32_t bx, by, bw, bh;
  } steps[] = {
      {10, 5, 0, 0, 10, 5},     // right and down
      {-3, 2, -3, 0, 13, 5},    // left edge moves, right edge stays
      {4, 3, -3, 0, 13, 5},     // inside: unchanged
      {4, -7, -3, -7, 13, 12},  // top edge moves, bottom stays
      {20, 30, -3, -7, 23, 37},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(addXY(list, s.x, s.y), kTrue);
    expectBounds(list, s.bx, s.by, s.bw, s.bh);
  }
  ASSERT_EQ(list.count, 5);
  EXPECT_EQ(list.points[1].x, -3);
  EXPECT_EQ(list.points[4].y, 30);
}

// The argument is an element of the list's own array. An add that moved the array first and read
// the point afterwards would read released storage. Copies of point 0 sit at the odd indices, so
// index 127 must still hold (0, 0).
TEST(PointList, AddingAPointOfTheListItselfCopiesItBeforeGrowing) {
  PointList list;
  for (int32_t i = 0; i < 64; ++i) {
    ASSERT_EQ(addXY(list, i, -i), kTrue);
    ASSERT_EQ(addPoint(list, list.points[0]), kTrue);
  }
  EXPECT_EQ(list.count, 128);
  EXPECT_EQ(list.points[127].x, 0);
  EXPECT_EQ(list.points[127].y, 0);
}

// After a clear the bounds describe the points added so far, not those now held: x from -4 to 6
// and y from -2 to 9 give 10 by 11, and the later point (1, 1) lies inside and changes nothing.
TEST(PointList, ClearPointsKeepsTheBounds) {
  PointList list;
  addXY(list, -4, 9);
  addXY(list, 6, -2);
  clearPoints(list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.points, nullptr);
  expectBounds(list, -4, -2, 10, 11);

  addXY(list, 1, 1);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.points[0].x, 1);
  expectBounds(list, -4, -2, 10, 11);
}

// The true width, 4294967295, does not fit. After saturation x + width is -1, so the right edge
// can no longer be derived from these bounds.
TEST(PointList, BoundsWiderThanTheIntegerRangeSaturate) {
  PointList list;
  addXY(list, INT32_MAX, 0);
  addXY(list, INT32_MIN, 0);
  EXPECT_EQ(list.bounds.x, INT32_MIN);
  EXPECT_EQ(list.bounds.width, INT32_MAX);
}

// Below radius 2 the outline is four corners, starting at (cx - r, cy - r) and then changing x, y
// and x again. The same formula serves radius -1, which therefore starts at (6, 6), and radius 0
// repeats the centre four times.
TEST(CircleOutline, SmallRadiiGiveTheSquaresCorners) {
  const struct {
    int32_t radius;
    std::vector<std::pair<int32_t, int32_t>> expected;
  } cases[] = {
      {1, {{4, 4}, {6, 4}, {6, 6}, {4, 6}}},
      {0, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
      {-1, {{6, 6}, {4, 6}, {4, 4}, {6, 4}}},
  };
  for (const auto& c : cases) {
    PointList list;
    EXPECT_EQ(addCircleOutline(list, 5, 5, c.radius, 3), kTrue);
    EXPECT_EQ(pointsOf(list), c.expected) << "radius " << c.radius;
  }
}

// Every point lies on the circle to within the half pixel of its rounding, the
// outline is symmetric about both axes, and its extremes are reached.
void expectCircle(const PointList& list, int32_t cx, int32_t cy, int32_t radius) {
  // The set drops the repeated points that mirroring leaves on the axes and makes the reflection
  // lookups below simple.
  std::set<std::pair<int32_t, int32_t>> set;
  for (int32_t i = 0; i < list.count; ++i) {
    const double dx = list.points[i].x - cx, dy = list.points[i].y - cy;
    // Rows have whole y values, so only x is rounded. Moving x by at most half a pixel changes the
    // distance to the centre by no more than that; the 1e-9 absorbs floating-point error.
    EXPECT_LE(std::fabs(std::hypot(dx, dy) - radius), 0.5 + 1e-9)
        << list.points[i].x << "," << list.points[i].y;
    set.emplace(list.points[i].x, list.points[i].y);
  }
  for (const auto& [x, y] : set) {
    EXPECT_TRUE(set.count({2 * cx - x, y})) << x << "," << y;
    EXPECT_TRUE(set.count({x, 2 * cy - y})) << x << "," << y;
  }
  EXPECT_TRUE(set.count({cx - radius, cy}));
  EXPECT_TRUE(set.count({cx + radius, cy}));
  EXPECT_TRUE(set.count({cx, cy - radius}));
  EXPECT_TRUE(set.count({cx, cy + radius}));
}

TEST(CircleOutline, RealOutlinesLieOnTheCircle) {
  const struct {
    int32_t cx, cy, radius, step;
    // Rows in one quarter: those from 0 up to but not including the radius, in strides of step,
    // plus the top row. Radius 37 with step 5 has 0, 5, ... 35, which is 8, and the top makes 9.
    int32_t quarterRows;
  } cases[] = {
      {100, 80, 10, 1, 11},
      {-20, 7, 37, 1, 38},
      {0, 0, 37, 5, 9},
      {50, 50, 2, 1, 3},
  };
  for (const auto& c : cases) {
    PointList list;
    ASSERT_EQ(addCircleOutline(list, c.cx, c.cy, c.radius, c.step), kTrue);
    // Two mirrorings double the quarter twice. Points on the axes are kept twice, so this count
    // exceeds the number of distinct points.
    EXPECT_EQ(list.count, 4 * c.quarterRows) << "radius " << c.radius;
    expectCircle(list, c.cx, c.cy, c.radius);
    // The quarter runs from the leftmost point up to the top one.
    EXPECT_EQ(list.points[0].x, c.cx - c.radius);
    EXPECT_EQ(list.points[0].y, c.cy);
    EXPECT_EQ(list.points[c.quarterRows - 1].x, c.cx);
    EXPECT_EQ(list.points[c.quarterRows - 1].y, c.cy - c.radius);
  }
}

TEST(CircleOutline, StepIsClampedIntoOneToRadiusLessOne) {
  // For radius 10 the usable steps are 1 to 9: 0 and -4 act as 1, while 10 and 1000 act as 9.
  const struct { int32_t step, sameAs; } cases[] = {{0, 1}, {-4, 1}, {9, 9}, {10, 9}, {1000, 9}};
  for (const auto& c : cases) {
    PointList asked, clamped;
    addCircleOutline(asked, 0, 0, 10, c.step);
    addCircleOutline(clamped, 0, 0, 10, c.sameAs);
    EXPECT_EQ(pointsOf(asked), pointsOf(clamped)) << "step " << c.step;
  }
  // Step 9 of radius 10: rows 0 and -9, then the top row -10.
  PointList list;
  addCircleOutline(list, 0, 0, 10, 9);
  ASSERT_EQ(list.count, 12);
  EXPECT_EQ(list.points[1].y, -9);
  EXPECT_EQ(list.points[1].x, -4);  // -sqrt(19) = -4.36
}

TEST(CircleOutline, MirrorsTakeInPointsAlreadyInTheList) {
  PointList list;
  addXY(list, 1, 2);
  ASSERT_EQ(addCircleOutline(list, 10, 10, 1, 1), kTrue);  // corners: no mirroring
  EXPECT_EQ(list.count, 5);

  PointList mirrored;
  addXY(mirrored, 1, 2);
  ASSERT_EQ(addCircleOutline(mirrored, 10, 10, 2, 1), kTrue);
  // (1 point + 3 quarter points) * 4, the old point reflected with the rest.
  ASSERT_EQ(mirrored.count, 16);
  const auto points = pointsOf(mirrored);
  // Mirroring appends the reflections in reverse order, so the outline continues from where it
  // stopped. About x = 10, the last point (10, 8) comes first and the old point (1, 2) becomes
  // (19, 2) at the end; the second pass does the same to all eight points about y = 10.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {1, 2},   {8, 10},  {8, 9},   {10, 8},  // before + quarter
      {10, 8},  {12, 9},  {12, 10}, {19, 2},  // mirrored about x = 10
      {19, 18}, {12, 10}, {12, 11}, {10, 12}, {10, 12}, {8, 11}, {8, 10}, {1, 18}};
  EXPECT_EQ(points, expected);
}

TEST(CircleOutline, LargeRadiiNeitherOverflowNorLeaveTheRange) {
  PointList list;
  const int32_t radius = 1000000;  // its square does not fit 32 bits
  ASSERT_EQ(addCircleOutline(list, 0, 0, radius, radius / 4), kTrue);
  EXPECT_EQ(list.count, 4 * 5);  // rows 0, -250000, -500000, -750000 and the top
  expectCircle(list, 0, 0, radius);

  PointList edge;
  addXY(edge, 7, 7);
  // The right extreme would be INT32_MAX + 5, outside the range, so the call is refused.
  EXPECT_EQ(addCircleOutline(edge, INT32_MAX - 5, 0, 10, 1), kFalse);
  // The extremes would fit here, but a quarter at step 1 has 2^31 rows, more than an int32_t index
  // can reach.
  EXPECT_EQ(addCircleOutline(edge, 0, 0, INT32_MAX, 1), kFalse);
  // A point already in the list whose reflection would leave the range.
  addXY(edge, INT32_MIN, 0);
  // The circle itself fits, but reflecting INT32_MIN about x = 100 gives 200 + 2147483648, which
  // is above INT32_MAX.
  EXPECT_EQ(addCircleOutline(edge, 100, 0, 10, 1), kFalse);
  // Refused calls must leave the list as it was: only the two points added by hand remain, and the
  // bounds show no trace of a circle row above y = 0.
  EXPECT_EQ(edge.count, 2);
  expectBounds(edge, INT32_MIN, 0, INT32_MAX, 7);
}

}  // namespace
}  // namespace brindle
