// brindle_replay FILE [--frames DIR] [--every N] [--dir DIR]
//
// Replays a recording of the demo, the game linked into this program, on the
// replay backend. Prints one line: "pass: ..." on standard output with
// status 0, or the first divergence on standard error with status 1. An
// unreadable or damaged recording, or bad arguments: one line on standard
// error, status 2. --frames writes frame N as DIR/frame_NNNNNN.png (every
// frame, or frames 1, 1 + N, ... with --every N; DIR is made if missing); a
// frame that cannot be written is status 3. --dir runs the game from DIR (where images/ is),
// as the demo is run from its folder; the default is the current folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo/demo_game.h"
#include "engine/engine.h"
#include "engine/image/save.h"
#include "platform/replay/replay_recording.h"

namespace {

const char* const kUsage = "usage: brindle_replay FILE [--frames DIR] [--every N] [--dir DIR]";

void quitAtOnce() { brindle::engineQuit(brindle::kTrue); }

}  // namespace

int main(int argc, char** argv) {
  const char* fileName = nullptr;
  const char* gameDir = nullptr;
  brindle::ReplayOptions options;
  options.programName = "brindle_replay";
  options.stopGame = quitAtOnce;
  options.saveScreen = brindle::saveScreenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--frames" && hasValue) {
      options.framesDir = argv[++i];
    } else if (arg == "--dir" && hasValue) {
      gameDir = argv[++i];
    } else if (arg == "--every" && hasValue) {
      const char* text = argv[++i];
      char* end = nullptr;
      errno = 0;
      const long every = std::strtol(text, &end, 10);
      if (errno != 0 || end == text || *end != '\0' || every < 1 || every > INT32_MAX) {
        std::fprintf(stderr, "brindle_replay: --every takes a whole number from 1\n");
        return brindle::kReplayBadInput;
      }
      options.every = static_cast<int32_t>(every);
    } else if (!fileName && !arg.empty() && arg[0] != '-') {
      fileName = argv[i];
    } else {
      std::fprintf(stderr, "%s\n", kUsage);
      return brindle::kReplayBadInput;
    }
  }
  if (!fileName) {
    std::fprintf(stderr, "%s\n", kUsage);
    return brindle::kReplayBadInput;
  }
  // The recording and the frame folder are named from where this was
  // started, whatever folder the game then runs in.
  std::string recording = fileName, frames;
  if (recording[0] != '/' && gameDir) {
    char* here = getcwd(nullptr, 0);
    if (here) recording = std::string(here) + "/" + recording;
    std::free(here);
  }
  if (options.framesDir) {
    if (access(options.framesDir, F_OK) != 0) mkdir(options.framesDir, 0777);
    char* absolute = realpath(options.framesDir, nullptr);
    if (!absolute) {
      std::fprintf(stderr, "brindle_replay: %s: %s\n", options.framesDir, std::strerror(errno));
      return brindle::kReplayBadInput;
    }
    frames = absolute;
    std::free(absolute);
    options.framesDir = frames.c_str();
  }
  if (gameDir && chdir(gameDir) != 0) {
    std::fprintf(stderr, "brindle_replay: %s: %s\n", gameDir, std::strerror(errno));
    return brindle::kReplayBadInput;
  }
  return brindle::replayRecording(recording.c_str(), brindle::demoMain, options);
}
