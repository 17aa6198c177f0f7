// What the menu scenes share: the picture cursor, the canvas they draw
// from, button hover.
#include <algorithm>

#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/saved_data.h"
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
  // Comes last, because the area depends on the pointer position that hiding has just refreshed.
  queueArea(cursorArea());
}

void hideMenuCursor() {
  queueArea(cursorArea());
  hideCursor();
}

// Where the cursor picture lies now, from the engine's pointer position and offset and the
// picture's size. It does not ask whether the cursor is shown; keepCursorDrawn checks that itself.
Rect cursorArea() {
  const Engine& e = engine();
  const Image& cursor = breakoutState().pictures.cursor;
  return Rect{e.mouseX + e.cursorOffsetX, e.mouseY + e.cursorOffsetY, cursor.width, cursor.height};
}

// Queues the cursor's area again after an event, except for -1, mouse moves and the pad range, and
// only while the cursor is shown. pauseUpdate calls it first, before any branch can return.
void keepCursorDrawn(int32_t eventType) {
  if (eventType == -1 || eventType == kMouseMove) return;
  if (eventType >= kPadButtonPress && eventType <= kPadDisconnected) return;  // drawn after those too
  if (engine().cursorShown == kFalse) return;
  queueArea(cursorArea());
}

void switchFullScreen() {
  Settings& settings = breakoutState().settings;
  // The game's own note, not the backend's answer, says which it is, so a
  // replay (where nothing switches) shows the same.
  settings.fullScreen = settings.fullScreen != kFalse ? kFalse : kTrue;
  toggleFullScreen();
  saveSettings();
}

// Handles full screen (F11 or Alt+Enter) and mute (M). True means that a key was taken;
// pauseUpdate then redraws its menu.
bool globalKeys(int32_t eventType, const InputEvent& event) {
  BreakoutState& s = breakoutState();
  // Runs before the test for Alt, so that the test sees the modifiers as of this very event.
  trackModifiers(s.controls, eventType, event);
  const bool alt = s.controls.leftAlt != kFalse || s.controls.rightAlt != kFalse;
  if (keyPressed(eventType, event, kKeyF11) ||
      (alt && (keyPressed(eventType, event, kKeyEnter) ||
               keyPressed(eventType, event, kKeyKeypadEnter)))) {
    switchFullScreen();
    return true;
  }
  if (!keyPressed(eventType, event, kKeyM)) return false;
  setMuted(muted() != kFalse ? kFalse : kTrue);
  return true;
}

// Leaves the dimmed field in the shared canvas for a menu to draw on, as renderPause does. The
// field is drawn afresh each time, so repeated calls do not darken it further.
void renderFrozenField() {
  BreakoutState& s = breakoutState();
  // The canvas is made on first need and reused from then on.
  if (!getBuffer(s.canvas)) createImage(s.canvas, kScreenWidth, kScreenHeight, 0xFF000000, 32);
  refreshHud();  // the last life lost ends play before its score band is redrawn
  drawField(s.canvas, screenRect());
  // Starts below the score band, which therefore stays at full brightness.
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

// Reports only a change, so a pointer moving about within one button causes no redraw.
bool updateHover(Button& button, int32_t x, int32_t y) {
  const Truth over = inside(button.rect, x, y) ? kTrue : kFalse;
  if (over == button.hover) return false;
  button.hover = over;
  return true;
}

// With no button lit it answers 0, so in the pause menu Enter then takes Resume.
int32_t litButton(const ButtonColumn& column) {
  for (int32_t i = 0; i < column.count; ++i)
    if (column.buttons[i]->hover != kFalse) return i;
  return 0;
}

// The arrows and the d-pad stop at the ends, while Tab wraps round: with four buttons and the last
// lit, Down stays on 3 and Tab goes to 0. With none lit, litButton's 0 is the start, so Up lights
// the first button and Down the second. False means that nothing looks different.
bool moveHighlight(const ButtonColumn& column, int32_t type, const InputEvent& event) {
  const int32_t lit = litButton(column);
  int32_t next = lit;
  const bool back = keyPressed(type, event, kKeyUp) || padPressed(type, event, kPadUp) ||
                    keyPressed(type, event, kKeyLeft) || padPressed(type, event, kPadLeft);
  const bool on = keyPressed(type, event, kKeyDown) || padPressed(type, event, kPadDown) ||
                  keyPressed(type, event, kKeyRight) || padPressed(type, event, kPadRight);
  if (back) next = std::max(lit - 1, 0);
  else if (on) next = std::min(lit + 1, column.count - 1);
  else if (keyPressed(type, event, kKeyTab)) next = (lit + 1) % column.count;
  else return false;
  bool changed = false;
  // Sets every button, not just two, so exactly one is lit afterwards, whatever the pointer had
  // lit before.
  for (int32_t i = 0; i < column.count; ++i) {
    const Truth on = toTruth(i == next);
    changed |= column.buttons[i]->hover != on;
    column.buttons[i]->hover = on;
  }
  return changed;
}

bool hoverColumn(const ButtonColumn& column, int32_t x, int32_t y) {
  bool changed = false;
  // |= still calls updateHover after a change was found; stopping early would leave the button
  // just left lit.
  for (int32_t i = 0; i < column.count; ++i) changed |= updateHover(*column.buttons[i], x, y);
  return changed;
}

// Tests the engine's pointer position, not the event's. Yields -1 for anything but a left click on
// a button; where buttons overlap, the first wins.
int32_t clickedButton(const ButtonColumn& column, int32_t type, const InputEvent& event) {
  if (!leftClick(type, event)) return -1;
  const Engine& e = engine();
  for (int32_t i = 0; i < column.count; ++i)
    if (inside(column.buttons[i]->rect, e.mouseX, e.mouseY)) return i;
  return -1;
}

// Copies the canvas to the screen, limited to `rect`, so whatever changes in a menu must be
// rendered into the canvas first.
void canvasDraw(Image& target, Rect& rect) {
  drawClipped(breakoutState().canvas, target, 0, 0, 0, 0, kScreenWidth, kScreenHeight, kDrawCopy,
              rect);
}

}  // namespace brindle::breakout
