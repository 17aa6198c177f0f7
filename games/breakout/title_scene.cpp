// The title: the game's name, Play and Quit buttons, the controls and the
// best score, over a still field. Up, Down and Tab move the highlight; Enter,
// Space or the pad's A take it (Play when none is lit), as does a click;
// the pad's Start begins a game; Escape, Quit or the pad's Back end the program.
#include <string>

#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/levels.h"
#include "platform/pads.h"
#include "games/breakout/scenes.h"
#include "games/breakout/ui_text.h"

namespace brindle::breakout {

namespace {

void beginGame() {
  BreakoutState& s = breakoutState();
  s.newGameOnEnter = kTrue;
  switchScene(s.scenes.play);
}

void renderTitle() {
  BreakoutState& s = breakoutState();
  if (!getBuffer(s.canvas)) createImage(s.canvas, kScreenWidth, kScreenHeight, 0xFF000000, 32);
  Image& c = s.canvas;
  drawImageOnto(s.pictures.background, c, 0, 0, 0, 0, 0, 0, kDrawCopy);
  // The first level's bricks, dimmed, behind the menu.
  PlayState preview;
  loadLayout(preview, builtinLevels()[0]);
  for (int32_t row = 0; row < kBrickRows; ++row)
    for (int32_t column = 0; column < kBrickColumns; ++column)
      if (preview.bricks[row][column].hitsLeft > 0) {
        const Rect r = brickRect(row, column);
        drawImageOnto(s.pictures.bricks, c, r.x, r.y, 0,
                      preview.bricks[row][column].kind * kBrickHeight, kBrickWidth, kBrickHeight,
                      kDrawAlpha);
      }
  fillBox(c, Rect{0, 0, kScreenWidth, kScreenHeight}, 0xA0060818);
  drawUiTextCentred(c, 322, 134, "BRINDLE BREAKOUT", 0xFF201008, kTextLarge);
  drawUiTextCentred(c, 320, 130, "BRINDLE BREAKOUT", 0xFFFFD36A, kTextLarge);
  drawUiTextCentred(c, 320, 170, "Clear the wall. Keep the ball.", 0xFFB8C8F0, kTextMedium);
  drawButton(c, s.titlePlay);
  drawButton(c, s.titleQuit);
  drawUiTextCentred(c, 320, 380, "Mouse, arrow keys, A / D or a pad move the paddle",
                    0xFFA0B0D8, kTextSmall);
  drawUiTextCentred(c, 320, 400, "Space or click: serve    P: pause    M: sound    Esc: quit", 0xFFA0B0D8,
                    kTextSmall);
  const std::string scores =
      "Best " + std::to_string(s.highScore) + "    Last " + std::to_string(s.lastScore);
  drawUiTextCentred(c, 320, 440, scores.c_str(), 0xFFFFE08A, kTextMedium);
  if (muted() != kFalse) drawUiTextCentred(c, 320, 466, kSoundOffText, 0xFFFF9070, kTextSmall);
}

// The keys move the highlight between the buttons; Enter, Space and the
// pad's A take the one lit (Play when none is).
void highlight(Button& lit, Button& other) {
  if (lit.hover != kFalse && other.hover == kFalse) return;
  lit.hover = kTrue;
  other.hover = kFalse;
  renderTitle();
  queueArea(lit.rect);
  queueArea(other.rect);
}

void takeHighlighted() {
  BreakoutState& s = breakoutState();
  if (s.titleQuit.hover != kFalse) engineQuit(kFalse);
  else beginGame();
}

}  // namespace

void titleEnter() {
  BreakoutState& s = breakoutState();
  s.titlePlay = Button{Rect{230, 230, 180, 46}, "Play", kFalse};
  s.titleQuit = Button{Rect{230, 290, 180, 46}, "Quit", kFalse};
  showMenuCursor();
  const Engine& e = engine();
  updateHover(s.titlePlay, e.mouseX, e.mouseY);
  updateHover(s.titleQuit, e.mouseX, e.mouseY);
  renderTitle();
}

void titleUpdate(float, int32_t type, InputEvent& event) {
  BreakoutState& s = breakoutState();
  keepCursorDrawn(type);
  if (globalKeys(type, event)) {
    renderTitle();
    queueWholeScreen();
  }
  if (type == kMouseMove) {
    const bool changed = updateHover(s.titlePlay, event.x, event.y) |
                         updateHover(s.titleQuit, event.x, event.y);
    if (changed) {
      renderTitle();
      queueArea(s.titlePlay.rect);
      queueArea(s.titleQuit.rect);
    }
    return;
  }
  if (leftClick(type, event)) {
    const Engine& e = engine();
    if (inside(s.titlePlay.rect, e.mouseX, e.mouseY)) beginGame();
    else if (inside(s.titleQuit.rect, e.mouseX, e.mouseY)) engineQuit(kFalse);
    return;
  }
  if (keyPressed(type, event, kKeyUp) || padPressed(type, event, kPadUp)) {
    highlight(s.titlePlay, s.titleQuit);
  } else if (keyPressed(type, event, kKeyDown) || padPressed(type, event, kPadDown)) {
    highlight(s.titleQuit, s.titlePlay);
  } else if (keyPressed(type, event, kKeyTab)) {
    if (s.titlePlay.hover != kFalse) highlight(s.titleQuit, s.titlePlay);
    else highlight(s.titlePlay, s.titleQuit);
  } else if (confirmPressed(type, event, s.controls) || padPressed(type, event, kPadA)) {
    takeHighlighted();
  } else if (padPressed(type, event, kPadStart)) {
    beginGame();
  } else if (keyPressed(type, event, kKeyEscape) || padPressed(type, event, kPadBack)) {
    engineQuit(kFalse);
  }
}

}  // namespace brindle::breakout
