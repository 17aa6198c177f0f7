// Shapes in every drawing mode against the image they stand for, aliased
// drawing's centre rule, and fillRect against drawing an image of its size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/shapes/shapes.h"
#include "platform/blit.h"
#include "tests/image/screen_fixture.h"
#include "tests/shapes/shape_oracle.h"
#include "tests/shapes/shape_support.h"

namespace brindle {
namespace {

// Compares what a shape call leaves in an image or on the screen, pixel by pixel, with a picture
// built another way: from the shape's measured coverage, from an image drawn in its place, or from
// a formula for each pixel. Where blending matters, both sides start from the same painted
// background, made afresh each round. Antialiasing, the screen lock and the screen clip are shared
// state, so each test that changes one puts it back.
class ShapeModesTest : public ScreenTest {};

constexpr int32_t kSize = 64;
// The alphas are 255, 128, 26 and 0; the last colour is fully transparent but still has colour
// bits, which a mode could let through.
constexpr uint32_t kColours[] = {0xFFE03010, 0x80FFFFFF, 0x1A20C040, 0x00336699};

// A picture with every channel varying, alpha included.
void paintPicture(Image& image, int32_t width, int32_t height) {
  createImage(image, width, height, 0, 32);
  // The masks keep each value in its own byte. At (10, 20) the bytes from the top are 130, 50, 180
  // and 74, the last from 30 * 11 = 330 & 255. The result depends on position alone, so two images
  // painted alike start out equal.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      setPixelAt(image.buffer, x, y,
                 (static_cast<uint32_t>((x * 7 + y * 3) & 255) << 24) |
                     (static_cast<uint32_t>(x * 5 & 255) << 16) |
                     (static_cast<uint32_t>(y * 9 & 255) << 8) | ((x ^ y) * 11 & 255));
}

// The pixel the one-image rule gives a pixel of the shape.
uint32_t shapePixel(uint32_t colour, uint8_t coverage) {
  // Coverage scales the alpha only, rounded to nearest, and leaves the colour bits as they are:
  // alpha 128 at coverage 128 gives 64.25, so 64.
  const uint32_t alpha = static_cast<uint32_t>(std::lround((colour >> 24) * coverage / 255.0));
  return (colour & 0xFFFFFF) | alpha << 24;
}

// Draws the shape's image pixel by pixel, skipping coverage 0, with
// drawImageOnto in `mode`.
void drawAsImage(const DrawnCoverage& coverage, Image& target, uint32_t colour, int32_t mode) {
  Image pixel;
  createImage(pixel, 1, 1, 0, 32);
  for (int32_t y = 0; y < coverage.height; ++y)
    for (int32_t x = 0; x < coverage.width; ++x) {
      // Coverage 0 means outside the shape, which is not the same as a covered pixel whose colour
      // has alpha 0: that one is still drawn, and the mode decides what it does.
      if (coverage.at(x, y) == 0) continue;
      setPixelAt(pixel.buffer, 0, 0, shapePixel(colour, coverage.at(x, y)));
      // The zeros ask for the whole source image, here its single pixel.
      drawImageOnto(pixel, target, x, y, 0, 0, 0, 0, mode);
    }
}

std::vector<ShapeCall> modeShapes() {
  // Static, so the lambdas can use it without capturing it and it is still there after this
  // function returns.
  static const std::vector<ShapePoint> star = [] {
    std::vector<ShapePoint> points;
    for (int32_t i = 0; i < 5; ++i) {
      // Steps of 144 degrees visit the corners in the order of a five-pointed star, so the outline
      // crosses itself and winds twice round the middle.
      const double t = i * 4 * kOraclePi / 5;
      // The radius of 26 keeps the star, stroke included, inside the 64 pixel target.
      points.push_back({32.3 + 26 * std::cos(t), 31.6 + 26 * std::sin(t)});
    }
    return points;
  }();
  return {
      [](Image& t, uint32_t k, int32_t m) { fillCircle(t, 30.4, 33.1, 20.2, k, m); },
      // Overlapping pieces of one stroke count once.
      [](Image& t, uint32_t k, int32_t m) {
        strokePolyline(t, star.data(), 5, 5, kJoinRound, kTrue, k, m);
      },
      [](Image& t, uint32_t k, int32_t m) { fillPolygon(t, star.data(), 5, kFillNonZero, k, m); },
      // Rows drawn as runs, the same runs repeated down the straight sides.
      [](Image& t, uint32_t k, int32_t m) {
        strokeRoundedRectangle(t, 8.3, 9.6, 45.2, 40.1, 9, 3, k, m);
      },
      [](Image& t, uint32_t k, int32_t m) { strokeRectangle(t, 5.5, 6.25, 50.3, 44.7, 2.5, k, m); },
      // Rows of a whole edge pixel, a run and another, and rows of part height.
      [](Image& t, uint32_t k, int32_t m) { fillRectangle(t, 3.3, 4.6, 40.5, 30.7, k, m); },
  };
}

TEST_F(ShapeModesTest, EveryModeDrawsTheShapeAsOneImage) {
  for (const Truth antialias : {kTrue, kFalse}) {
    // Has to come before the coverage is measured and stay unchanged while the modes are drawn, or
    // the two sides would show different edges.
    setShapeAntialias(antialias);
    const std::vector<ShapeCall> shapes = modeShapes();
    for (size_t s = 0; s < shapes.size(); ++s) {
      // Measured once per shape and setting, then reused for all 4 * 38 = 152 pairs of colour and
      // mode.
      const DrawnCoverage coverage = drawnCoverage(shapes[s], kSize, kSize);
      for (const uint32_t colour : kColours)
        for (int32_t mode = 0; mode <= 37; ++mode) {
          // Fresh images for each pair, because the modes work on what is already there and an
          // earlier result would carry over.
          Image drawn, expected;
          paintPicture(drawn, kSize, kSize);
          paintPicture(expected, kSize, kSize);
          shapes[s](drawn, colour, mode);
          drawAsImage(coverage, expected, colour, mode);
          EXPECT_TRUE(blockBytes(drawn.buffer) == blockBytes(expected.buffer))
              << "shape " << s << " mode " << mode << " colour " << std::hex << colour
              << " antialias " << antialias;
        }
    }
  }
  setShapeAntialias(kTrue);
}

TEST_F(ShapeModesTest, OtherModesDrawNothing) {
  // Modes 0 to 37 draw; these values lie just outside both ends and far beyond.
  for (const int32_t mode : {-1, 38, 39, 1000}) {
    Image drawn;
    paintPicture(drawn, kSize, kSize);
    const std::vector<uint8_t> before = blockBytes(drawn.buffer);
    // All the shapes go onto one image, since none of them may change it; a single comparison then
    // serves for the lot.
    for (const ShapeCall& shape : modeShapes()) shape(drawn, 0xFFFFFFFF, mode);
    fillRect(drawn, Rect{1, 1, 30, 30}, 0xFFFFFFFF, mode);
    EXPECT_TRUE(blockBytes(drawn.buffer) == before) << "mode " << mode;
  }
}

TEST_F(ShapeModesTest, OntoTheScreenLikeOntoAnImageWithoutQueueingRedraws) {
  // `screen` is never given a buffer by createImage; what is drawn onto it is read back from
  // backend_.pixels.
  Image screen, picture;
  paintPicture(picture, 640, 480);
  for (const bool locked : {false, true})
    for (const int32_t mode : {0, 2, 6, 7, 9, 22, 37}) {
      // Covers the whole screen again, so the circle of the round before is gone.
      drawImageOnto(picture, screen, 0, 0, 0, 0, 0, 0, kDrawCopy);
      Image copy;
      paintPicture(copy, 640, 480);
      if (locked) lockScreen();
      // Off the bottom-right corner.
      fillCircle(screen, 630.5, 470.25, 30, 0xC0FF8020, mode);
      // The call has to leave the lock as it found it, whether it was held or not.
      EXPECT_EQ(backend_.screenLocked(), locked);
      if (locked) unlockScreen();
      fillCircle(copy, 630.5, 470.25, 30, 0xC0FF8020, mode);
      int32_t differ = 0;
      for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
          differ += backend_.pixels[static_cast<size_t>(y) * 640 + x] != pixelAt(copy.buffer, x, y);
      EXPECT_EQ(differ, 0) << "mode " << mode;
      EXPECT_EQ(engine().redrawList.count, 0) << "drawing a shape queues no redraw";
    }
}

// A draw clip on the screen (what setDrawClip sets for a draw pass) keeps
// every shape inside it: within the clip the pixels are those of the shape
// drawn unclipped, outside nothing changes, whichever side the clip cuts.
TEST_F(ShapeModesTest, OntoTheScreenWithinTheDrawClip) {
  Image screen, picture;
  paintPicture(picture, 640, 480);
  // The clips cut the shapes from different sides. The 1 by 1 clip touches none of them, and the 3
  // by 3 one lies within the small circle's extent (118.1 to 122.5 across), so it cuts that circle
  // on all four sides.
  const Rect clips[] = {{100, 100, 40, 30}, {95, 80, 13, 90}, {130, 60, 200, 51}, {0, 0, 1, 1},
                        {119, 111, 3, 3},   {116, 100, 5, 40}};
  for (const Rect& clip : clips)
    for (const int32_t mode : {0, 6, 22}) {
      // Drawn before the clip is set, so the whole screen is reset and not just a part.
      drawImageOnto(picture, screen, 0, 0, 0, 0, 0, 0, kDrawCopy);
      Image whole;
      paintPicture(whole, 640, 480);
      const std::vector<ShapePoint> star = {{90, 70}, {150, 150}, {60, 120}, {160, 90}, {80, 160}};
      lockScreen();  // as in a draw pass
      setScreenClip(clip.x, clip.y, clip.width, clip.height);
      fillCircle(screen, 120.3, 112.7, 25, 0xC0FF8020, mode);
      fillCircle(screen, 120.3, 112.7, 2.2, 0x80FF8020, mode);
      fillPolygon(screen, star.data(), 5, kFillEvenOdd, 0x904080FF, mode);
      strokeRoundedRectangle(screen, 97.5, 90.25, 41, 37.5, 6, 3, 0xA040FF80, mode);
      strokeRectangle(screen, 93.5, 86.25, 49, 45.5, 2.5, 0xA0FF4080, mode);
      fillRectangle(screen, 110.2, 104.6, 19.3, 17.1, 0x80FF40FF, mode);
      fillRect(screen, Rect{104, 96, 27, 31}, 0x6040C0FF, mode);
      // The clip must go before the next round, whose opening copy has to reach the whole screen.
      clearScreenClip();
      unlockScreen();
      // The same seven calls in the same order as above, because they overlap and blend with each
      // other. A change to one list has to be made in the other.
      fillCircle(whole, 120.3, 112.7, 25, 0xC0FF8020, mode);
      fillCircle(whole, 120.3, 112.7, 2.2, 0x80FF8020, mode);
      fillPolygon(whole, star.data(), 5, kFillEvenOdd, 0x904080FF, mode);
      strokeRoundedRectangle(whole, 97.5, 90.25, 41, 37.5, 6, 3, 0xA040FF80, mode);
      strokeRectangle(whole, 93.5, 86.25, 49, 45.5, 2.5, 0xA0FF4080, mode);
      fillRectangle(whole, 110.2, 104.6, 19.3, 17.1, 0x80FF40FF, mode);
      fillRect(whole, Rect{104, 96, 27, 31}, 0x6040C0FF, mode);
      int32_t wrong = 0;
      for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
          // The right and bottom limits are outside: the clip at x = 95 with width 13 takes
          // columns 95 to 107.
          const bool in = x >= clip.x && x < clip.x + clip.width && y >= clip.y &&
                          y < clip.y + clip.height;
          const uint32_t want = in ? pixelAt(whole.buffer, x, y) : pixelAt(picture.buffer, x, y);
          wrong += backend_.pixels[static_cast<size_t>(y) * 640 + x] != want;
        }
      EXPECT_EQ(wrong, 0) << "mode " << mode << ", clip " << clip.x << "," << clip.y;
    }
}

