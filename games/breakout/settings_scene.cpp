// The settings screen, from the title or the pause menu: the volumes of
// music and effects, full screen (at once) and whole-number scaling (taken
// when the game next starts), the paddle's two keys, and Back. Up and Down (the
// d-pad) light a row, Left and Right change it, Enter (the pad's A) on a key
// row waits for the key to use; Escape, the pad's B or Back, or Enter on
// Back, keep the settings in the data folder and go back.
#include <string>

#include "engine/image/draw.h"
#include "games/breakout/breakout.h"
#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/saved_data.h"
#include "games/breakout/scenes.h"
#include "games/breakout/ui_text.h"
#include "platform/pads.h"

namespace brindle::breakout {

namespace {

// Runs the settings screen as a scene with a lit row and a mode that waits for a key. openSettings
// resets the screen's state and notes where to return, settingsEnter draws it, and settingsUpdate
// turns each event into a move, a change, a captured key or the way out. Changes go straight into
// the shared settings and take effect through applySettings; leave saves them before switching
// scenes. The order of Row fixes the layout, the labels and the direction of movement, and kRows
// is their number.
enum Row : int32_t { kMusic, kEffects, kFullScreen, kScaling, kLeftKey, kRightKey, kBack, kRows };

// Row tops are 150 + row * 40, so Back, row 6, starts at 390.
constexpr int32_t kFirstRowY = 150, kRowHeight = 40;

// `waiting` matters only on the two key rows. Back has no value and renderSettings skips it before
// asking.
std::string rowValue(const Settings& settings, int32_t row, bool waiting) {
  const auto onOff = [](Truth value) { return std::string(value != kFalse ? "On" : "Off"); };
  switch (row) {
    case kMusic: return std::to_string(settings.musicVolume) + " / " + std::to_string(kVolumeSteps);
    case kEffects:
      return std::to_string(settings.effectsVolume) + " / " + std::to_string(kVolumeSteps);
    case kFullScreen: return onOff(settings.fullScreen);
    case kScaling: return onOff(settings.wholeNumberScaling);
    case kLeftKey: return waiting ? "Press a key..." : keyName(settings.keyLeft);
    case kRightKey: return waiting ? "Press a key..." : keyName(settings.keyRight);
    default: return "";
  }
}

void renderSettings() {
  BreakoutState& s = breakoutState();
  const SettingsScreen& screen = s.settingsScreen;
  // The canvas is shared with the title, which makes it in the same way, so whichever scene draws
  // first creates it.
  if (!getBuffer(s.canvas)) createImage(s.canvas, kScreenWidth, kScreenHeight, 0xFF000000, 32);
  Image& c = s.canvas;
  drawImageOnto(s.pictures.background, c, 0, 0, 0, 0, 0, 0, kDrawCopy);
  fillBox(c, Rect{0, 0, kScreenWidth, kScreenHeight}, 0xA0060818);
  drawUiTextCentred(c, 320, 100, "SETTINGS", 0xFFFFD36A, kTextLarge);
  // Indexed by Row, so the labels must stay in the enum's order.
  static const char* const kLabels[kRows] = {"Music",      "Effects",     "Full screen",
                                             "Whole-number scaling", "Paddle left",
                                             "Paddle right", "Back"};
  for (int32_t row = 0; row < kRows; ++row) {
    const int32_t y = kFirstRowY + row * kRowHeight;
    const bool lit = row == screen.row;
    // Drawn before the row's text, which would otherwise be covered. The panel spans y - 4 to y +
    // 30 and the next row's would begin at y + 36, so neighbours never touch.
    if (lit) drawPanel(c, Rect{110, y - 4, 420, 34}, 0xC0304A90, 0xFFB0C4F0);
    const uint32_t colour = lit ? 0xFFFFFFFF : 0xFFC0CCE8;
    if (row == kBack) {
      drawUiTextCentred(c, 320, y + 21, kLabels[row], colour, kTextMedium);
      continue;
    }
    drawUiText(c, 130, y + 21, kLabels[row], colour, kTextMedium);
    // One flag serves both key rows, so the prompt appears only on the lit one.
    const std::string value =
        rowValue(s.settings, row, lit && screen.waitingForKey != kFalse);
    drawUiTextCentred(c, 440, y + 21, value.c_str(), lit ? 0xFFFFE08A : 0xFFB0B8D0, kTextMedium);
  }
  drawUiTextCentred(c, 320, 452, "F11 or Alt+Enter: full screen    Scaling: at the next start",
                    0xFF8898C0, kTextSmall);
}

void show() {
  renderSettings();
  queueWholeScreen();
}

void leave() {
  BreakoutState& s = breakoutState();
  saveSettings();
  // A negative returnTo means no scene to go back to; the title takes its place.
  switchScene(s.settingsScreen.returnTo >= 0 ? s.settingsScreen.returnTo : s.scenes.title);
}

// Left (-1) or Right (+1) on a row.
void change(int32_t row, int32_t step) {
  Settings& settings = breakoutState().settings;
  auto volume = [step](int32_t& value) {
    // Stepping past an end stays there: 10 + 1 gives 10 and 0 - 1 gives 0.
    value = std::max(0, std::min(kVolumeSteps, value + step));
  };
  switch (row) {
    case kMusic: volume(settings.musicVolume); break;
    case kEffects: volume(settings.effectsVolume); break;
    // The on/off rows ignore `step`, so Left and Right both flip them.
    case kFullScreen: switchFullScreen(); break;
    case kScaling:
      settings.wholeNumberScaling = settings.wholeNumberScaling != kFalse ? kFalse : kTrue;
      break;
    // Key rows and Back have nothing to step; returning here also skips applySettings.
    default: return;
  }
  applySettings();
  if (row == kEffects) playEffect(kSoundPaddle, 0.0);  // heard at the new volume
}

}  // namespace

// The state is reset first, because that would wipe returnTo, and the current scene is read before
// switchScene can change it.
void openSettings() {
  BreakoutState& s = breakoutState();
  s.settingsScreen = SettingsScreen{};
  s.settingsScreen.returnTo = engine().currentScene;
  switchScene(s.scenes.settings);
}

void settingsEnter() {
  renderSettings();
  showMenuCursor();
}

// The tests form one chain, so an event leads to at most one action on the rows. Waiting for a key
// comes before everything else, which lets an arrow or Enter be chosen as a paddle key without
// also moving the highlight or confirming.
void settingsUpdate(float, int32_t type, InputEvent& event) {
  BreakoutState& s = breakoutState();
  SettingsScreen& screen = s.settingsScreen;
  keepCursorDrawn(type);
  if (screen.waitingForKey != kFalse) {
    // Mouse, pad and other events are dropped while waiting; only a key press ends it.
    if (type != kKeyPress) return;
    // Escape gives up the wait and keeps the old key, so it cannot itself become a paddle key.
    if (event.scancode != kKeyEscape) {
      (screen.row == kLeftKey ? s.settings.keyLeft : s.settings.keyRight) = event.scancode;
      applySettings();
    }
    screen.waitingForKey = kFalse;
    show();
    return;
  }
  // The redraw shows whatever the global key changed, such as the full screen row; the event then
  // still runs through the tests below.
  if (globalKeys(type, event)) show();
  if (keyPressed(type, event, kKeyEscape) || padPressed(type, event, kPadB) ||
      padPressed(type, event, kPadBack)) {
    leave();
  } else if (keyPressed(type, event, kKeyUp) || padPressed(type, event, kPadUp)) {
    screen.row = std::max(0, screen.row - 1);
    show();
  } else if (keyPressed(type, event, kKeyDown) || padPressed(type, event, kPadDown) ||
             keyPressed(type, event, kKeyTab)) {
    // Tab wraps round, from Back to Music as (6 + 1) % 7 = 0, while Down stops at Back.
    screen.row = keyPressed(type, event, kKeyTab) ? (screen.row + 1) % kRows
                                                  : std::min(kRows - 1, screen.row + 1);
    show();
  } else if (keyPressed(type, event, kKeyLeft) || padPressed(type, event, kPadLeft)) {
    change(screen.row, -1);
    show();
  } else if (keyPressed(type, event, kKeyRight) || padPressed(type, event, kPadRight)) {
    change(screen.row, 1);
    show();
  } else if (confirmPressed(type, event, s.controls) || padPressed(type, event, kPadA)) {
    if (screen.row == kBack) {
      leave();
    } else if (screen.row == kLeftKey || screen.row == kRightKey) {
      // Nothing is read yet: the next key press reaches the waiting branch at the top.
      screen.waitingForKey = kTrue;
      show();
    } else {
      // Confirming on a value row acts as Right does: it flips a switch or raises a volume by one
      // step, up to the full volume.
      change(screen.row, 1);
      show();
    }
  }
}

}  // namespace brindle::breakout
