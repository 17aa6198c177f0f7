// Where the screen stands in the window, which screen pixel lies under every
// window column and row (against a brute-force search of the scaled pixel
// areas), moving the pointer onto a pixel, and the scaler drawing exactly the
// pixel the pointer reports.
#include "platform/screen_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/screen_scaler.h"

namespace brindle {
namespace {

struct Sizes {
  int32_t windowWidth, windowHeight, drawableWidth, drawableHeight;
  bool wholeMultiples;
};

// Odd windows for a 640x480 screen: upscaled by awkward ratios, full HD,
// shrunk, one point over two pixels, and whole multiples with bars.
const Sizes kOddWindows[] = {
    {641, 481, 641, 481, false},   {1001, 737, 1001, 737, false}, {960, 720, 960, 720, false},
    {1920, 1080, 1920, 1080, false}, {319, 239, 319, 239, false}, {641, 481, 1282, 962, false},
    {1001, 737, 1001, 737, true},  {1920, 1080, 1920, 1080, true}, {500, 500, 500, 500, true},
};

// The screen pixel whose scaled area [start + s*P/S, start + (s+1)*P/S)
// holds the centre (p + 1/2) * D / W of window position p, found by trying
// every candidate, in integers scaled by 2*W*S.
int32_t bruteForce(const PlacementAxis& a, int32_t p) {
  const int64_t centre = (2 * static_cast<int64_t>(p) + 1) * a.drawableSize * a.screenSize;
  for (int32_t s = -4 * a.screenSize; s < 5 * a.screenSize; ++s) {
    const int64_t from =
        2 * static_cast<int64_t>(a.windowSize) * (int64_t{a.placedStart} * a.screenSize +
                                                   int64_t{s} * a.placedSize);
    const int64_t to = from + 2 * static_cast<int64_t>(a.windowSize) * a.placedSize;
    if (from <= centre && centre < to) return s;
  }
  return INT32_MIN;
}

std::string describe(const Sizes& s) {
  return std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight) + " over " +
         std::to_string(s.drawableWidth) + "x" + std::to_string(s.drawableHeight) +
         (s.wholeMultiples ? " whole multiples" : "");
}

TEST(ScreenPlacement, FitsCentredWithBarsOrByWholeMultiples) {
  struct Case {
    int32_t drawableWidth, drawableHeight;
    bool wholeMultiples;
    ScreenPlacement expected;
  };
  const Case cases[] = {
      {640, 480, false, {0, 0, 640, 480}},    {1280, 960, false, {0, 0, 1280, 960}},
      {641, 481, false, {0, 0, 641, 481}},    {1001, 737, false, {9, 0, 983, 737}},
      {1920, 1080, false, {240, 0, 1440, 1080}}, {960, 900, false, {0, 90, 960, 720}},
      {320, 240, false, {0, 0, 320, 240}},    {1920, 1080, true, {320, 60, 1280, 960}},
      {1001, 737, true, {180, 128, 640, 480}}, {2000, 1500, true, {40, 30, 1920, 1440}},
      // Smaller than the screen: whole multiples fall back to the fit.
      {320, 300, true, {0, 30, 320, 240}},    {0, 480, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ScreenPlacement p = placeScreen(c.drawableWidth, c.drawableHeight, 640, 480,
                                          c.wholeMultiples);
    const std::string which = std::to_string(c.drawableWidth) + "x" +
                              std::to_string(c.drawableHeight) + (c.wholeMultiples ? " x" : "");
    EXPECT_EQ(p.x, c.expected.x) << which;
    EXPECT_EQ(p.y, c.expected.y) << which;
    EXPECT_EQ(p.width, c.expected.width) << which;
    EXPECT_EQ(p.height, c.expected.height) << which;
  }
}

TEST(ScreenPlacement, EveryColumnAndRowMapsToThePixelWhoseAreaHoldsIt) {
  for (const Sizes& s : kOddWindows) {
    const ScreenPlacement placement =
        placeScreen(s.drawableWidth, s.drawableHeight, 640, 480, s.wholeMultiples);
    const PlacementAxis axes[] = {
        horizontalAxis(placement, s.windowWidth, s.drawableWidth, 640),
        verticalAxis(placement, s.windowHeight, s.drawableHeight, 480)};
    for (const PlacementAxis& axis : axes) {
      std::vector<bool> hit(static_cast<size_t>(axis.screenSize), false);
      for (int32_t p = -3; p < axis.windowSize + 3; ++p) {
        const int32_t got = screenCoordinate(axis, p);
        ASSERT_EQ(got, bruteForce(axis, p)) << describe(s) << " position " << p;
        if (got >= 0 && got < axis.screenSize) hit[static_cast<size_t>(got)] = true;
      }
      // Scaled up, every screen pixel has a window position over it.
      if (axis.placedSize * axis.windowSize >= axis.screenSize * axis.drawableSize)
        for (int32_t x = 0; x < axis.screenSize; ++x)
          EXPECT_TRUE(hit[static_cast<size_t>(x)]) << describe(s) << " pixel " << x;
    }
  }
}

TEST(ScreenPlacement, BarsLieOutsideTheScreenAndMovingThePointerLandsOnThePixel) {
  // 1920x1080 full screen: bars of 240 columns each side.
  const ScreenPlacement placement = placeScreen(1920, 1080, 640, 480, false);
  const PlacementAxis axis = horizontalAxis(placement, 1920, 1920, 640);
  EXPECT_EQ(screenCoordinate(axis, 239), -1);
  EXPECT_EQ(screenCoordinate(axis, 240), 0);
  EXPECT_EQ(screenCoordinate(axis, 1679), 639);
  EXPECT_EQ(screenCoordinate(axis, 1680), 640);
  EXPECT_LT(screenCoordinate(axis, 0), -1);
  for (const Sizes& s : kOddWindows) {
    const ScreenPlacement p =
        placeScreen(s.drawableWidth, s.drawableHeight, 640, 480, s.wholeMultiples);
    const PlacementAxis h = horizontalAxis(p, s.windowWidth, s.drawableWidth, 640);
    if (p.width * s.windowWidth < 640 * s.drawableWidth) continue;  // Not every pixel shows.
    for (int32_t x = -2; x < 642; ++x)
      ASSERT_EQ(screenCoordinate(h, windowCoordinate(h, x)), x) << describe(s) << " pixel " << x;
  }
  // A degenerate axis (a minimised window) leaves positions alone.
  EXPECT_EQ(screenCoordinate({0, 0, 0, 0, 640}, 17), 17);
  EXPECT_EQ(screenCoordinate({100, 100, 0, 100, 640}, INT32_MAX),
            screenCoordinate({100, 100, 0, 100, 640}, 1 << 21));
}

TEST(ScreenScaler, DrawsUnderEveryWindowPixelTheScreenPixelThePointerReports) {
  std::vector<uint32_t> screen(640 * 480);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) screen[static_cast<size_t>(y * 640 + x)] = (x << 12) | y;
  for (const Sizes& s : kOddWindows) {
    if (s.windowWidth != s.drawableWidth) continue;  // The scaler works in drawable pixels.
    const ScreenPlacement p =
        placeScreen(s.drawableWidth, s.drawableHeight, 640, 480, s.wholeMultiples);
    ScreenScaler scaler;
    ASSERT_TRUE(buildScaler(scaler, p, 640, 480));
    std::vector<uint32_t> out(static_cast<size_t>(p.width) * p.height, 0xDEADBEEFu);
    scaleRows(scaler, screen.data(), 0, p.height - 1, reinterpret_cast<uint8_t*>(out.data()),
              p.width * 4);
    const PlacementAxis h = horizontalAxis(p, s.windowWidth, s.drawableWidth, 640);
    const PlacementAxis v = verticalAxis(p, s.windowHeight, s.drawableHeight, 480);
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < p.width; ++x) {
        const uint32_t want = (static_cast<uint32_t>(screenCoordinate(h, p.x + x)) << 12) |
                              static_cast<uint32_t>(screenCoordinate(v, p.y + y));
        ASSERT_EQ(out[static_cast<size_t>(y) * p.width + x], want)
            << describe(s) << " at " << p.x + x << "," << p.y + y;
      }
    // Changed screen rows name exactly the placed rows showing them.
    int32_t first = 0, last = 0;
    placedRowsFor(scaler, 100, 101, &first, &last);
    ASSERT_LE(first, last) << describe(s);
    // (Shrunk, a row may not show at all.)
    EXPECT_GE(screenCoordinate(v, p.y + first), 100);
    EXPECT_LE(screenCoordinate(v, p.y + last), 101);
    EXPECT_LT(screenCoordinate(v, p.y + first - 1), 100);
    if (last + 1 < p.height) EXPECT_GT(screenCoordinate(v, p.y + last + 1), 101);
    placedRowsFor(scaler, 480, 500, &first, &last);
    EXPECT_GT(first, last);
  }
}

}  // namespace
}  // namespace brindle
