// The program's entry: Brindle Breakout in a window. The pictures and sounds
// are found beside the installed program, else in the source folder it was
// built from. Ends with status 0 after a quit, 1 when the window or the
// pictures cannot be had.
//
//   brindle_breakout                 plays
//   brindle_breakout --replay FILE   replays a recording with this game, on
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

#include "games/breakout/breakout.h"
#include "platform/record/recording.h"
#include "platform/sdl/sdl_backend.h"
#include "tools/replay/replay_run.h"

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

int replay(const char* fileName) {
  brindle::RecordingReader reader;
  if (!brindle::openRecordingFile(reader, fileName)) {
    std::fprintf(stderr, "brindle_breakout: %s: %s (at byte %zu)\n", fileName, reader.problem,
                 reader.problemOffset);
    return 2;
  }
  brindle::ReplayRun run;
  // A replay shows the games again; it must not put them in the table again.
  options.saveData = brindle::kFalse;
  run.game = runGame;
  if (brindle::replayGame(reader, run) == brindle::kFalse) {
    std::fprintf(stderr, "brindle_breakout: %s: %s\n", fileName, run.report.c_str());
    return 1;
  }
  std::printf("brindle_breakout: %s: %s\n", fileName, run.report.c_str());
  return 0;
}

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
  if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) return replay(argv[2]);
  if (argc != 1) {
    std::fprintf(stderr, "usage: brindle_breakout [--replay FILE]\n");
    return 2;
  }
  return play();
}
