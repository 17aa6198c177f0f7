// Plays Brindle Breakout on the headless backend, frame by frame: a step
// function runs inside every frame's sleep, where it may read the game,
// queue events and move the clock. The engine runs once per program, so each
// playthrough runs in a process of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "games/breakout/breakout.h"
#include "platform/headless/headless_backend.h"

namespace brindle::breakout_test {

using breakout::BreakoutOptions;
using breakout::BreakoutState;

// What a step sees and may do. `frame` counts sleeps: the number of frames
// completed (1 inside the first frame's sleep).
struct Play {
  HeadlessBackend backend;
  int32_t frame = 0;
  std::string failures;
  int32_t frameLimit = 20000;
  std::function<void(Play&)> step;

  BreakoutState& game() const { return breakout::breakoutState(); }
  int32_t scene() const { return engine().currentScene; }
  bool inScene(int32_t id) const { return engine().currentScene == id; }

  void fail(const std::string& what);
  void expect(bool ok, const std::string& what) {
    if (!ok) fail(what);
  }
  void queue(int32_t type, int32_t word1 = 0, int32_t word2 = 0, int32_t dx = 0, int32_t dy = 0);
  void press(int32_t key) { queue(kKeyPress, key); }
  // Types `letters` as key presses carrying their characters, one a frame.
  void type(const char* letters) {
    for (const char* c = letters; *c; ++c) queue(kKeyPress, 0, *c);
  }
  void release(int32_t key) { queue(kKeyRelease, key); }
  // A pointer move to (x, y); the pointer the platform reports moves too.
  void movePointer(int32_t x, int32_t y);
  void click() {
    queue(kButtonPress, kButtonLeft);
    queue(kButtonRelease, kButtonLeft);
  }
  // Frame time of the next frame: the sleep adds 1 ms, this adds the rest.
  void setNextFrameTime(double seconds) { backend.clock += seconds - 0.001; }
};

// The options a test starts from: the game's data folder in the source
// tree, the built-in font (the same pictures on every machine), sound on,
// and saved data in a new folder of this process's own (XDG_DATA_HOME),
// removed when the playthrough ends, unless keepSavedDataIn chose one.
BreakoutOptions testOptions();
// Gives the game `folder` as its data folder (made if missing, never removed
// here), so that runs in several processes share their saved data.
void keepSavedDataIn(const std::string& folder);
// The same with waiting balls served by themselves after 2.5 s, for scripts
// that leave the serving to the game (a player's game waits for a serve).
BreakoutOptions selfServingOptions();

// Runs the game with `step` and ends the process: the game's exit status,
// or 3 after printing the failures. Prints "playthrough passed" when none.
[[noreturn]] void playAndExit(const BreakoutOptions& options, std::function<void(Play&)> step,
                              int32_t frameLimit = 20000);

// Whether the screen shows exactly what a full redraw of the play field
// would (the check that only-changed-rectangle redraws leave nothing stale);
// the first difference, or an empty text.
std::string fieldDifference(const Play& play, const breakout::PlayState& drawn,
                            const breakout::PlayDecor& drawnDecor);

}  // namespace brindle::breakout_test