// Aliased: a pixel is in when its centre is; centres exactly on a left or
// top edge are in, on a right or bottom edge out.
TEST_F(ShapeModesTest, AliasedTakesPixelsByTheirCentres) {
  setShapeAntialias(kFalse);
  // `inside` gets a pixel's column and row, not its centre, so the formulas that measure distance
  // add 0.5 themselves.
  struct Case {
    std::string name;
    ShapeCall draw;
    std::function<bool(int32_t, int32_t)> inside;
  };
  // The two triangles share a diagonal and tile a 20 by 20 square. Pixel (12, 8) has its centre
  // (12.5, 8.5) exactly on that diagonal and must fall to `lower` alone, so that neighbouring
  // shapes neither overlap nor leave a gap.
  const std::vector<ShapePoint> upper = {{0.5, 0.5}, {20.5, 0.5}, {0.5, 20.5}};
  const std::vector<ShapePoint> lower = {{20.5, 0.5}, {20.5, 20.5}, {0.5, 20.5}};
  // The first two rectangles expect the same pixels: moved by half a pixel, the left edge 10.5
  // meets the centre of column 10, which is in, and the right edge 20.5 that of column 20, which
  // is out.
  const std::vector<Case> cases = {
      {"whole-pixel rectangle",
       [](Image& t, uint32_t k, int32_t m) { fillRectangle(t, 10, 3, 10, 4, k, m); },
       [](int32_t x, int32_t y) { return x >= 10 && x < 20 && y >= 3 && y < 7; }},
      {"rectangle with edges on centres",
       [](Image& t, uint32_t k, int32_t m) { fillRectangle(t, 10.5, 3.5, 10, 4, k, m); },
       [](int32_t x, int32_t y) { return x >= 10 && x < 20 && y >= 3 && y < 7; }},
      {"triangle with its right edge on centres",
       [&](Image& t, uint32_t k, int32_t m) {
         fillPolygon(t, upper.data(), 3, kFillNonZero, k, m);
       },
       [](int32_t x, int32_t y) { return x + y < 20; }},
      {"triangle with its left edge on centres",
       [&](Image& t, uint32_t k, int32_t m) {
         fillPolygon(t, lower.data(), 3, kFillNonZero, k, m);
       },
       [](int32_t x, int32_t y) { return x + y >= 20 && x < 20 && y < 20; }},
      {"circle", [](Image& t, uint32_t k, int32_t m) { fillCircle(t, 30.2, 30.7, 17.3, k, m); },
       [](int32_t x, int32_t y) { return std::hypot(x + 0.5 - 30.2, y + 0.5 - 30.7) < 17.3; }},
      {"stroked circle",
       [](Image& t, uint32_t k, int32_t m) { strokeCircle(t, 30.2, 30.7, 17.3, 3, k, m); },
       [](int32_t x, int32_t y) {
         // The distance from the circle's own line must be below half the stroke width of 3.
         return std::fabs(std::hypot(x + 0.5 - 30.2, y + 0.5 - 30.7) - 17.3) < 1.5;
       }},
      {"line",
       [](Image& t, uint32_t k, int32_t m) { drawLine(t, 5, 5, 50, 40, 3, kCapButt, k, m); },
       [](int32_t x, int32_t y) {
         // Within 1.5 of the line and between the ends.
         const double px = x + 0.5 - 5, py = y + 0.5 - 5, len = std::hypot(45, 35);
         // The dot and cross products with the line's direction (45, 35), divided by its length of
         // about 57, give the distance along the line and to its side. Pixel (5, 5) gets about
         // 0.70 along and 0.09 across, so it is in.
         const double along = (px * 45 + py * 35) / len, across = (py * 45 - px * 35) / len;
         return along > 0 && along < len && std::fabs(across) < 1.5;
       }},
  };
  for (const Case& c : cases) {
    const DrawnCoverage drawn = drawnCoverage(c.draw, kSize, kSize);
    int32_t wrong = 0;
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x) {
        // Without antialiasing there are no partly covered pixels.
        EXPECT_TRUE(drawn.at(x, y) == 0 || drawn.at(x, y) == 255) << c.name;
        // `wrong` goes up only on a mismatch, since && stops before it otherwise. It counts them
        // all, but only the first three are reported by position.
        if ((drawn.at(x, y) == 255) != c.inside(x, y) && wrong++ < 3)
          ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ")";
      }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  setShapeAntialias(kTrue);
}

