// Replaying in a page: platform/replay's replay, timed, and the page told.
#include "platform/web/web_replay.h"

#include <emscripten.h>

#include "platform/replay/replay_recording.h"

namespace brindle {

int replayInPage(const char* fileName, int (*runGame)(), void (*stopGame)()) {
  ReplayOptions options;
  options.stopGame = stopGame;
  options.programName = "replay";
  const double start = emscripten_get_now();
  const int status = replayRecording(fileName, runGame, options);
  const double milliseconds = emscripten_get_now() - start;
  EM_ASM(
      {
        if (Module.onReplayEnded) Module.onReplayEnded($0, $1);
      },
      status == kReplayPassed, milliseconds);
  return status;
}

}  // namespace brindle
