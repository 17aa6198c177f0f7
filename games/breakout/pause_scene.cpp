// Pause and game over: the field as it stood, dimmed, with a word on it.
// Nothing moves. Pause goes back to play (P, Enter, Space, a click, the
// pad's Start or A), or asks whether to quit (Escape, the pad's Back), as
// play does; game over goes to the title after a moment.
#include <string>

#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "platform/pads.h"
#include "games/breakout/scenes.h"
#include "games/breakout/ui_text.h"

namespace brindle::breakout {

namespace {

// Keys pressed this soon after the game ended still belong to play.
constexpr double kGameOverGrace = 0.8;

void renderFrozenField() {
  BreakoutState& s = breakoutState();
  if (!getBuffer(s.canvas)) createImage(s.canvas, kScreenWidth, kScreenHeight, 0xFF000000, 32);
  refreshHud();  // the last life lost ends play before its score band is redrawn
  drawField(s.canvas, screenRect());
  fillBox(s.canvas, Rect{0, kHudHeight, kScreenWidth, kScreenHeight - kHudHeight}, 0x98040610);
}

bool anyConfirm(int32_t type, const InputEvent& event) {
  return confirmPressed(type, event, breakoutState().controls) || leftClick(type, event) || padPressed(type, event, kPadA) ||
         padPressed(type, event, kPadStart);
}

void renderPause() {
  renderFrozenField();
  Image& c = breakoutState().canvas;
  drawUiTextCentred(c, 320, 236, "PAUSED", 0xFFFFFFFF, kTextLarge);
  drawUiTextCentred(c, 320, 280, "P, Space or a click to play on", 0xFFB8C8F0, kTextMedium);
  drawUiTextCentred(c, 320, 308, "Esc: quit this game", 0xFFB8C8F0, kTextSmall);
}

}  // namespace

void pauseEnter() {
  renderPause();
  showMenuCursor();
}

void pauseUpdate(float, int32_t type, InputEvent& event) {
  const BreakoutState& s = breakoutState();
  keepCursorDrawn(type);
  if (globalKeys(type, event)) {
    renderPause();
    queueWholeScreen();
  }
  if (keyPressed(type, event, kKeyEscape) || padPressed(type, event, kPadBack)) {
    // Back to the field, where leaving for the title asks first.
    switchScene(s.scenes.play);
    switchScene(s.scenes.title);
  } else if (keyPressed(type, event, kKeyP) || anyConfirm(type, event)) {
    switchScene(s.scenes.play);
  }
}

namespace {

void renderGameOver() {
  BreakoutState& s = breakoutState();
  renderFrozenField();
  Image& c = s.canvas;
  drawUiTextCentred(c, 320, 220, "GAME OVER", 0xFFFF7060, kTextLarge);
  const std::string score = "Score " + std::to_string(s.lastScore);
  drawUiTextCentred(c, 320, 264, score.c_str(), 0xFFFFE08A, kTextMedium);
  if (s.lastScoreWasBest != kFalse)
    drawUiTextCentred(c, 320, 292, "A new best!", 0xFF80FFB0, kTextMedium);
  drawUiTextCentred(c, 320, 330, "Enter or a click for the title", 0xFFB8C8F0, kTextSmall);
}

}  // namespace

void gameOverEnter() {
  breakoutState().gameOverSeconds = 0.0;
  renderGameOver();
  showMenuCursor();
}

void gameOverUpdate(float frameTime, int32_t type, InputEvent& event) {
  BreakoutState& s = breakoutState();
  keepCursorDrawn(type);
  if (globalKeys(type, event)) {
    renderGameOver();
    queueWholeScreen();
  }
  s.gameOverSeconds += frameTime;
  if (s.gameOverSeconds < kGameOverGrace) return;
  if (anyConfirm(type, event) || keyPressed(type, event, kKeyEscape) ||
      padPressed(type, event, kPadBack))
    switchScene(s.scenes.title);
}

}  // namespace brindle::breakout
