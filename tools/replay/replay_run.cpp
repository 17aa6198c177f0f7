// Runs a game on the replay backend and stops it where it diverges.
#include "tools/replay/replay_run.h"

#include "engine/engine.h"

namespace brindle {

namespace {

void stopGame(ReplayBackend&, void*) { engineQuit(kTrue); }

void frameEnded(ReplayBackend& backend, uint32_t frame, void* context) {
  ReplayRun& run = *static_cast<ReplayRun*>(context);
  if (!run.saveFrame || run.saveFailed) return;
  // Frames count from 1, so with `every` at 3 the remainder is 0 for frames 1, 4 and 7.
  if ((frame - 1) % static_cast<uint32_t>(run.every) != 0) return;
  if (run.saveFrame(backend.screen(), frame, run.saveFrameContext)) {
    run.framesSaved += 1;
    return;
  }
  // Set before quitting, so any frame that still ends is skipped and saveFailedFrame keeps the
  // first failure.
  run.saveFailed = true;
  run.saveFailedFrame = frame;
  engineQuit(kTrue);
}

}  // namespace

Truth replayGame(RecordingReader& reader, ReplayRun& run) {
  // Keeps frameEnded from taking a remainder by zero, or by a negative cast to a huge unsigned
  // value.
  if (run.every < 1) run.every = 1;
  ReplayBackend backend(reader);
  backend.onDivergence = stopGame;
  backend.onFrame = frameEnded;
  backend.onFrameContext = &run;
  Backend* previous = installedBackend();
  installBackend(&backend);
  if (run.game) run.game();
  // The replay backend is a local, so it must not stay installed after return.
  installBackend(previous);
  const Truth passed = backend.finishReplay();
  run.report = backend.report();
  return passed && !run.saveFailed ? kTrue : kFalse;
}

}  // namespace brindle
