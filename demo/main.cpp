// The program's entry: the bouncing-ball demo in a window. Run it from the
// folder that holds images/. Ends with exit status 1 when the game is over,
// and also, after one line on standard error, when no window can be opened.
//
// BRINDLE_RECORD=FILE records the session into FILE (see platform/record);
// brindle_demo --replay FILE [--frames DIR] [--every N] (or brindle_replay
// FILE) plays it back. Without it the demo reads nothing from its
// environment.
#include <cstdio>
#include <cstdlib>

#include "demo/demo_game.h"
#include "engine/engine.h"
#include "engine/play_or_replay.h"
#include "platform/record/recording.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  const int replayed = brindle::replayFromArguments(argc, argv, brindle::demoMain, "brindle_demo");
  if (replayed >= 0) return replayed;
  if (argc != 1) {
    std::fprintf(stderr, "usage: brindle_demo [--replay FILE [--frames DIR] [--every N]]\n");
    return 2;
  }
  brindle::SdlBackend window;
  brindle::installBackend(&window);
  const char* recordTo = std::getenv("BRINDLE_RECORD");
  if (recordTo && *recordTo && !brindle::startRecording(recordTo))
    std::fprintf(stderr, "brindle_demo: cannot record into %s\n", recordTo);
  const int status = brindle::demoMain();
  const bool opened = brindle::engine().started != brindle::kFalse;
  if (brindle::recordingActive() && !brindle::stopRecording())
    std::fprintf(stderr, "brindle_demo: the recording in %s is incomplete\n", recordTo);
  brindle::installBackend(nullptr);
  if (!opened) {
    std::fprintf(stderr, "cannot open a window: %s\n", window.failureReason().c_str());
    return 1;
  }
  return status;
}