TEST_F(ShapeModesTest, FillRectIsAnImageOfItsSizeInEveryMode) {
  // One rectangle inside, then ones over the left, the top and right, and the bottom edge, one
  // larger than the target on every side, and a single pixel.
  const std::vector<Rect> rects = {{5, 6, 20, 10},  {-5, 10, 12, 7},    {50, -3, 30, 9},
                                   {10, 58, 8, 20}, {-9, -9, 100, 100}, {30, 30, 1, 1}};
  for (const Rect& rect : rects)
    for (const uint32_t colour : kColours)
      for (int32_t mode = 0; mode <= 37; ++mode) {
        Image drawn, expected, block;
        paintPicture(drawn, kSize, kSize);
        paintPicture(expected, kSize, kSize);
        createImage(block, rect.width, rect.height, colour, 32);
        fillRect(drawn, rect, colour, mode);
        drawImageOnto(block, expected, rect.x, rect.y, 0, 0, 0, 0, mode);
        EXPECT_TRUE(blockBytes(drawn.buffer) == blockBytes(expected.buffer))
            << "rect " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height
            << " mode " << mode;
        // The width is that of the rectangle asked for, not of the part that fits: 100 for the
        // fifth one on a target 64 wide, and the same in every mode.
        EXPECT_EQ(shapeBounds().width, rect.width);
      }
  // Width or height below 1 is nothing, not the whole image as for drawImage.
  for (const Rect& rect : {Rect{5, 5, 0, 10}, Rect{5, 5, 10, 0}, Rect{5, 5, -3, 10}}) {
    Image drawn;
    paintPicture(drawn, kSize, kSize);
    const std::vector<uint8_t> before = blockBytes(drawn.buffer);
    fillRect(drawn, rect, 0xFFFFFFFF, kDrawCopy);
    EXPECT_TRUE(blockBytes(drawn.buffer) == before);
    // The rectangle of width 10 and height 0 reports width 0 as well: nothing drawn means empty
    // bounds, not the size that was asked for.
    EXPECT_EQ(shapeBounds().width, 0);
  }
}

}  // namespace
}  // namespace brindle
