// The quit question inside play: a box with Yes and No over the frozen
// field, the picture cursor shown. Yes (Y, a click on Yes, the pad's A)
// leaves for the title; No (N, Escape, a click on No, the pad's B) plays on.
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "platform/pads.h"
#include "games/breakout/scenes.h"

namespace brindle::breakout {

namespace {

constexpr Rect kPromptRect{170, 180, 300, 130};

}  // namespace

void openPrompt() {
  BreakoutState& s = breakoutState();
  QuitPrompt& prompt = s.prompt;
  prompt.open = kTrue;
  prompt.rect = kPromptRect;
  prompt.yes = Button{Rect{kPromptRect.x + 30, kPromptRect.y + 80, 110, 36}, "Yes", kFalse};
  prompt.no = Button{Rect{kPromptRect.x + 160, kPromptRect.y + 80, 110, 36}, "No", kFalse};
  releaseControls(s.controls);
  showMenuCursor();
  const Engine& e = engine();
  updateHover(prompt.yes, e.mouseX, e.mouseY);
  updateHover(prompt.no, e.mouseX, e.mouseY);
  renderPrompt();
  queueArea(prompt.rect);
}

void closePrompt() {
  BreakoutState& s = breakoutState();
  s.prompt.open = kFalse;
  queueArea(s.prompt.rect);
  hideMenuCursor();
  // The time the question was open is not caught up.
  s.fixedStep.accumulator = 0.0;
}

void promptUpdate(int32_t type, const InputEvent& event) {
  BreakoutState& s = breakoutState();
  QuitPrompt& prompt = s.prompt;
  keepCursorDrawn(type);
  if (type == kMouseMove) {
    if (updateHover(prompt.yes, event.x, event.y) | updateHover(prompt.no, event.x, event.y)) {
      renderPrompt();
      queueArea(prompt.rect);
    }
    return;
  }
  const Engine& e = engine();
  const bool click = leftClick(type, event);
  const bool yes = keyPressed(type, event, kKeyY) || padPressed(type, event, kPadA) ||
                   (click && inside(prompt.yes.rect, e.mouseX, e.mouseY));
  const bool no = keyPressed(type, event, kKeyN) || keyPressed(type, event, kKeyEscape) ||
                  padPressed(type, event, kPadB) ||
                  (click && inside(prompt.no.rect, e.mouseX, e.mouseY));
  if (yes) {
    s.leaveConfirmed = kTrue;
    s.prompt.open = kFalse;
    switchScene(s.scenes.title);
  } else if (no) {
    closePrompt();
  }
}

}  // namespace brindle::breakout
