// A scripted game on the headless backend, for scenarios that drive the
// whole engine: a log of what the handlers saw, and a per-frame script run
// from the backend's sleep (the last step of every frame).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "tests/engine/scenario.h"

namespace brindle::test {

// Frames after which a scenario that has not quit counts as runaway.
constexpr int kMaxFrames = 1000;

struct Game;
// The game of the running scenario.
inline Game*& game() {
  static Game* current = nullptr;
  return current;
}

struct Game {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  std::vector<std::string> log;
  int frames = 0;  // frames that reached their sleep
  // Runs at the sleep of every frame, with that frame's number (from 1).
  void (*script)(int frame) = nullptr;

  Game() {
    game() = this;
    backend.onSleep = [](HeadlessBackend&, void* context) {
      Game& game = *static_cast<Game*>(context);
      game.frames += 1;
      if (game.frames > kMaxFrames) scenarioFailed(__FILE__, __LINE__, "the game never ended");
      if (game.script) game.script(game.frames);
    };
    backend.onSleepContext = this;
  }
};

inline void note(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  game()->log.push_back(text);
}

inline void queueEvent(int32_t type, int32_t word1 = 0, int32_t word2 = 0, int32_t dx = 0,
                       int32_t dy = 0) {
  game()->backend.queueEvent(type, word1, word2, dx, dy);
}

inline std::string text(const Rect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) +
         "," + std::to_string(rect.height);
}

// Starts a 640 by 480 game whose start-up handler is `setup`.
inline Truth startGame(Game& g, Handler setup) {
  game() = &g;
  add(engine().onStart, setup);
  return engineStart(640, 480, kFalse, kScreenNoModeSwitch);
}

// Ends the game at the end of this frame.
inline void quitGame() { SCENARIO_CHECK(engineQuit(kTrue) == kTrue); }

}  // namespace brindle::test
