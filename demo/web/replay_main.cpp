// A recording of the demo replayed in a browser page: the page fetches the
// recording into session.rec before this runs; the replay compares every
// frame's screen hash with the recorded one and the page is told the outcome
// (Module.onReplayEnded(passed, report, milliseconds), the time the replay
// took from the game's start to its end).
#include <emscripten.h>

#include <string>

#include "demo/demo_game.h"
#include "tools/replay/replay_run.h"

int main() {
  constexpr const char* kSession = "session.rec";
  brindle::RecordingReader reader;
  std::string report;
  bool passed = false;
  double milliseconds = 0.0;
  if (!brindle::openRecordingFile(reader, kSession)) {
    report = std::string(kSession) + ": " + (reader.problem ? reader.problem : "unreadable");
  } else {
    brindle::ReplayRun run;
    run.game = brindle::demoMain;
    const double start = emscripten_get_now();
    passed = brindle::replayGame(reader, run) != brindle::kFalse;
    milliseconds = emscripten_get_now() - start;
    report = run.report;
  }
  EM_ASM(
      {
        if (Module.onReplayEnded) Module.onReplayEnded($0, UTF8ToString($1), $2);
      },
      passed, report.c_str(), milliseconds);
  return passed ? 0 : 1;
}
