// A ball picture that follows the mouse over a blank sky; Escape quits. The
// picture, ball.png, is read from the folder that holds the program (the
// build puts a copy there), so it runs from any folder.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/load.h"
#include "platform/sdl/sdl_backend.h"
using namespace brindle;

Image sky, ball;
int32_t ballX = 288, ballY = 208;

void draw(Image& screen, Rect&) {
  drawImageOnto(sky, screen, 0, 0, kDrawCopy);
  drawImageOnto(ball, screen, ballX, ballY, kDrawAlpha);
}

void update(float, int32_t type, InputEvent& event) {
  if (type == kKeyPress && event.scancode == 1) engineQuit(kFalse);  // Escape
  if (type != kMouseMove) return;
  ballX = event.x - 32;
  ballY = event.y - 32;
  queueRedraw(Rect{});
}

// The file `name` in the folder that holds this program.
std::string besideProgram(const char* name) {
  char* folder = SDL_GetBasePath();
  std::string path = std::string(folder ? folder : "") + name;
  SDL_free(folder);
  return path;
}

void start() {
  createImage(sky, 640, 480, 0xFF5080C0, 32);
  const std::string picture = besideProgram("ball.png");
  if (!loadImageFile(ball, picture.c_str(), 0, 0, 0, 0)) {
    // No ball to follow the mouse: keep the system pointer in sight.
    std::fprintf(stderr, "hello: cannot load %s; showing the system pointer\n", picture.c_str());
    showCursor();
  }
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
  const Truth started = engineStart(640, 480, kFalse, 0);
  installBackend(nullptr);
  if (!started) {
    std::fprintf(stderr, "cannot open a window: %s\n", window.failureReason().c_str());
    return 1;
  }
  return 0;
}
