// replayRecording: the recording read and checked, the replay backend
// installed for the game's run, frames written, and the one-line report.
#include "platform/replay/replay_recording.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/replay/replay_backend.h"

namespace brindle {

namespace {

// Plays a recording through a game once and turns the result into an exit status and one line of
// text. replayArguments fills the options from the command line; replayRecording then opens the
// recording, puts a ReplayBackend in place of the installed backend, runs the game and puts the
// former backend back. During the run the backend calls stopAtDivergence and frameEnded, which
// share one Run with replayRecording through a context pointer. A failed frame noted there, or
// else the backend's own verdict, decides the status.
struct Run {
  const ReplayOptions& options;
  std::string folder;  // absolute, where frames go
  uint32_t saved = 0;
  uint32_t failedFrame = 0;  // 0: none failed
};

void stopAtDivergence(ReplayBackend&, void* context) {
  const Run& run = *static_cast<Run*>(context);
  if (run.options.stopGame) run.options.stopGame();
}

void frameEnded(ReplayBackend&, uint32_t frame, void* context) {
  Run& run = *static_cast<Run*>(context);
  // An empty folder means that no frames were asked for. After a first failure later frames are
  // skipped, which matters when no stopGame is set and the game runs on.
  if (run.folder.empty() || run.failedFrame != 0) return;
  // With every at 3 this lets frames 1, 4 and 7 through. replayRecording has turned away values
  // below 1, so the divisor is not zero.
  if ((frame - 1) % static_cast<uint32_t>(run.options.every) != 0) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%06u.png", frame);
  if (run.options.saveScreen && run.options.saveScreen((run.folder + name).c_str())) {
    run.saved += 1;
    return;
  }
  run.failedFrame = frame;
  if (run.options.stopGame) run.options.stopGame();
}

std::string versionText(uint32_t version) {
  // The two low bytes are the last two parts: 0x010203 gives 1.2.3.
  return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
         std::to_string(version & 0xFF);
}

// A whole positive number that fits 31 bits, or 0.
int32_t positiveNumber(const char* text) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would spoil
  // the check.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

int replayRecording(const char* fileName, int (*runGame)(), const ReplayOptions& options) {
  const char* name = options.programName ? options.programName : "replay";
  RecordingReader reader;
  if (!openRecordingFile(reader, fileName)) {
    std::fprintf(stderr, "%s: %s: %s (at byte %zu)\n", name, fileName ? fileName : "(none)",
                 reader.problem, reader.problemOffset);
    return kReplayBadInput;
  }
  Run run{options, {}, 0, 0};
  if (options.every < 1) {
    std::fprintf(stderr, "%s: --every takes a whole number from 1\n", name);
    return kReplayBadInput;
  }
  if (options.framesDir) {
    // Frame files go where the caller meant, whatever folder the game runs
    // in; a missing folder is made (one level, like mkdir).
    if (access(options.framesDir, F_OK) != 0) mkdir(options.framesDir, 0777);
    // With a null buffer realpath allocates the result, hence the free below. A mkdir that failed
    // shows up here, as the path does not resolve.
    char* absolute = realpath(options.framesDir, nullptr);
    if (!absolute) {
      std::fprintf(stderr, "%s: %s: %s\n", name, options.framesDir, std::strerror(errno));
      return kReplayBadInput;
    }
    run.folder = absolute;
    std::free(absolute);
  }
  bool passed = false;
  std::string report;
  {
    ReplayBackend backend(reader);
    backend.onDivergence = stopAtDivergence;
    backend.onDivergenceContext = &run;
    backend.onFrame = frameEnded;
    backend.onFrameContext = &run;
    Backend* previous = installedBackend();
    installBackend(&backend);
    if (runGame) runGame();
    // The backend is a local of this block, so the former one must be back before the block ends
    // or the installed pointer would dangle.
    installBackend(previous);
    passed = backend.finishReplay() != kFalse;
    report = backend.report();
  }
  // Checked before the verdict: a failed write stops the game early, and that cut must not be
  // reported as a divergence.
  if (run.failedFrame != 0) {
    std::fprintf(stderr, "%s: frame %u could not be written to %s\n", name, run.failedFrame,
                 run.folder.c_str());
    return kReplayFrameNotWritten;
  }
  if (!passed) {
    // A recording from another engine build may well draw differently.
    std::string note;
    if (reader.header.engineVersion != recordingEngineVersion())
      note = " (recorded by engine version " + versionText(reader.header.engineVersion) +
             ", this is " + versionText(recordingEngineVersion()) + ")";
    std::fprintf(stderr, "%s: %s: %s%s\n", name, fileName, report.c_str(), note.c_str());
    return kReplayDiverged;
  }
  std::printf(
      "%s: %s: %s%s\n", name, fileName, report.c_str(),
      options.framesDir ? (", " + std::to_string(run.saved) + " frames written").c_str() : "");
  return kReplayPassed;
}

int replayArguments(int argc, char** argv, const char** fileName, ReplayOptions& options) {
  *fileName = nullptr;
  bool asked = false, bad = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--replay") == 0) {
      asked = true;
      if (hasValue)
        *fileName = argv[++i];
      else
        bad = true;
    } else if (std::strcmp(argv[i], "--frames") == 0) {
      if (hasValue)
        options.framesDir = argv[++i];
      else
        bad = true;
    } else if (std::strcmp(argv[i], "--every") == 0) {
      options.every = hasValue ? positiveNumber(argv[++i]) : 0;
      if (options.every == 0) bad = true;
    }
  }
  // Relies on options arriving with framesDir null and every at 1; a changed one without --replay
  // is a usage error.
  if (!asked && (options.framesDir || options.every != 1)) bad = true;
  if (!asked && !bad) return 0;
  if (bad || !*fileName) {
    std::fprintf(stderr, "usage: %s --replay FILE [--frames DIR] [--every N]\n",
                 options.programName ? options.programName : "game");
    return -1;
  }
  return 1;
}

}  // namespace brindle
