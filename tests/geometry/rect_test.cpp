// The eight forms of the point-in-rectangle test.
#include "engine/geometry/rect.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace brindle {
namespace {

// Every integer point is asked through all four forms that take one: the
// integer and float rectangles must agree with the expected answer.
void expectAllForms(const Rect& rect, int32_t px, int32_t py, Truth expected) {
  const RectF rectF{static_cast<float>(rect.x), static_cast<float>(rect.y),
                    static_cast<float>(rect.width), static_cast<float>(rect.height)};
  const Point p{px, py};
  const PointF pf{static_cast<float>(px), static_cast<float>(py)};
  EXPECT_EQ(contains(rect, px, py), expected) << px << "," << py;
  EXPECT_EQ(contains(rect, p), expected) << px << "," << py;
  EXPECT_EQ(contains(rect, pf.x, pf.y), expected) << px << "," << py;
  EXPECT_EQ(contains(rect, pf), expected) << px << "," << py;
  EXPECT_EQ(contains(rectF, px, py), expected) << px << "," << py;
  EXPECT_EQ(contains(rectF, p), expected) << px << "," << py;
  EXPECT_EQ(contains(rectF, pf.x, pf.y), expected) << px << "," << py;
  EXPECT_EQ(contains(rectF, pf), expected) << px << "," << py;
}

TEST(Contains, EdgesBelongToTheRectangle) {
  const Rect rect{10, 20, 5, 5};
  const struct {
    int32_t x, y;
    Truth expected;
  } cases[] = {{10, 20, kTrue}, {15, 25, kTrue},  {15, 20, kTrue},  {12, 22, kTrue},
               {9, 20, kFalse}, {16, 20, kFalse}, {10, 26, kFalse}, {10, 19, kFalse}};
  for (const auto& c : cases) expectAllForms(rect, c.x, c.y, c.expected);
}

TEST(Contains, ZeroSizeHoldsItsCornerNegativeSizeHoldsNothing) {
  const Rect dot{3, 4, 0, 0};
  for (int32_t y = 2; y <= 6; ++y) {
    for (int32_t x = 1; x <= 5; ++x) expectAllForms(dot, x, y, toTruth(x == 3 && y == 4));
  }
  const Rect negative{10, 10, -3, 5};
  for (int32_t x = 5; x <= 12; ++x) expectAllForms(negative, x, 12, kFalse);
}

TEST(Contains, FloatAndMixedForms) {
  const RectF rectF{0.0f, 0.0f, 1.5f, 1.5f};
  EXPECT_EQ(contains(rectF, 1.5f, 1.5f), kTrue);
  EXPECT_EQ(contains(rectF, PointF{1.51f, 0.0f}), kFalse);
  EXPECT_EQ(contains(rectF, 1, 1), kTrue);
  EXPECT_EQ(contains(rectF, Point{2, 0}), kFalse);

  const Rect rect{10, 20, 1, 1};
  EXPECT_EQ(contains(rect, 10.5f, 20.5f), kTrue);
  EXPECT_EQ(contains(rect, PointF{11.25f, 20.0f}), kFalse);
  EXPECT_EQ(contains(rect, 9.99f, 20.0f), kFalse);
}

TEST(Contains, FarEdgeSumsAreNotRounded) {
  // 16777216 + 1 is not a float; summed in float it would round down to the
  // origin and drop the far column.
  const RectF rectF{16777216.0f, 0.0f, 1.0f, 0.0f};
  EXPECT_EQ(contains(rectF, 16777217, 0), kTrue);
  EXPECT_EQ(contains(rectF, 16777218, 0), kFalse);

  // An integer rectangle whose far edge passes the 32-bit range neither wraps
  // nor loses precision when compared with a point.
  const Rect wide{INT32_MAX - 1, 0, 10, 0};
  EXPECT_EQ(contains(wide, INT32_MAX, 0), kTrue);
  EXPECT_EQ(contains(wide, INT32_MIN, 0), kFalse);
  // 16777219 as a float would round up to 16777220 and take that point in.
  const Rect big{0, 0, 16777219, 0};
  EXPECT_EQ(contains(big, 16777220.0f, 0.0f), kFalse);
  EXPECT_EQ(contains(big, 16777218.0f, 0.0f), kTrue);
  const RectF bigF{16777216.0f, 0.0f, 3.0f, 0.0f};
  EXPECT_EQ(contains(bigF, 16777220, 0), kFalse);
  EXPECT_EQ(contains(bigF, 16777219, 0), kTrue);
}

}  // namespace
}  // namespace brindle
