// The draw clip: a handler that draws the whole screen after setDrawClip
// changes only the rectangle it was handed; the clip holds for that pass
// alone, never for images, and an empty clip lets nothing through.
#include <algorithm>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "tests/engine/game.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

using test::Game;

constexpr uint32_t kBlank = 0xFF000000u;
constexpr uint32_t kPaint = 0xFF20C040u;

Image* paint = nullptr;
Image* offscreen = nullptr;

// Draws everything, clipped to the rectangle when the rectangle's x is even.
void drawEverything(Image& screen, Rect& rect) {
  if (rect.x % 2 == 0) setDrawClip(rect);
  drawImageOnto(*paint, screen, 0, 0, kDrawCopy);
  drawImageOnto(*paint, *offscreen, 0, 0, kDrawCopy);  // an image: never clipped
}

int32_t painted(const HeadlessBackend& backend) {
  return static_cast<int32_t>(std::count(backend.pixels.begin(), backend.pixels.end(), kPaint));
}

SCENARIO_TEST(DrawClip, AClippedHandlerDrawsOnlyItsRectangleForItsPassAlone) {
  Game g;
  g.script = [](int frame) {
    HeadlessBackend& b = test::game()->backend;
    switch (frame) {
      case 1:  // the first pass drew the whole screen; start again from blank
        std::fill(b.pixels.begin(), b.pixels.end(), kBlank);
        queueRedraw(10, 20, 30, 40);
        queueRedraw(100, 0, 5, 5);
        break;
      case 2:
        // Both rectangles, each exactly, and the image whole.
        SCENARIO_EQ(painted(b), 30 * 40 + 5 * 5);
        SCENARIO_EQ(b.pixel(10, 20), kPaint);
        SCENARIO_EQ(b.pixel(39, 59), kPaint);
        SCENARIO_EQ(b.pixel(40, 59), kBlank);
        SCENARIO_EQ(b.pixel(39, 60), kBlank);
        SCENARIO_EQ(b.pixel(9, 20), kBlank);
        SCENARIO_EQ(reinterpret_cast<const uint32_t*>(offscreen->buffer->row(200))[200], kPaint);
        // The next pass starts unclipped: an odd x draws everything.
        queueRedraw(6, 6, 0, 0);
        queueRedraw(11, 0, 1, 1);
        break;
      case 3:
        SCENARIO_EQ(painted(b), 640 * 480);
        std::fill(b.pixels.begin(), b.pixels.end(), kBlank);
        queueRedraw(Rect{2, 2, 0, 0});
        break;
      case 4:
        // A width below 1 is normalised by queueRedraw to reach the edge.
        SCENARIO_EQ(painted(b), 638 * 478);
        // Outside a pass nothing is clipped.
        drawImage(*paint, nullptr, 0, 0, kDrawCopy);
        SCENARIO_EQ(painted(b), 640 * 480);
        // An empty clip draws nothing onto the screen.
        std::fill(b.pixels.begin(), b.pixels.end(), kBlank);
        setDrawClip(Rect{5, 5, 0, 10});
        drawImage(*paint, nullptr, 0, 0, kDrawCopy);
        SCENARIO_EQ(painted(b), 0);
        clearDrawClip();
        test::quitGame();
        break;
    }
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                static Image picture(640, 480, kPaint, 32);
                static Image image(640, 480, kBlank, 32);
                paint = &picture;
                offscreen = &image;
                newScene();
                add(engine().scenes[0].onDraw, &drawEverything);
                switchScene(0);
              }),
              kTrue);
}

}  // namespace
}  // namespace brindle
