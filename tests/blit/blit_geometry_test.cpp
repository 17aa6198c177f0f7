// Clamping the part into the source and clipping it to the target.
#include <cmath>
#include <limits>

#include "blit_test_support.h"
#include "platform/blit_geometry.h"

namespace brindle::test {
namespace {

// Runs a table of placements through clipBlitRegion and compares the resulting region field by
// field. Each case gives the target and source sizes, a float position and the requested part. The
// expected regions show two stages: the part's corners are first clamped into the source without
// moving the target position, then the result is cut at the target's edges, which moves the source
// start along with it.
struct GeometryCase {
  const char* what;
  int32_t targetWidth, targetHeight, sourceWidth, sourceHeight;
  // Rounded to the nearest pixel with halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
  float x, y;
  // May lie outside the source. Start -5 with width 10 has corners -5 and 4, which clamp to 0 and
  // 4 and leave five columns.
  int32_t sourceX, sourceY, partWidth, partHeight;
  // When false, the expected region is left empty and is not compared.
  bool lands;
  BlitRegion expected;  // targetX, targetY, sourceX, sourceY, width, height
};

TEST(BlitGeometry, ClampsEachCornerAndClips) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In "clamped then clipped", columns 10 to 109 clamp to 10 to 29, which is 20 columns. Position
  // -2 then cuts two of them, leaving source column 12 and width 18.
  const GeometryCase cases[] = {
      {"whole part inside", 640, 480, 20, 10, 3, 4, 0, 0, 20, 10, true, {3, 4, 0, 0, 20, 10}},
      {"sourceX -5 width 10 draws columns 0-4 at x", 640, 480, 20, 10, 30, 0, -5, 0, 10, 1, true,
       {30, 0, 0, 0, 5, 1}},
      {"part right of the last column draws that column", 640, 480, 20, 10, 7, 0, 25, 0, 4, 2,
       true, {7, 0, 19, 0, 1, 2}},
      {"part wholly above shrinks to row 0", 640, 480, 20, 10, 0, 9, 0, -20, 3, 5, true,
       {0, 9, 0, 0, 3, 1}},
      {"part wholly left (right corner < 0) shrinks to column 0", 640, 480, 20, 10, 5, 0, -20, 0,
       10, 2, true, {5, 0, 0, 0, 1, 2}},
      {"part below the last row draws that row", 640, 480, 20, 10, 0, 0, 2, 40, 3, 5, true,
       {0, 0, 2, 9, 3, 1}},
      {"100x100 at (-10,-10) writes its lower-right 90x90 at 0,0", 640, 480, 100, 100, -10, -10, 0,
       0, 100, 100, true, {0, 0, 10, 10, 90, 90}},
      {"cut at right and bottom", 640, 480, 100, 100, 600, 450, 0, 0, 100, 100, true,
       {600, 450, 0, 0, 40, 30}},
      {"clamped then clipped", 50, 50, 30, 30, -2, 0, 10, 5, 100, 3, true, {0, 0, 12, 5, 18, 3}},
      {"2.5 rounds to 3", 640, 480, 4, 4, 2.5f, -0.4f, 0, 0, 4, 4, true, {3, 0, 0, 0, 4, 4}},
      {"-2.5 rounds to -3", 640, 480, 4, 4, -2.5f, 1.49f, 0, 0, 4, 4, true, {0, 1, 3, 0, 1, 4}},
      {"-0.5 rounds to -1", 640, 480, 4, 4, -0.5f, 0, 0, 0, 4, 4, true, {0, 0, 1, 0, 3, 4}},
      {"huge part sizes do not wrap", 640, 480, 8, 8, 0, 0, INT32_MAX, INT32_MAX, INT32_MAX,
       INT32_MAX, true, {0, 0, 7, 7, 1, 1}},
      {"lowest corner meets highest", 640, 480, 8, 8, 0, 0, INT32_MIN, INT32_MIN, INT32_MAX,
       INT32_MAX, true, {0, 0, 0, 0, 1, 1}},
      {"left of the target", 640, 480, 100, 100, -100, 0, 0, 0, 100, 100, false, {}},
      {"right of the target", 640, 480, 100, 100, 640, 0, 0, 0, 100, 100, false, {}},
      {"below the target", 640, 480, 100, 100, 0, 480, 0, 0, 100, 100, false, {}},
      {"empty part", 640, 480, 100, 100, 0, 0, 5, 5, 0, 10, false, {}},
      {"not a number", 640, 480, 4, 4, nan, 0, 0, 0, 4, 4, false, {}},
      {"far away", 640, 480, 4, 4, 1e20f, 0, 0, 0, 4, 4, false, {}},
      {"far left", 640, 480, 4, 4, -1e20f, 0, 0, 0, 4, 4, false, {}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    BlitRegion region;
    const bool lands = clipBlitRegion(c.targetWidth, c.targetHeight, c.sourceWidth,
                                      c.sourceHeight, c.x, c.y, c.sourceX, c.sourceY,
                                      c.partWidth, c.partHeight, region);
    // An assertion rather than an expectation: with the wrong answer here, comparing the region's
    // fields would mean nothing.
    ASSERT_EQ(lands, c.lands);
    if (!lands) continue;
    EXPECT_EQ(region.targetX, c.expected.targetX);
    EXPECT_EQ(region.targetY, c.expected.targetY);
    EXPECT_EQ(region.sourceX, c.expected.sourceX);
    EXPECT_EQ(region.sourceY, c.expected.sourceY);
    EXPECT_EQ(region.width, c.expected.width);
    EXPECT_EQ(region.height, c.expected.height);
  }
}

}  // namespace
}  // namespace brindle::test
