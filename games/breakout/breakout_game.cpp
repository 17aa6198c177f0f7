// Brindle Breakout's state, its start-up handler and its entry.
#include "games/breakout/breakout.h"

#include <unistd.h>

#include <cstdio>

#include "games/breakout/assets.h"
#include "games/breakout/drawing.h"
#include "games/breakout/effects.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/saved_data.h"
#include "games/breakout/scenes.h"
#include "platform/last_error.h"
#include "platform/pads.h"

namespace brindle::breakout {

namespace {

// Built after this file's engine lifetime guard (engine.h), so after the
// engine record, and destroyed before it.
BreakoutState state;
std::string loadFailure;

// A window that loses the focus pauses the game: the player is elsewhere.
void focusLost() {
  BreakoutState& s = state;
  // Keys released elsewhere never come back as releases.
  s.controls.leftAlt = s.controls.rightAlt = kFalse;
  if (engine().currentScene == s.scenes.play && s.prompt.open == kFalse)
    switchScene(s.scenes.pause);
}

void breakoutSetup() {
  BreakoutState& s = state;
  loadFailure = loadPictures(s.pictures, s.options.dataDir);
  // The loader's own words say what was wrong with the file.
  if (!loadFailure.empty() && *lastError()) loadFailure += std::string(" (") + lastError() + ")";
  if (!loadFailure.empty()) {
    // Nothing to play with: end at once (engineStart then returns).
    engineQuit(kTrue);
    return;
  }
  s.fontFromFile = loadUiFonts(s.options.fontFamily);
  renderPowerUpSheet(s.pictures.powerUps);
  applySettings();
  padCount();  // asks the platform for pads: those plugged in arrive as connect events
  if (s.options.sound != kFalse) loadGameSounds(s.options.dataDir + "/sounds");
  buildScenes();
  add(engine().onFocusLost, &focusLost);
  switchScene(s.scenes.title);  // runs the game
  releaseGameSounds();
  releaseUiFonts();
}

// Registers the start-up handler while the program initialises.
struct Registration {
  Registration() { add(engine().onStart, &breakoutSetup); }
} registration;

bool isDataDir(const std::string& dir) {
  return access((dir + "/images/background.png").c_str(), R_OK) == 0;
}

}  // namespace

BreakoutState& breakoutState() { return state; }

void buildScenes() {
  SceneIds& ids = state.scenes;
  ids.title = newScene();
  ids.play = newScene();
  ids.pause = newScene();
  ids.gameOver = newScene();
  ids.settings = newScene();
  Scene& title = engine().scenes[ids.title];
  add(title.onEnter, &titleEnter);
  add(title.onUpdate, &titleUpdate);
  add(title.onDraw, &canvasDraw);
  Scene& play = engine().scenes[ids.play];
  add(play.onEnter, &playEnter);
  add(play.onLeave, &playLeave);
  add(play.onUpdate, &playUpdate);
  add(play.onDraw, &playDraw);
  Scene& pause = engine().scenes[ids.pause];
  add(pause.onEnter, &pauseEnter);
  add(pause.onUpdate, &pauseUpdate);
  add(pause.onDraw, &canvasDraw);
  Scene& over = engine().scenes[ids.gameOver];
  add(over.onEnter, &gameOverEnter);
  add(over.onUpdate, &gameOverUpdate);
  add(over.onDraw, &canvasDraw);
  Scene& settings = engine().scenes[ids.settings];
  add(settings.onEnter, &settingsEnter);
  add(settings.onUpdate, &settingsUpdate);
  add(settings.onDraw, &canvasDraw);
}

int breakoutMain(const BreakoutOptions& options) {
  state.options = options;
  setWindowTitle(kWindowTitle);
  setFrameLimit(options.frameLimit);
  // The settings say how the window opens.
  loadSavedData();
  const Settings& settings = state.settings;
  const int32_t flags = kScreenFlags | (settings.wholeNumberScaling ? kScreenIntegerScale : 0);
  if (engineStart(kScreenWidth, kScreenHeight, settings.fullScreen, flags) == kFalse) {
    std::string why = options.windowProblem ? options.windowProblem() : std::string();
    if (why.empty()) why = lastError();
    std::fprintf(stderr, "brindle_breakout: cannot open a %dx%d window%s%s\n", kScreenWidth,
                 kScreenHeight, why.empty() ? "" : ": ", why.c_str());
    return 1;
  }
  if (!loadFailure.empty()) {
    std::fprintf(stderr, "brindle_breakout: cannot read %s\n", loadFailure.c_str());
    return 1;
  }
  const RedrawMeter& m = state.meter;
  if (options.reportRedraws != kFalse && m.frames > 0) {
    const double screen = static_cast<double>(kScreenWidth) * kScreenHeight;
    std::fprintf(stderr,
                 "brindle_breakout: %lld frames of play redrew %.3f%% of the screen per frame; "
                 "%.1f%% of them drew, %.2f%% of the screen each\n",
                 static_cast<long long>(m.frames), 100.0 * m.pixels / m.frames / screen,
                 100.0 * m.framesDrawn / m.frames,
                 m.framesDrawn ? 100.0 * m.pixels / m.framesDrawn / screen : 0.0);
  }
  return 0;
}

std::string findDataDir(const std::string& programPath, const std::string& fallback) {
  const size_t slash = programPath.rfind('/');
  const std::string programDir = slash == std::string::npos ? "." : programPath.substr(0, slash);
  // Installed: <prefix>/bin/brindle_breakout with <prefix>/share/brindlecore/breakout.
  const std::string installed = programDir + "/../share/brindlecore/breakout";
  if (isDataDir(installed)) return installed;
  if (isDataDir(programDir)) return programDir;
  return fallback;
}

}  // namespace brindle::breakout
