// The title: the game's name, Play, Settings and Quit buttons, the controls and the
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

// Draws the title menu and turns input into starting a game, opening the settings or quitting.
// titleEnter places the buttons and draws; titleUpdate passes each event to the button helpers and
// hands the chosen index to take. The buttons live in the shared state, so drawing, hovering and
// queueing work on the same three. beginGame sets newGameOnEnter before it switches scenes, so
// that the flag is in place when the play scene is entered.
void beginGame() {
  BreakoutState& s = breakoutState();
  s.newGameOnEnter = kTrue;
  switchScene(s.scenes.play);
}

// Rebuilds the whole canvas from the bottom up: background, bricks, the dimming box, then text and
// buttons, which must come after the box to stay bright.
void renderTitle() {
  BreakoutState& s = breakoutState();
  if (!getBuffer(s.canvas)) createImage(s.canvas, kScreenWidth, kScreenHeight, 0xFF000000, 32);
  Image& c = s.canvas;
  drawImageOnto(s.pictures.background, c, 0, 0, 0, 0, 0, 0, kDrawCopy);
  // The first level's bricks, dimmed, behind the menu.
  PlayState preview;
  // The layout goes into a local PlayState, so the game held in the shared state is not disturbed
  // by the preview.
  loadLayout(preview, builtinLevels()[0]);
  for (int32_t row = 0; row < kBrickRows; ++row)
    for (int32_t column = 0; column < kBrickColumns; ++column)
      if (preview.bricks[row][column].hitsLeft > 0) {
        const Rect r = brickRect(row, column);
        // The bricks picture stacks its kinds downwards: kind 2 is cut from y = 2 * kBrickHeight.
        drawImageOnto(s.pictures.bricks, c, r.x, r.y, 0,
                      preview.bricks[row][column].kind * kBrickHeight, kBrickWidth, kBrickHeight,
                      kDrawAlpha);
      }
  fillBox(c, Rect{0, 0, kScreenWidth, kScreenHeight}, 0xA0060818);
  // A dark copy 2 pixels right and 4 down, drawn first so that the bright name covers it and
  // leaves a shadow.
  drawUiTextCentred(c, 322, 134, "BRINDLE BREAKOUT", 0xFF201008, kTextLarge);
  drawUiTextCentred(c, 320, 130, "BRINDLE BREAKOUT", 0xFFFFD36A, kTextLarge);
  drawUiTextCentred(c, 320, 170, "Clear the wall. Keep the ball.", 0xFFB8C8F0, kTextMedium);
  drawButton(c, s.titlePlay);
  drawButton(c, s.titleSettings);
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

// The array is static because the returned column refers to it after the call. Its order sets the
// indices take understands: 0 Play, 1 Settings, 2 Quit.
ButtonColumn titleButtons() {
  BreakoutState& s = breakoutState();
  static Button* buttons[3];
  buttons[0] = &s.titlePlay;
  buttons[1] = &s.titleSettings;
  buttons[2] = &s.titleQuit;
  return ButtonColumn{buttons, 3};
}

// The canvas is redrawn whole, but only the button areas are queued, since a moved highlight
// changes nothing outside them.
void showButtons() {
  BreakoutState& s = breakoutState();
  renderTitle();
  queueArea(s.titlePlay.rect);
  queueArea(s.titleSettings.rect);
  queueArea(s.titleQuit.rect);
}

// Whatever is not 1 or 2 begins a game, so confirming with no button lit means Play.
void take(int32_t button) {
  if (button == 2) engineQuit(kFalse);
  else if (button == 1) openSettings();
  else beginGame();
}

}  // namespace

void titleEnter() {
  BreakoutState& s = breakoutState();
  // Fresh buttons each time drop any old highlight. They are 46 high and start 54 apart, leaving
  // gaps of 8 pixels.
  s.titlePlay = Button{Rect{230, 206, 180, 46}, "Play", kFalse};
  s.titleSettings = Button{Rect{230, 260, 180, 46}, "Settings", kFalse};
  s.titleQuit = Button{Rect{230, 314, 180, 46}, "Quit", kFalse};
  showMenuCursor();
  const Engine& e = engine();
  // The pointer may already rest on a button without sending a move, so its position is tested on
  // entry, before the drawing that shows the highlight.
  hoverColumn(titleButtons(), e.mouseX, e.mouseY);
  renderTitle();
}

void titleUpdate(float, int32_t type, InputEvent& event) {
  BreakoutState& s = breakoutState();
  keepCursorDrawn(type);
  if (globalKeys(type, event)) {
    renderTitle();
    // The sound-off line lies outside the button areas, so showButtons would not be enough here.
    queueWholeScreen();
  }
  const ButtonColumn buttons = titleButtons();
  if (type == kMouseMove) {
    // Moves are frequent; the menu is redrawn only when hoverColumn reports a change.
    if (hoverColumn(buttons, event.x, event.y)) showButtons();
    return;
  }
  // A negative index means no button was clicked, and the event goes on to the keys and the pad.
  const int32_t clicked = clickedButton(buttons, type, event);
  if (clicked >= 0) {
    take(clicked);
  } else if (moveHighlight(buttons, type, event)) {
    showButtons();
  } else if (confirmPressed(type, event, s.controls) || padPressed(type, event, kPadA)) {
    take(litButton(buttons));
  } else if (padPressed(type, event, kPadStart)) {
    beginGame();
  } else if (keyPressed(type, event, kKeyEscape) || padPressed(type, event, kPadBack)) {
    engineQuit(kFalse);
  }
}

}  // namespace brindle::breakout
