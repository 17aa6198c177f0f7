// What the menu scenes share: the picture cursor, the canvas they draw
// from, button hover.
#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/scenes.h"
#include "platform/pads.h"

namespace brindle::breakout {

void showMenuCursor() {
  BreakoutState& s = breakoutState();
  // Without a picture, hiding reads the pointer's real position (the
  // engine does not follow it while the cursor is hidden) and keeps the
  // system pointer hidden; then the picture is shown there.
  setCursorImage(nullptr, 0, 0);
  hideCursor();
  setCursorImage(&s.pictures.cursor, 0, 0);
  showCursor();
  queueArea(cursorArea());
}

void hideMenuCursor() {
  queueArea(cursorArea());
  hideCursor();
}

Rect cursorArea() {
  const Engine& e = engine();
  const Image& cursor = breakoutState().pictures.cursor;
  return Rect{e.mouseX + e.cursorOffsetX, e.mouseY + e.cursorOffsetY, cursor.width, cursor.height};
}

void keepCursorDrawn(int32_t eventType) {
  if (eventType == -1 || eventType == kMouseMove) return;
  if (eventType >= kPadButtonPress && eventType <= kPadDisconnected) return;  // drawn after those too
  if (engine().cursorShown == kFalse) return;
  queueArea(cursorArea());
}

bool globalKeys(int32_t eventType, const InputEvent& event) {
  trackModifiers(breakoutState().controls, eventType, event);
  if (!keyPressed(eventType, event, kKeyM)) return false;
  setMuted(muted() != kFalse ? kFalse : kTrue);
  return true;
}

void renderFrozenField() {
  BreakoutState& s = breakoutState();
  if (!getBuffer(s.canvas)) createImage(s.canvas, kScreenWidth, kScreenHeight, 0xFF000000, 32);
  refreshHud();  // the last life lost ends play before its score band is redrawn
  drawField(s.canvas, screenRect());
  fillBox(s.canvas, Rect{0, kHudHeight, kScreenWidth, kScreenHeight - kHudHeight}, 0x98040610);
}

bool anyConfirm(int32_t type, const InputEvent& event) {
  return confirmPressed(type, event, breakoutState().controls) || leftClick(type, event) ||
         padPressed(type, event, kPadA) || padPressed(type, event, kPadStart);
}

void queueWholeScreen() {
  Rect whole{};
  queueRedraw(whole);
}

bool updateHover(Button& button, int32_t x, int32_t y) {
  const Truth over = inside(button.rect, x, y) ? kTrue : kFalse;
  if (over == button.hover) return false;
  button.hover = over;
  return true;
}

void canvasDraw(Image& target, Rect& rect) {
  drawClipped(breakoutState().canvas, target, 0, 0, 0, 0, kScreenWidth, kScreenHeight, kDrawCopy,
              rect);
}

}  // namespace brindle::breakout
