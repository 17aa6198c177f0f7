// The program's entry: Brindle Breakout in a window. The pictures and sounds
// are found beside the installed program, else in the source folder it was
// built from. Ends with status 0 after a quit, 1 when the window or the
// pictures cannot be had.
//
//   brindle_breakout                 plays
//   brindle_breakout --replay FILE [--frames DIR] [--every N]
//                                    replays a recording with this game, on
//                                    the replay backend, and says whether
//                                    every frame's screen hash was equal:
//                                    status 0, 1 at a divergence, 2 for a
//                                    recording that cannot be read
//
// BRINDLE_RECORD=FILE records the session into FILE (platform/record);
// BRINDLE_BREAKOUT_REDRAWS=1 says at the end how much of the screen play
// redrew.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/play_or_replay.h"
#include "games/breakout/breakout.h"
#include "platform/record/recording.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using brindle::breakout::BreakoutOptions;

BreakoutOptions options;
brindle::SdlBackend* window = nullptr;

std::string windowProblem() { return window ? window->failureReason() : std::string(); }

std::string programPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return argv0 ? argv0 : "";
  path[length] = 0;
  return path;
}

int runGame() { return brindle::breakout::breakoutMain(options); }

int play() {
  brindle::SdlBackend sdl;
  window = &sdl;
  brindle::installBackend(&sdl);
  const char* recordTo = std::getenv("BRINDLE_RECORD");
  if (recordTo && *recordTo && !brindle::startRecording(recordTo))
    std::fprintf(stderr, "brindle_breakout: cannot record into %s\n", recordTo);
  const int status = runGame();
  if (brindle::recordingActive() && !brindle::stopRecording())
    std::fprintf(stderr, "brindle_breakout: the recording in %s is incomplete\n", recordTo);
  brindle::installBackend(nullptr);
  window = nullptr;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  options.dataDir =
      brindle::breakout::findDataDir(programPath(argv[0]), BRINDLE_BREAKOUT_SOURCE_DATA);
  const char* report = std::getenv("BRINDLE_BREAKOUT_REDRAWS");
  if (report && report[0] == '1') options.reportRedraws = brindle::kTrue;
  options.windowProblem = windowProblem;
  // A replay shows the games again; it must not put them in the table again.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--replay") == 0) options.saveData = brindle::kFalse;
  const int replayed = brindle::replayFromArguments(argc, argv, runGame, "brindle_breakout");
  if (replayed >= 0) return replayed;
  if (argc != 1) {
    std::fprintf(stderr, "usage: brindle_breakout [--replay FILE [--frames DIR] [--every N]]\n");
    return 2;
  }
  return play();
}
