// The transform helpers: where they send points, how they compose, the
// inverse, and the bounds of a transformed image.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/image/transform.h"

namespace brindle {
namespace {

constexpr double kPi = 3.14159265358979323846;

void apply(const Transform& t, double u, double v, double& x, double& y) {
  x = t.a * u + t.b * v + t.c;
  y = t.d * u + t.e * v + t.f;
}

void expectMaps(const Transform& t, double u, double v, double x, double y) {
  double mx, my;
  apply(t, u, v, mx, my);
  EXPECT_NEAR(mx, x, 1e-9) << "(" << u << ", " << v << ")";
  EXPECT_NEAR(my, y, 1e-9) << "(" << u << ", " << v << ")";
}

TEST(TransformMatrix, HelpersSendPointsWhereTheySay) {
  expectMaps(identityTransform(), 3, 4, 3, 4);
  expectMaps(translated({}, 5, -2), 3, 4, 8, 2);
  expectMaps(scaled(translated({}, 1, 1), 2, 3), 1, 1, 4,
             6);  // the move first, then the scale
  // Positive angles turn clockwise on a screen whose y grows downward.
  expectMaps(rotated({}, kPi / 2), 1, 0, 0, 1);
  expectMaps(rotated({}, kPi / 6), 2, 0, 2 * std::cos(kPi / 6), 1);
  expectMaps(flippedX({}, 10), 0, 3, 10, 3);
  expectMaps(flippedX({}, 10), 10, 3, 0, 3);
  // (1, 0) flips to (1, 6) and then scales to (2, 12); a flip done last would give (2, 6).
  expectMaps(flippedY(scaled({}, 2, 2), 6), 1, 0, 2,
             12);  // flipped in the image, then scaled
  const Transform turn = about(rotated({}, kPi / 2), 4, 3);
  expectMaps(turn, 4, 3, 4, 3);  // the origin stays
  expectMaps(turn, 5, 3, 4, 4);
  // The first argument acts first: the origin moves to (1, 0) and then triples to (3, 0). The
  // other order would end at (1, 0).
  expectMaps(composed(translated({}, 1, 0), scaled({}, 3, 3)), 0, 0, 3, 0);
}

TEST(TransformMatrix, QuarterTurnsAreExact) {
  for (int quarter = -8; quarter <= 8; ++quarter) {
    const Transform t = rotated({}, quarter * kPi / 2);
    // kPi is rounded, so a plain std::cos of a quarter turn gives about 6e-17 instead of 0, which
    // this exact comparison refuses.
    for (double value : {t.a, t.b, t.d, t.e}) EXPECT_EQ(value, std::nearbyint(value)) << quarter;
  }
}

TEST(TransformMatrix, InverseUndoesTheTransformAndRefusesSingularOnes) {
  const Transform t = translated(rotated(scaled({}, 2.5, 0.5), 0.7), 11, -3);
  Transform inv;
  ASSERT_TRUE(inverse(t, inv));
  const Transform both = composed(t, inv);
  EXPECT_NEAR(both.a, 1, 1e-12);
  EXPECT_NEAR(both.b, 0, 1e-12);
  EXPECT_NEAR(both.c, 0, 1e-12);
  EXPECT_NEAR(both.d, 0, 1e-12);
  EXPECT_NEAR(both.e, 1, 1e-12);
  EXPECT_NEAR(both.f, 0, 1e-12);
  Transform untouched{7, 7, 7, 7, 7, 7};
  // In turn: dependent rows (1 * 4 - 2 * 2 = 0), all zeros, a NaN, an infinite offset, and a scale
  // whose determinant, 1e-400, underflows to 0 in double.
  for (const Transform& bad :
       {Transform{1, 2, 0, 2, 4, 0}, Transform{0, 0, 0, 0, 0, 0}, Transform{NAN, 0, 0, 0, 1, 0},
        Transform{1, 0, 0, 0, 1, INFINITY}, Transform{1e-200, 0, 0, 0, 1e-200, 0}}) {
    EXPECT_FALSE(inverse(bad, untouched));
    EXPECT_EQ(untouched.a, 7);
  }
}

TEST(TransformMatrix, BoundsCoverTheImageWithHalfAPixelAround) {
  Image image;
  image.width = 10;
  image.height = 4;
  // The image lands on 5..15 by 6..10. Half a pixel more gives 4.5..15.5 by 5.5..10.5, and
  // rounding outward gives 4..16 by 5..11.
  const Rect plain = transformedBounds(image, translated({}, 5, 6));
  EXPECT_EQ(plain.x, 4);
  EXPECT_EQ(plain.y, 5);
  EXPECT_EQ(plain.width, 12);
  EXPECT_EQ(plain.height, 6);
  // The turn sends (u, v) to (100 - v, u), so x spans 95.5..100.5 and y spans -0.5..10.5 before
  // rounding outward.
  const Rect turned = transformedBounds(image, translated(rotated({}, kPi / 2), 100, 0));
  EXPECT_EQ(turned.x, 95);
  EXPECT_EQ(turned.width, 6);
  EXPECT_EQ(turned.y, -1);
  EXPECT_EQ(turned.height, 12);
  const Rect singular = transformedBounds(image, Transform{1, 1, 3, 1, 1, 3});
  EXPECT_EQ(singular.width, 0);
  EXPECT_EQ(singular.height, 0);
  const Rect huge = transformedBounds(image, scaled({}, 1e15, 1e15));
  // Limited to edges beyond any target: the whole range of places a target can have.
  EXPECT_EQ(huge.x, -(1 << 30));
  // From -2^30 this width reaches 2^30 - 1; one more would not fit in int32_t.
  EXPECT_EQ(huge.width, INT32_MAX);
  const Rect across = transformedBounds(image, translated(scaled({}, 1e300, 1), -5e300, 0));
  EXPECT_LE(across.x, 0);
  // The image spans -5e300..5e300 here, so both sides must survive the limiting. The sum is taken
  // in 64 bits so that it cannot overflow.
  EXPECT_GE(int64_t{across.x} + across.width, 1 << 29);
}

}  // namespace
}  // namespace brindle
