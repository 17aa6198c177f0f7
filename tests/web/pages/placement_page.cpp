// The placement page: a 160x120 screen of one-pixel checks, opened with
// whole-number scaling (flag 8), and the pointer position of the last move
// the engine handed the game, for the test to read (program.html?brindle_placement_page).
#include <emscripten.h>

#include <cstring>

#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/image/image.h"
#include "platform/pixel_buffer.h"
#include "platform/web/web_backend.h"

namespace {

constexpr int32_t kWidth = 160, kHeight = 120;

brindle::WebBackend page;
brindle::Image checks;
int32_t pointer[2] = {-1, -1};

void update(void*, float, int32_t type, brindle::InputEvent& event) {
  if (type != brindle::kMouseMove) return;
  pointer[0] = event.x;
  pointer[1] = event.y;
}

void draw(void*, brindle::Image& screen, brindle::Rect&) {
  brindle::drawImageOnto(checks, screen, 0, 0, brindle::kDrawCopy);
}

void start(void*) {
  brindle::createImage(checks, kWidth, kHeight, 0xFF000000, 32);
  brindle::PixelBuffer* buffer = brindle::getBuffer(checks);
  for (int32_t y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(buffer->rows() + y * buffer->pitch);
    for (int32_t x = 0; x < kWidth; ++x) row[x] = (x + y) % 2 ? 0xFFFFFFFF : 0xFF0000FF;
  }
  const int32_t scene = brindle::newScene();
  brindle::addHandler(brindle::engine().scenes[scene].onDraw, draw, nullptr);
  brindle::addHandler(brindle::engine().scenes[scene].onUpdate, update, nullptr);
  brindle::switchScene(scene);
}

}  // namespace

int main() {
  brindle::installBackend(&page);
  brindle::setWebEventTarget(&page);
  brindle::addHandler(brindle::engine().onStart, start, nullptr);
  return brindle::engineStart(kWidth, kHeight, brindle::kFalse, brindle::kScreenIntegerScale) ? 0
                                                                                               : 1;
}

// The last move's screen position: x (`which` 0) or y; -1 before any.
extern "C" EMSCRIPTEN_KEEPALIVE int brindle_placement_page_mouse(int which) {
  return pointer[which ? 1 : 0];
}
