#include "transform_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/image/draw.h"
#include "engine/image/transform.h"
#include "engine/text/text.h"

using namespace brindle;

namespace transform_example {

namespace {

constexpr int kShipSize = 48;
constexpr double kPi = 3.14159265358979323846;

Image ship, critter, background;
Font label;

// The ship: an arrow pointing right, its edges smoothed by 4 x 4 samples a
// pixel, orange to yellow along its length, with a blue cockpit.
void paintShip() {
  createImage(ship, kShipSize, kShipSize, 0, 32);
  for (int y = 0; y < kShipSize; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(ship.buffer->row(y));
    for (int x = 0; x < kShipSize; ++x) {
      int inside = 0, cockpit = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
          const double half = (kShipSize - px) * 0.45;  // the arrow narrows to its tip
          const bool notch = px < 14 && std::fabs(py - 24) < (14 - px) * 0.9;
          if (px > 4 && std::fabs(py - 24) < half && !notch) ++inside;
          if (std::hypot(px - 28, py - 24) < 5) ++cockpit;
        }
      }
      const uint32_t alpha = static_cast<uint32_t>(inside * 255 / 16);
      const uint32_t red = 255, green = static_cast<uint32_t>(90 + x * 150 / kShipSize);
      uint32_t pixel = (alpha << 24) | (red << 16) | (green << 8) | 40;
      if (cockpit == 16 && inside == 16) pixel = 0xFF3080F0;
      row[x] = pixel;
    }
  }
}

// A 12 x 12 pixel-art critter from a map of palette letters ('.' is clear),
// a bow on one side and a tail on the other, so that a flip shows.
void paintCritter() {
  static const char* const kMap[12] = {"rr.gggggg...", "rrgGGGGGGg..", ".gGwwGGwwGg.",
                                       ".gGwkGGwkGg.", "gGGGGGGGGGGg", "gGGGrrrrGGGg",
                                       "gGGGGrrGGGgy", ".gGGGGGGGGgy", "..gggggggg.y",
                                       "..y..yy..yy.", ".yy..yy.....", "............"};
  createImage(critter, 12, 12, 0, 32);
  for (int y = 0; y < 12; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(critter.buffer->row(y));
    for (int x = 0; x < 12; ++x) {
      switch (kMap[y][x]) {
        case 'g':
          row[x] = 0xFF1E6B2E;
          break;
        case 'G':
          row[x] = 0xFF4CC25A;
          break;
        case 'w':
          row[x] = 0xFFFFFFFF;
          break;
        case 'k':
          row[x] = 0xFF101010;
          break;
        case 'r':
          row[x] = 0xFFD8403A;
          break;
        case 'y':
          row[x] = 0xFFF0C030;
          break;
        default:
          row[x] = 0x00000000;
          break;
      }
    }
  }
}

// A checked floor under the turning ships, so the smooth edges show.
void paintBackground() {
  createImage(background, kWidth, kHeight, kBackground, 32);
  for (int y = 40; y < 260; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(background.buffer->row(y));
    for (int x = 0; x < kWidth; ++x)
      if (((x / 20) + (y / 20)) % 2 == 0) row[x] = 0xFF26303E;
  }
}

// The ship turned by `angle` and scaled by `scale` about its centre, placed at (x, y).
Transform shipAt(double x, double y, double angle, double scale) {
  const double centre = kShipSize / 2.0;
  return translated(
      about(scaled(rotated(identityTransform(), angle), scale, scale), centre, centre), x - centre,
      y - centre);
}

}  // namespace

bool prepareScene() {
  paintShip();
  paintCritter();
  paintBackground();
  loadBuiltinFont(label, 2);
  return ship.buffer && critter.buffer && background.buffer;
}

void drawScene(Image& target, double seconds) {
  drawImageOnto(background, target, 0, 0, 0, 0, 0, 0, kDrawCopy);
  const double angle = seconds * 0.9;
  const double scale = 2.2 + 1.0 * std::sin(seconds * 2.0);
  drawImageTransformed(ship, target, shipAt(160, 150, angle, scale), kFilterNearest, kDrawAlpha);
  drawImageTransformed(ship, target, shipAt(480, 150, angle, scale), kFilterBilinear, kDrawAlpha);
  drawText(label, target, 100, 32, "nearest", 0xFFE0E0E0, kDrawAlpha);
  drawText(label, target, 410, 32, "bilinear", 0xFFE0E0E0, kDrawAlpha);

  // Pixel art at whole-number scales, bottoms on one line, and a flipped copy.
  const int baseline = 420;
  static const char* const kNames[] = {"1x", "2x", "3x", "4x"};
  int x = 60;
  for (int times = 1; times <= 4; ++times) {
    const Transform t =
        translated(scaled(identityTransform(), times, times), x, baseline - 12 * times);
    drawImageTransformed(critter, target, t, kFilterNearest, kDrawAlpha);
    drawText(label, target, x, baseline + 30, kNames[times - 1], 0xFFE0E0E0, kDrawAlpha);
    x += 12 * times + 60;
  }
  const Transform flipped =
      translated(scaled(flippedX(identityTransform(), 12), 4, 4), x + 20, baseline - 48);
  drawImageTransformed(critter, target, flipped, kFilterNearest, kDrawAlpha);
  drawText(label, target, x + 20, baseline + 30, "4x flipped", 0xFFE0E0E0, kDrawAlpha);
}

}  // namespace transform_example
