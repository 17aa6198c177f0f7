// The shapes panel. Fixed coordinates, so the screenshot test knows where
// to look (tests/shapes/example_check.py).
#include "shapes_panel.h"

#include <cmath>
#include <cstdint>

#include "engine/image/draw.h"
#include "engine/shapes/shapes.h"
#include "engine/text/text.h"
using namespace brindle;

namespace {

constexpr uint32_t kBackground = 0xFF18202C;
constexpr uint32_t kLabel = 0xFFD0D8E0;
constexpr double kPi = 3.14159265358979323846;

Font& labelFont() {
  static Font font;
  if (!font.builtinScale) loadBuiltinFont(font, 1);
  return font;
}

void label(Image& screen, int32_t x, int32_t y, const char* text) {
  drawText(labelFont(), screen, x, y, text, kLabel, kDrawAlpha);
}

// One column of every shape, its left edge at x.
void drawColumn(Image& screen, double x) {
  // A health bar: fillRect in copy mode is exact, whole pixels.
  fillRect(screen, Rect{static_cast<int32_t>(x) + 10, 30, 200, 12}, 0xFF303848, kDrawCopy);
  fillRect(screen, Rect{static_cast<int32_t>(x) + 10, 30, 140, 12}, 0xFF40C060, kDrawCopy);
  // Rectangles, at a third of a pixel.
  fillRectangle(screen, x + 230.3, 28.3, 60, 16, 0xFFE0A040, kDrawAlpha);
  strokeRectangle(screen, x + 10.5, 56.5, 80, 40, 2, 0xFF80C0FF, kDrawAlpha);
  fillRoundedRectangle(screen, x + 105, 56, 90, 40, 12, 0xC06080E0, kDrawAlpha);
  strokeRoundedRectangle(screen, x + 210, 56, 90, 40, 12, 3, 0xFFFFD040, kDrawAlpha);
  // Discs and rings.
  fillCircle(screen, x + 40, 140, 28, 0xFFE05050, kDrawAlpha);
  strokeCircle(screen, x + 110, 140, 26, 4, 0xFF50E0A0, kDrawAlpha);
  fillEllipse(screen, x + 190, 140, 42, 20, 0xFF60A0FF, kDrawAlpha);
  strokeEllipse(screen, x + 270, 140, 30, 22, 2.5, 0xFFFFFFFF, kDrawAlpha);
  // Lines with each cap, a thin line beside each end to show where it is.
  const int32_t caps[] = {kCapButt, kCapSquare, kCapRound};
  for (int32_t i = 0; i < 3; ++i) {
    const double y = 190 + i * 18;
    drawLine(screen, x + 20, y, x + 140, y - 8, 9, caps[i], 0xFFF0A0D0, kDrawAlpha);
    drawLine(screen, x + 20, y, x + 140, y - 8, 1, kCapButt, 0xFF202020, kDrawAlpha);
  }
  // A star by each rule: even-odd leaves its centre empty.
  ShapePoint star[5];
  for (int32_t rule = 0; rule < 2; ++rule) {
    for (int32_t i = 0; i < 5; ++i) {
      const double t = -kPi / 2 + i * 4 * kPi / 5;
      star[i] = {x + 190 + rule * 75 + 32 * std::cos(t), 212 + 32 * std::sin(t)};
    }
    fillPolygon(screen, star, 5, rule == 0 ? kFillNonZero : kFillEvenOdd, 0xFFFFB040, kDrawAlpha);
  }
  // A zigzag with each join (miter, bevel, round), half transparent: where
  // the pieces of one stroke overlap it is still drawn once.
  for (int32_t join = 0; join < 3; ++join) {
    const double left = x + 12 + join * 100;
    const ShapePoint zigzag[] = {
        {left, 300}, {left + 25, 262}, {left + 45, 300}, {left + 65, 262}, {left + 85, 300}};
    strokePolyline(screen, zigzag, 5, 10, join, kFalse, 0xB0A0E0FF, kDrawAlpha);
  }
}

// A picture for the drawing modes to work on.
void drawModeStrip(Image& screen) {
  constexpr int32_t top = 340;
  for (int32_t x = 0; x < kPanelWidth; x += 4) {
    const uint32_t r = 60 + x * 180 / kPanelWidth, b = 200 - x * 150 / kPanelWidth;
    fillRect(screen, Rect{x, top, 4, 140}, 0xFF000000u | r << 16 | 0x5000u | b, kDrawCopy);
  }
  struct Mode {
    int32_t mode;
    const char* name;
  };
  const Mode modes[] = {{kDrawAlpha, "6 alpha"}, {7, "7 add"},          {10, "10 multiply"},
                        {11, "11 screen"},       {14, "14 difference"}, {20, "20 overlay"}};
  for (int32_t i = 0; i < 6; ++i) {
    const double cx = 55 + i * 106;
    fillCircle(screen, cx - 14, top + 60, 26, 0xE0FF4040, modes[i].mode);
    fillCircle(screen, cx + 14, top + 60, 26, 0xE040FF40, modes[i].mode);
    fillCircle(screen, cx, top + 84, 26, 0xE04060FF, modes[i].mode);
    label(screen, static_cast<int32_t>(cx) - 36, top + 132, modes[i].name);
  }
}

}  // namespace

void drawShapesPanel(Image& screen) {
  fillRect(screen, Rect{0, 0, kPanelWidth, kPanelHeight}, kBackground, kDrawCopy);
  setShapeAntialias(kTrue);
  label(screen, 10, 16, "Anti-aliased (exact area)");
  drawColumn(screen, 0);
  setShapeAntialias(kFalse);
  label(screen, 330, 16, "Aliased (pixel centres)");
  drawColumn(screen, 320);
  setShapeAntialias(kTrue);
  fillRect(screen, Rect{319, 0, 1, 330}, 0xFF404858, kDrawCopy);
  label(screen, 10, 332, "Three discs in six drawing modes over a picture:");
  drawModeStrip(screen);
}
