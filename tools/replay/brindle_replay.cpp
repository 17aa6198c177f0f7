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
#include "engine/image/save.h"
#include "tools/replay/replay_run.h"

namespace {

constexpr int kStatusPass = 0;
constexpr int kStatusDiverged = 1;
constexpr int kStatusBadInput = 2;
constexpr int kStatusFrameNotWritten = 3;

const char* const kUsage = "usage: brindle_replay FILE [--frames DIR] [--every N] [--dir DIR]";

struct FrameFolder {
  std::string folder;
};

brindle::Truth saveFrame(const brindle::ScreenSurface&, uint32_t frame, void* context) {
  const FrameFolder& frames = *static_cast<FrameFolder*>(context);
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%06u.png", frame);
  return brindle::saveScreenshot((frames.folder + name).c_str());
}

// A whole positive number that fits 31 bits, or 0.
int32_t positiveNumber(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

std::string versionText(uint32_t version) {
  return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
         std::to_string(version & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  const char* fileName = nullptr;
  const char* framesDir = nullptr;
  const char* gameDir = nullptr;
  int32_t every = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--frames" && hasValue) {
      framesDir = argv[++i];
    } else if (arg == "--dir" && hasValue) {
      gameDir = argv[++i];
    } else if (arg == "--every" && hasValue) {
      every = positiveNumber(argv[++i]);
      if (every == 0) {
        std::fprintf(stderr, "brindle_replay: --every takes a whole number from 1\n");
        return kStatusBadInput;
      }
    } else if (!fileName && !arg.empty() && arg[0] != '-') {
      fileName = argv[i];
    } else {
      std::fprintf(stderr, "%s\n", kUsage);
      return kStatusBadInput;
    }
  }
  if (!fileName) {
    std::fprintf(stderr, "%s\n", kUsage);
    return kStatusBadInput;
  }

  brindle::RecordingReader reader;
  if (!brindle::openRecordingFile(reader, fileName)) {
    std::fprintf(stderr, "brindle_replay: %s: %s (at byte %zu)\n", fileName, reader.problem,
                 reader.problemOffset);
    return kStatusBadInput;
  }
  // Frame files go where the caller meant, whatever folder the game runs in.
  FrameFolder frames;
  if (framesDir) {
    // A missing folder is made (one level, like mkdir).
    if (access(framesDir, F_OK) != 0) mkdir(framesDir, 0777);
    char* absolute = realpath(framesDir, nullptr);
    if (!absolute) {
      std::fprintf(stderr, "brindle_replay: %s: %s\n", framesDir, std::strerror(errno));
      return kStatusBadInput;
    }
    frames.folder = absolute;
    std::free(absolute);
  }
  if (gameDir && chdir(gameDir) != 0) {
    std::fprintf(stderr, "brindle_replay: %s: %s\n", gameDir, std::strerror(errno));
    return kStatusBadInput;
  }

  brindle::ReplayRun run;
  run.game = brindle::demoMain;
  run.every = every;
  if (framesDir) {
    run.saveFrame = saveFrame;
    run.saveFrameContext = &frames;
  }
  const bool passed = brindle::replayGame(reader, run) != brindle::kFalse;
  if (run.saveFailed) {
    std::fprintf(stderr, "brindle_replay: frame %u could not be written to %s\n",
                 run.saveFailedFrame, frames.folder.c_str());
    return kStatusFrameNotWritten;
  }
  if (!passed) {
    // A recording from another engine build may well draw differently.
    std::string note;
    if (reader.header.engineVersion != brindle::recordingEngineVersion())
      note = " (recorded by engine version " + versionText(reader.header.engineVersion) +
             ", this is " + versionText(brindle::recordingEngineVersion()) + ")";
    std::fprintf(stderr, "brindle_replay: %s: %s%s\n", fileName, run.report.c_str(),
                 note.c_str());
    return kStatusDiverged;
  }
  std::printf("brindle_replay: %s: %s%s\n", fileName, run.report.c_str(),
              framesDir ? (", " + std::to_string(run.framesSaved) + " frames written").c_str()
                        : "");
  return kStatusPass;
}
