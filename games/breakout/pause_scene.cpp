// Pause: the field as it stood, dimmed, with a menu on it. Nothing moves.
// Resume (P, the pad's Start) plays on; Restart gives the game up and
// begins a new one; Settings opens the settings; Quit gives the game up for
// the title. Up, Down and Tab (the
// d-pad) move the light, Enter, Space or the pad's A take the lit button, a
// click takes the one under it. Escape (the pad's Back) asks whether to
// quit, as in play.
#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/scenes.h"
#include "games/breakout/ui_text.h"
#include "platform/pads.h"

namespace brindle::breakout {

namespace {

enum PauseButton : int32_t { kResume = 0, kRestart = 1, kSettings = 2, kQuit = 3 };

ButtonColumn pauseButtons() {
  BreakoutState& s = breakoutState();
  static Button* buttons[4];
  buttons[kResume] = &s.pauseResume;
  buttons[kRestart] = &s.pauseRestart;
  buttons[kSettings] = &s.pauseSettings;
  buttons[kQuit] = &s.pauseQuit;
  return ButtonColumn{buttons, 4};
}

void renderPause() {
  BreakoutState& s = breakoutState();
  renderFrozenField();
  Image& c = s.canvas;
  drawUiTextCentred(c, 320, 170, "PAUSED", 0xFFFFFFFF, kTextLarge);
  drawButton(c, s.pauseResume);
  drawButton(c, s.pauseRestart);
  drawButton(c, s.pauseSettings);
  drawButton(c, s.pauseQuit);
  drawUiTextCentred(c, 320, 440, "P: play on    Esc: quit this game", 0xFFB8C8F0, kTextSmall);
}

void showPause() {
  renderPause();
  queueWholeScreen();
}

void take(int32_t button) {
  BreakoutState& s = breakoutState();
  if (button == kRestart) {
    giveUpGame();
    stopTune();  // a new game's tune starts from its beginning
    s.newGameOnEnter = kTrue;
    switchScene(s.scenes.play);
  } else if (button == kSettings) {
    openSettings();
  } else if (button == kQuit) {
    giveUpGame();
    stopTune();
    switchScene(s.scenes.title);
  } else {
    switchScene(s.scenes.play);
  }
}

}  // namespace

void pauseEnter() {
  BreakoutState& s = breakoutState();
  s.pauseResume = Button{Rect{230, 196, 180, 46}, "Resume", kFalse};
  s.pauseRestart = Button{Rect{230, 250, 180, 46}, "Restart", kFalse};
  s.pauseSettings = Button{Rect{230, 304, 180, 46}, "Settings", kFalse};
  s.pauseQuit = Button{Rect{230, 358, 180, 46}, "Quit", kFalse};
  const Engine& e = engine();
  hoverColumn(pauseButtons(), e.mouseX, e.mouseY);
  renderPause();
  showMenuCursor();
}

void pauseUpdate(float, int32_t type, InputEvent& event) {
  BreakoutState& s = breakoutState();
  keepCursorDrawn(type);
  if (globalKeys(type, event)) showPause();
  const ButtonColumn buttons = pauseButtons();
  if (type == kMouseMove) {
    if (hoverColumn(buttons, event.x, event.y)) showPause();
    return;
  }
  const int32_t clicked = clickedButton(buttons, type, event);
  if (clicked >= 0) {
    take(clicked);
  } else if (keyPressed(type, event, kKeyEscape) || padPressed(type, event, kPadBack)) {
    // Back to the field, where leaving for the title asks first.
    switchScene(s.scenes.play);
    switchScene(s.scenes.title);
  } else if (keyPressed(type, event, kKeyP) || padPressed(type, event, kPadStart)) {
    take(kResume);
  } else if (moveHighlight(buttons, type, event)) {
    showPause();
  } else if (confirmPressed(type, event, s.controls) || padPressed(type, event, kPadA)) {
    take(litButton(buttons));
  }
}

}  // namespace brindle::breakout
