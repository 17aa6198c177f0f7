// Transformed drawing in Brindlecore: a ship turning and pulsing in scale
// about its centre, drawn with the nearest filter on the left and the
// bilinear one on the right, over a pixel-art critter at 1x to 4x and a
// flipped copy. Escape quits.
#include <cstdio>

#include "engine/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "transform_scene.h"

using namespace brindle;

double seconds = 0;

void draw(Image& screen, Rect&) { transform_example::drawScene(screen, seconds); }

void update(float frameTime, int32_t type, InputEvent& event) {
  if (type == kKeyPress && event.scancode == 1) engineQuit(kFalse);  // Escape
  seconds += frameTime;
  Rect wholeScreen{};
  queueRedraw(wholeScreen);
}

void start() {
  if (!transform_example::prepareScene()) {
    std::fprintf(stderr, "transform example: cannot make its pictures\n");
    engineQuit(kTrue);
    return;
  }
  const int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, draw);
  add(engine().scenes[scene].onUpdate, update);
  switchScene(scene);  // runs until Escape
}

int main() {
  SdlBackend window;
  installBackend(&window);
  add(engine().onStart, start);
  setWindowTitle("Brindlecore transform");
  engineStart(transform_example::kWidth, transform_example::kHeight, kFalse, 0);
  installBackend(nullptr);
  return 0;
}
