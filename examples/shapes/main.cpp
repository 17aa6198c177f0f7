// Shapes in Brindlecore: every shape anti-aliased beside aliased, and a few
// drawing modes. Escape quits.
//
//   shapes_example              the panel in a window
//   shapes_example --save FILE  the panel drawn off screen into a PNG file
//                               (the README's picture), no window
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/image/image.h"
#include "engine/image/save.h"
#include "platform/headless/headless_backend.h"
#include "platform/last_error.h"
#include "platform/sdl/sdl_backend.h"
#include "shapes_panel.h"
using namespace brindle;

void draw(Image& screen, Rect&) { drawShapesPanel(screen); }

void update(float, int32_t type, InputEvent& event) {
  if (type == kKeyPress && event.scancode == 1) engineQuit(kFalse);  // Escape
}

void start() {
  const int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, draw);
  add(engine().scenes[scene].onUpdate, update);
  Rect wholeScreen{};
  queueRedraw(wholeScreen);
  switchScene(scene);  // runs until Escape
}

// Draws the panel onto an image with no window and saves it as the window
// shows it: the screen's alpha bytes mean nothing, so all are made 255.
int savePicture(const char* fileName) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  setScreenMode(kPanelWidth, kPanelHeight, 32, 1, 0, 0);
  Image picture;
  createImage(picture, kPanelWidth, kPanelHeight, 0, 32);
  drawShapesPanel(picture);
  for (int32_t y = 0; y < kPanelHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.buffer->row(y));
    for (int32_t x = 0; x < kPanelWidth; ++x) row[x] |= 0xFF000000u;
  }
  if (!savePngFile(picture, fileName, 9)) {
    std::fprintf(stderr, "shapes example: cannot save %s: %s\n", fileName, lastError());
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--save") == 0) return savePicture(argv[2]);
  if (argc != 1) {
    std::fprintf(stderr, "usage: shapes_example [--save FILE.png]\n");
    return 2;
  }
  SdlBackend window;
  installBackend(&window);
  add(engine().onStart, start);
  setWindowTitle("Brindlecore shapes");
  engineStart(kPanelWidth, kPanelHeight, kFalse, 0);
  installBackend(nullptr);
  return 0;
}
