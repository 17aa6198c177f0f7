// Cursor visibility and the software cursor picture. Without a picture the
// system pointer is shown and hidden; with one, the main loop draws it and
// the system pointer stays hidden.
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

void detail::startCursor() {
  Engine& e = engine();
  if (!e.cursorImage) {
    showCursor();
    return;
  }
  e.cursorShown = kFalse;
  setSystemPointer(0);
}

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
  const bool hadPicture = e.cursorImage != nullptr;
  e.cursorImage = image;
  // A shown cursor passes between the system pointer and the picture, so
  // there is always exactly one.
  if (e.cursorShown && hadPicture != (image != nullptr)) setSystemPointer(image ? 0 : 1);
  if (!image) return;
  e.cursorOffsetX = offsetX;
  e.cursorOffsetY = offsetY;
}

}  // namespace brindle
