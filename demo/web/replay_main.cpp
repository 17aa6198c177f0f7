// A recording of the demo replayed in a browser page: the page fetches the
// recording into session.rec before this runs; the replay (the engine's, as
// `brindle_demo --replay session.rec` runs it) compares every frame's screen
// hash with the recorded one, prints its one line, and the page is told the
// outcome (Module.onReplayEnded(passed, milliseconds), the time the replay
// took from reading the recording to the game's end).
#include <emscripten.h>

#include "demo/demo_game.h"
#include "engine/play_or_replay.h"
#include "platform/replay/replay_recording.h"

int main() {
  char program[] = "replay", option[] = "--replay", session[] = "session.rec";
  char* arguments[] = {program, option, session, nullptr};
  const double start = emscripten_get_now();
  const int status = brindle::replayFromArguments(3, arguments, brindle::demoMain, "replay");
  const double milliseconds = emscripten_get_now() - start;
  const bool passed = status == brindle::kReplayPassed;
  EM_ASM(
      {
        if (Module.onReplayEnded) Module.onReplayEnded($0, $1);
      },
      passed, milliseconds);
  return passed ? 0 : 1;
}
