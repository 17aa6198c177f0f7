// The game's main with --record and --replay: the replay backend's run with
// the engine's forced quit and screenshots, or the window with a recorder.
#include "engine/play_or_replay.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/image/save.h"
#include "platform/record/recording.h"
#include "platform/replay/replay_recording.h"

namespace brindle {

namespace {

// Decides from the arguments whether to replay a recording or play in the window, and turns the
// outcome into an exit status. replayFromArguments gets the first look, and only its -1 lets
// playOrReplay read --record and install the window backend. The engine's forced quit and
// screenshot reach the replay as callbacks in its options.
void quitAtOnce() { engineQuit(kTrue); }

}  // namespace

int replayFromArguments(int argc, char** argv, int (*runGame)(), const char* programName) {
  ReplayOptions options;
  options.programName = programName;
  options.stopGame = quitAtOnce;
  options.saveScreen = saveScreenshot;
  const char* fileName = nullptr;
  const int asked = replayArguments(argc, argv, &fileName, options);
  if (asked < 0) return kReplayBadInput;
  if (asked == 0) return -1;
  return replayRecording(fileName, runGame, options);
}

int playOrReplay(int argc, char** argv, Backend& window, int (*runGame)(),
                 const char* programName) {
  const int replayed = replayFromArguments(argc, argv, runGame, programName);
  if (replayed >= 0) return replayed;
  const char* recordTo = nullptr;
  for (int i = 1; i < argc; ++i) {
    // A --record with no file name after it falls through to the usage message; given twice, the
    // last file wins.
    if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
      recordTo = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--record FILE | --replay FILE [--frames DIR] [--every N]]\n",
                   programName);
      return 2;
    }
  }
  installBackend(&window);
  if (recordTo && !startRecording(recordTo)) {
    std::fprintf(stderr, "%s: cannot record into %s\n", programName, recordTo);
    installBackend(nullptr);
    return 2;
  }
  int status = runGame();
  // An incomplete recording replaces the game's own status with 2, even when the game ended well.
  if (recordTo && !stopRecording()) {
    std::fprintf(stderr, "%s: the recording in %s is incomplete\n", programName, recordTo);
    status = 2;
  }
  installBackend(nullptr);
  return status;
}

}  // namespace brindle
