// Replaying a recording with a game linked into the program: the replay
// backend installed for the run, the game stopped at the first divergence,
// and each frame (or every Nth) handed to a frame sink, e.g. a PNG writer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/replay/replay_backend.h"

namespace brindle {

struct ReplayRun {
  // Runs the game to its end (demoMain for the demo).
  int (*game)() = nullptr;
  // Called for frames 1, 1 + every, 1 + 2 * every, ... with the screen;
  // false stops the replay as failed.
  Truth (*saveFrame)(const ScreenSurface& screen, uint32_t frame, void* context) = nullptr;
  void* saveFrameContext = nullptr;
  int32_t every = 1;

  // What happened.
  uint32_t framesSaved = 0;
  bool saveFailed = false;
  uint32_t saveFailedFrame = 0;
  std::string report;  // the replay backend's one line
};

// Plays `reader` once with run.game; yields true when every answer was used
// and every screen hash agreed (and every frame asked for was saved). The
// engine runs once per program, so this too.
Truth replayGame(RecordingReader& reader, ReplayRun& run);

}  // namespace brindle
