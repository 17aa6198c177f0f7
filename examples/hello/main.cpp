// A ball picture that follows the mouse over a blank sky; Escape quits. It reads
// ball.png from the program's folder (the build copies it there), so it runs from any.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/load.h"
#include "engine/play_or_replay.h"
#include "platform/last_error.h"
#include "platform/sdl/sdl_backend.h"
using namespace brindle;

struct Game {
  Image sky, ball;
  Rect at{288, 208, 64, 64};  // where the ball is
};

void draw(void* game, Image& screen, Rect& rect) {
  Game& g = *static_cast<Game*>(game);
  setDrawClip(rect);  // the whole scene, but only inside the queued rectangle
  drawImageOnto(g.sky, screen, 0, 0, kDrawCopy);
  drawImageOnto(g.ball, screen, g.at.x, g.at.y, kDrawAlpha);
}

void update(void* game, float, int32_t type, InputEvent& event) {
  Game& g = *static_cast<Game*>(game);
  if (type == kKeyPress && event.scancode == kKeyEscape) engineQuit(kFalse);
  if (type != kMouseMove) return;
  queueRedraw(g.at);  // where it was, then where it is
  g.at.x = event.x - 32;
  g.at.y = event.y - 32;
  queueRedraw(g.at);
}

void start(void* game) {
  Game& g = *static_cast<Game*>(game);
  createImage(g.sky, 640, 480, 0xFF5080C0, 32);
  char* folder = SDL_GetBasePath();
  const std::string picture = std::string(folder ? folder : "") + "ball.png";
  SDL_free(folder);
  if (loadImageFile(g.ball, picture.c_str(), 0, 0, 0, 0))
    hideCursor();  // the ball is the pointer
  else  // no ball: the system pointer stays in sight
    std::fprintf(stderr, "hello: cannot load %s: %s\n", picture.c_str(), lastError());
  const int32_t scene = newScene();
  addHandler(engine().scenes[scene].onDraw, draw, game);
  addHandler(engine().scenes[scene].onUpdate, update, game);
  switchScene(scene);  // runs the game until it quits
}

// The game's whole run: its handlers, then the screen.
int runGame() {
  Game game;
  addHandler(engine().onStart, start, &game);
  setWindowTitle("Hello, Brindlecore");
  return engineStart(640, 480, kFalse, 0) ? 0 : 1;
}

// hello --record FILE records the run; hello --replay FILE replays it.
int main(int argc, char** argv) {
  SdlBackend window;
  const int status = playOrReplay(argc, argv, window, runGame, "hello");
  if (status == 1 && !engine().started)
    std::fprintf(stderr, "cannot open a window: %s\n", lastError());
  return status;
}
