// Brindle Breakout: a brick-breaking game on the engine. Its state, its
// options and its entry. Linking breakout_game.cpp adds the game's start-up
// handler to the engine at program initialisation; breakoutMain then runs
// the whole game (the program's entry calls it with a backend installed, the
// tests with the headless one).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image/image.h"
#include "engine/fixed_step.h"
#include "games/breakout/high_scores.h"
#include "games/breakout/play_state.h"
#include "games/breakout/settings.h"
#include "games/breakout/ui_text.h"

namespace brindle::breakout {

constexpr const char* kWindowTitle = "Brindle Breakout";
constexpr int32_t kScreenFlags = kScreenNoModeSwitch;

struct BreakoutOptions {
  std::string dataDir = ".";                // holds images/ and sounds/
  std::string fontFamily = kDefaultFontFamily;  // empty: the built-in font
  std::vector<std::string> levels;          // empty: the game's own layouts
  Truth sound = kTrue;
  Truth reportRedraws = kFalse;  // print how much of the screen play redrew, at the end
  double autoServeSeconds = 0.0;  // serve a waiting ball after this long; 0: never
  // The loop's frames a second (setFrameLimit): the screen is shown at 60,
  // and a still menu then costs next to nothing. 0: as fast as the loop goes.
  int32_t frameLimit = 60;
  // Scenes fade in from black over this long (title, a new game, game over,
  // settings); 0: at once.
  double fadeSeconds = 0.25;
  // High scores are read from and written to the game's data folder; off,
  // they are read but never written (a replay).
  Truth saveData = kTrue;
  // Why the window could not be opened, in the backend's words; null: not said.
  std::string (*windowProblem)() = nullptr;
};

struct Pictures {
  Image background, bricks, paddle, ball, glow, shadow, paddleShadow, cursor;
  Image powerUps;  // drawn at start, one row a kind
};

struct SceneIds {
  int32_t title = -1, play = -1, pause = -1, gameOver = -1, settings = -1;
};

// A clickable box with a label.
struct Button {
  Rect rect;
  const char* label = "";
  Truth hover = kFalse;
};

// The "quit this game?" question that vetoes leaving play for the title.
struct QuitPrompt {
  Truth open = kFalse;
  Rect rect;  // where the box stands on the screen
  Button yes, no;
  Image picture;
};

// How much of the screen play redraws: pixels handed to the play scene's
// draw handler (clipped to the screen) over the frames play ran.
struct RedrawMeter {
  int64_t frames = 0;
  int64_t framesDrawn = 0;  // frames with at least one rectangle drawn
  int64_t pixels = 0;
  int64_t lastFrameCounted = -1;
};

// A broken brick lights up for a moment before it goes.
struct BrickFlash {
  int32_t cell = 0;     // row * kBrickColumns + column
  int32_t picture = 0;  // its picture in the brick sheet
  double secondsLeft = 0.0;
};

// A spark thrown from a broken brick, drawn as a small disc that fades.
struct Particle {
  double x = 0, y = 0, vx = 0, vy = 0;
  double age = 0;      // seconds since it was thrown
  int32_t picture = 0;  // its colour's place among the spark colours
};

// What play draws besides the play state: flashes of broken bricks, their
// sparks, the serve banner and the shake of a lost ball. Kept beside the state so that a test can compare a frame
// with a full redraw of what it drew from.
struct PlayDecor {
  std::vector<BrickFlash> flashes;
  Truth bannerShown = kFalse;  // "level n: serve" while the ball waits
  int32_t clearedLevel = 0;    // the level just cleared, said on the banner until the serve
  std::vector<Particle> particles;
  double shakeSeconds = 0.0;   // the field shakes while this runs down
};

// What the score band shows now, so that it is redrawn only on a change.
struct HudShown {
  int32_t score = -1, lives = -1, level = -1;
  Truth muted = kFalse;
};

// The initials a player with a place among the best types on game over.
struct InitialsEntry {
  Truth open = kFalse;     // still being typed
  std::string letters;     // typed so far, capitals
  int32_t padLetter = 0;   // the letter the pad's d-pad points at, 0 = A
  Truth padUsed = kFalse;  // the d-pad moved: show the letter it points at
  int32_t placed = -1;     // the table row the game took, once kept
};

// The settings screen: the row lit, and a paddle key being chosen.
struct SettingsScreen {
  int32_t row = 0;
  Truth waitingForKey = kFalse;  // the next key pressed becomes the lit row's key
  int32_t returnTo = -1;         // the scene it was opened from
};

struct BreakoutState {
  BreakoutOptions options;
  SceneIds scenes;
  Pictures pictures;
  Truth fontFromFile = kFalse;
  PlayState play;
  Controls controls;
  FixedStep fixedStep;
  Truth newGameOnEnter = kFalse;  // the next entry to play starts a new game
  Truth leaveConfirmed = kFalse;  // the player answered yes: play may be left for the title
  QuitPrompt prompt;
  Image hud;     // the score band, 640 x 32
  HudShown hudShown;
  Image canvas;  // a menu scene's whole screen, drawn when it changes
  Button titlePlay, titleSettings, titleQuit;
  Button pauseResume, pauseRestart, pauseSettings, pauseQuit;
  Button overPlayAgain, overTitle;
  PlayDecor decor;
  Image banner;  // the serve banner's picture
  Rect drawnBall, drawnPaddle;  // the areas ball and paddle were last drawn in
  std::vector<Rect> drawnMovers;  // the extra balls' and power-ups' areas, as last drawn
  std::vector<Rect> drawnSparks;  // the sparks' areas, as last drawn
  double fadeLeft = 0.0;          // of the fade-in of the scene entered last
  RedrawMeter meter;
  int32_t highScore = 0;
  int32_t lastScore = 0;
  Truth lastScoreWasBest = kFalse;  // the last game beat every one before it
  Truth lastGameFinished = kFalse;  // played to its end, not given up
  HighScoreTable highScores;        // kept in the game's data folder
  Settings settings;                // kept there too
  SettingsScreen settingsScreen;
  Truth dataFolderReady = kFalse;   // the data folder exists: the table can be saved
  InitialsEntry initials;
  double gameOverSeconds = 0.0;  // time on the game-over screen
};

BreakoutState& breakoutState();

// Sets the window title, runs the game and yields the program's exit status:
// 0 after a quit, 1 when the window could not be opened.
int breakoutMain(const BreakoutOptions& options);

// The folder with images/ and sounds/ next to an installed or built program
// `programPath` (argv[0] or /proc/self/exe), else `fallback`.
std::string findDataDir(const std::string& programPath, const std::string& fallback);

}  // namespace brindle::breakout
