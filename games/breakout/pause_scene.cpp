// Pause: the field as it stood, dimmed, with a word on it. Nothing moves.
// Pause goes back to play (P, Enter, Space, a click, the pad's Start or A),
// or asks whether to quit (Escape, the pad's Back), as play does.
#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/scenes.h"
#include "games/breakout/ui_text.h"
#include "platform/pads.h"

namespace brindle::breakout {

namespace {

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

}  // namespace brindle::breakout
