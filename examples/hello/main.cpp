// A ball picture that follows the mouse over a blank sky; Escape quits.
#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/load.h"
#include "platform/sdl/sdl_backend.h"
using namespace brindle;

// The backend and start are set up before engineStart; start then builds the images and the scene,
// whose update handler moves the ball and queues the redraw.
Image sky, ball;
int32_t ballX = 288, ballY = 208;

void draw(Image& screen, Rect&) {
  drawImageOnto(sky, screen, 0, 0, 0, 0, 0, 0, kDrawCopy);
  drawImageOnto(ball, screen, ballX, ballY, 0, 0, 0, 0, kDrawAlpha);
}

void update(float, int32_t type, InputEvent& event) {
  if (type == kKeyPress && event.scancode == 1) engineQuit(kFalse);
  if (type != kMouseMove) return;
  // The pointer less 32 on each axis: (320, 240) gives (288, 208), the starting position.
  ballX = event.x - 32;
  ballY = event.y - 32;
  Rect wholeScreen{};
  queueRedraw(wholeScreen);
}

void start() {
  createImage(sky, 640, 480, 0xFF5080C0, 32);
  loadImageFile(ball, "images/ball.png", 0, 0, 0, 0);
  int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, draw);
  add(engine().scenes[scene].onUpdate, update);
  switchScene(scene);  // runs the game until it quits
}

int main() {
  SdlBackend window;
  installBackend(&window);
  add(engine().onStart, start);
  setWindowTitle("Hello, Brindlecore");
  engineStart(640, 480, kFalse, 0);
  // The installed pointer refers to a local, so it is cleared while window still exists.
  installBackend(nullptr);
  return 0;
}
