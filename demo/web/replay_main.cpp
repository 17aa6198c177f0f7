// A recording of the demo replayed in a browser page: the page fetches the
// recording into session.rec before this runs; the replay compares every
// frame's screen hash with the recorded one and the page is told the outcome
// (Module.onReplayEnded(passed, report)).
#include <emscripten.h>

#include <string>

#include "demo/demo_game.h"
#include "tools/replay/replay_run.h"

int main() {
  constexpr const char* kSession = "session.rec";
  brindle::RecordingReader reader;
  std::string report;
  bool passed = false;
  if (!brindle::openRecordingFile(reader, kSession)) {
    report = std::string(kSession) + ": " + (reader.problem ? reader.problem : "unreadable");
  } else {
    brindle::ReplayRun run;
    run.game = brindle::demoMain;
    passed = brindle::replayGame(reader, run) != brindle::kFalse;
    report = run.report;
  }
  EM_ASM({ if (Module.onReplayEnded) Module.onReplayEnded($0, UTF8ToString($1)); }, passed,
         report.c_str());
  return passed ? 0 : 1;
}
