// Cursor visibility and the software cursor picture. Without a picture the
// system pointer is shown and hidden; with one, the main loop draws it.
#include "engine/engine.h"

namespace brindle {

namespace {

// Refreshes the pointer fields and shows (1) or hides (0) the system pointer.
void setSystemPointer(int32_t visible) {
  Engine& e = engine();
  getMouse(&e.mouseX, &e.mouseY, nullptr, nullptr, nullptr);
  setMouse(e.mouseX, e.mouseY, visible, -1);
}

}  // namespace

void showCursor() {
  Engine& e = engine();
  e.cursorShown = kTrue;
  if (!e.cursorImage) setSystemPointer(1);
}

void hideCursor() {
  Engine& e = engine();
  e.cursorShown = kFalse;
  if (!e.cursorImage) setSystemPointer(0);
}

void setCursorImage(Image* image, int32_t offsetX, int32_t offsetY) {
  Engine& e = engine();
  e.cursorImage = image;
  if (!image) return;
  e.cursorOffsetX = offsetX;
  e.cursorOffsetY = offsetY;
}

}  // namespace brindle
