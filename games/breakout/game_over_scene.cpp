// Game over: the field as it stood, dimmed, the score and the high-score
// table. A game that earns a place asks for the player's initials first:
// letters typed (or picked with the pad's d-pad and A), Backspace (the pad's
// B) takes one back, Enter (Start) keeps three, Escape skips; the table is
// then written to the game's data folder. After that the buttons Play again
// (lit first) and Title take Enter, Space, the pad's A or a click, the keys
// and d-pad move the light, and Escape or the pad's Back go to the title.
#include <string>

#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/saved_data.h"
#include "games/breakout/scenes.h"
#include "games/breakout/ui_text.h"
#include "platform/pads.h"

namespace brindle::breakout {

namespace {

// Keys pressed this soon after the game ended still belong to play.
constexpr double kGameOverGrace = 0.8;
constexpr int32_t kTableTop = 236, kTableLine = 19;

enum GameOverButton : int32_t { kPlayAgain = 0, kToTitle = 1 };

ButtonColumn gameOverButtons() {
  BreakoutState& s = breakoutState();
  static Button* buttons[2];
  buttons[kPlayAgain] = &s.overPlayAgain;
  buttons[kToTitle] = &s.overTitle;
  return ButtonColumn{buttons, 2};
}

void renderTable(Image& c, const HighScoreTable& table, int32_t placed) {
  for (size_t i = 0; i < table.entries.size(); ++i) {
    const HighScore& e = table.entries[i];
    const std::string line = std::to_string(i + 1) + ".  " + e.initials + "   " +
                             std::to_string(e.score);
    const uint32_t colour = static_cast<int32_t>(i) == placed ? 0xFF80FFB0 : 0xFFC8D4F0;
    drawUiTextCentred(c, 320, kTableTop + static_cast<int32_t>(i) * kTableLine, line.c_str(),
                      colour, kTextSmall);
  }
}

void renderGameOver() {
  BreakoutState& s = breakoutState();
  const InitialsEntry& entry = s.initials;
  renderFrozenField();
  Image& c = s.canvas;
  fillBox(c, Rect{150, 62, 340, 404}, 0xC8060A1C);  // the words stand out from the bricks
  drawUiTextCentred(c, 320, 104, "GAME OVER", 0xFFFF7060, kTextLarge);
  const std::string score = "Score " + std::to_string(s.lastScore);
  drawUiTextCentred(c, 320, 140, score.c_str(), 0xFFFFE08A, kTextMedium);
  if (entry.open != kFalse) {
    drawUiTextCentred(c, 320, 170, "A place among the best! Your initials:", 0xFF80FFB0,
                      kTextSmall);
    std::string shown;
    for (int32_t i = 0; i < kInitialsLength; ++i) {
      const bool typed = i < static_cast<int32_t>(entry.letters.size());
      const bool picking = !typed && i == static_cast<int32_t>(entry.letters.size());
      const bool pointed = picking && entry.padUsed != kFalse;
      shown += typed ? entry.letters[i] : pointed ? static_cast<char>('A' + entry.padLetter) : '_';
      if (i + 1 < kInitialsLength) shown += ' ';
    }
    drawUiTextCentred(c, 320, 200, shown.c_str(), 0xFFFFFFFF, kTextMedium);
    drawUiTextCentred(c, 320, 218, "Enter keeps them, Esc skips", 0xFFB0B8D0, kTextSmall);
  } else if (s.lastScoreWasBest != kFalse) {
    drawUiTextCentred(c, 320, 176, "A new best!", 0xFF80FFB0, kTextMedium);
  }
  renderTable(c, s.highScores, entry.placed);
  if (entry.open == kFalse) {
    drawButton(c, s.overPlayAgain);
    drawButton(c, s.overTitle);
  }
}

void keepInitials() {
  BreakoutState& s = breakoutState();
  InitialsEntry& entry = s.initials;
  entry.placed = addHighScore(s.highScores, entry.letters, s.lastScore);
  entry.open = kFalse;
  saveHighScores();
}

// One event's change to the initials; yields whether the screen changed.
bool editInitials(int32_t type, const InputEvent& event) {
  BreakoutState& s = breakoutState();
  InitialsEntry& entry = s.initials;
  const bool full = entry.letters.size() >= static_cast<size_t>(kInitialsLength);
  if (keyPressed(type, event, kKeyEscape) || padPressed(type, event, kPadBack)) {
    entry.open = kFalse;
    return true;
  }
  if ((confirmPressed(type, event, s.controls) && !keyPressed(type, event, kKeySpace)) ||
      padPressed(type, event, kPadStart) || (full && padPressed(type, event, kPadA))) {
    if (!full) return false;
    keepInitials();
    return true;
  }
  if (keyPressed(type, event, kKeyBackspace) || padPressed(type, event, kPadB)) {
    if (entry.letters.empty()) return false;
    entry.letters.pop_back();
    return true;
  }
  if (full) return false;
  if (padPressed(type, event, kPadUp) || padPressed(type, event, kPadDown)) {
    const int32_t step = padPressed(type, event, kPadUp) ? 25 : 1;
    entry.padLetter = (entry.padLetter + step) % 26;
    entry.padUsed = kTrue;
    return true;
  }
  char letter = 0;
  if (padPressed(type, event, kPadA)) letter = static_cast<char>('A' + entry.padLetter);
  if (type == kKeyPress && event.ascii >= 'a' && event.ascii <= 'z')
    letter = static_cast<char>(event.ascii - 'a' + 'A');
  if (type == kKeyPress && event.ascii >= 'A' && event.ascii <= 'Z')
    letter = static_cast<char>(event.ascii);
  if (!letter) return false;
  entry.letters += letter;
  entry.padLetter = 0;
  return true;
}

}  // namespace

void gameOverEnter() {
  BreakoutState& s = breakoutState();
  s.gameOverSeconds = 0.0;
  s.initials = InitialsEntry{};
  s.initials.open = toTruth(s.lastGameFinished != kFalse && earnsPlace(s.highScores, s.lastScore));
  s.overPlayAgain = Button{Rect{166, 416, 146, 40}, "Play again", kFalse};
  s.overTitle = Button{Rect{328, 416, 146, 40}, "Title", kFalse};
  const Engine& e = engine();
  hoverColumn(gameOverButtons(), e.mouseX, e.mouseY);
  renderGameOver();
  showMenuCursor();
}

void gameOverUpdate(float frameTime, int32_t type, InputEvent& event) {
  BreakoutState& s = breakoutState();
  keepCursorDrawn(type);
  const bool mutedChanged = s.initials.open == kFalse && globalKeys(type, event);
  if (s.initials.open != kFalse) trackModifiers(s.controls, type, event);
  s.gameOverSeconds += frameTime;
  if (s.gameOverSeconds < kGameOverGrace) return;
  if (s.initials.open != kFalse) {
    if (editInitials(type, event)) {
      renderGameOver();
      queueWholeScreen();
    }
    return;
  }
  const ButtonColumn buttons = gameOverButtons();
  if (mutedChanged || (type == kMouseMove && hoverColumn(buttons, event.x, event.y)) ||
      moveHighlight(buttons, type, event)) {
    renderGameOver();
    queueWholeScreen();
    return;
  }
  int32_t taken = clickedButton(buttons, type, event);
  if (taken < 0 && (confirmPressed(type, event, s.controls) || padPressed(type, event, kPadA) ||
                    padPressed(type, event, kPadStart)))
    taken = litButton(buttons);
  if (keyPressed(type, event, kKeyEscape) || padPressed(type, event, kPadBack)) taken = kToTitle;
  if (taken == kPlayAgain) {
    s.newGameOnEnter = kTrue;
    switchScene(s.scenes.play);
  } else if (taken == kToTitle) {
    switchScene(s.scenes.title);
  }
}

}  // namespace brindle::breakout
