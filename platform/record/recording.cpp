// Starting and stopping a recording: the writer, the decorator installed in
// place of the backend, and the random source's observer.
#include "platform/record/recording.h"

#include <memory>

#include "platform/random_observer.h"
#include "platform/record/recording_backend.h"

namespace brindle {

namespace {

// Holds the one recording session of the process; a non-null session.backend is what marks it as
// running. startRecording opens the writer, wraps the installed backend, hooks the random observer
// and installs the wrapper, and stopRecording undoes this before finishing the file. Seeds and
// random numbers reach the same writer as the wrapper's records, so the file keeps them all in one
// order.
struct Session {
  RecordingWriter writer;
  std::unique_ptr<RecordingBackend> backend;
};

Session session;

void recordSeed(double seed, void*) {
  Record record;
  record.kind = RecordKind::kSeed;
  record.real = seed;
  appendRecord(session.writer, record);
}

void recordNumber(int32_t n, double value, void*) {
  Record record;
  record.kind = RecordKind::kRandom;
  record.words[0] = n;
  record.real = value;
  appendRecord(session.writer, record);
}

// Rows the other backend may still owe the window are shown again at the
// next unlock.
void markWholeScreen(Backend& backend, const ScreenSurface& surface) {
  if (surface.pixels && surface.height > 0) backend.markRowsChanged(0, surface.height - 1);
}

}  // namespace

Truth startRecording(const char* fileName) {
  Backend* inner = installedBackend();
  if (!inner || session.backend || !fileName) return kFalse;
  const ScreenSurface surface = inner->screen();
  RecordingHeader header;
  header.engineVersion = recordingEngineVersion();
  if (surface.pixels) {
    header.screenWidth = surface.width;
    header.screenHeight = surface.height;
  }
  // Opened before anything is wrapped or installed, so a failure here leaves the running backend
  // and the observer as they were.
  if (!openRecordingWriter(session.writer, fileName, header)) return kFalse;
  session.backend = std::make_unique<RecordingBackend>(*inner, session.writer);
  // Without the lock state carried over, a sleep while the screen is locked would count as a
  // frame's end.
  session.backend->setScreenLocked(inner->screenLocked());
  markWholeScreen(*session.backend, surface);
  RandomObserver observer;
  observer.seeded = recordSeed;
  observer.drawn = recordNumber;
  setRandomObserver(&observer);
  installBackend(session.backend.get());
  return kTrue;
}

Truth stopRecording() {
  if (!session.backend) return kFalse;
  Backend& inner = session.backend->inner();
  setRandomObserver(nullptr);
  inner.setScreenLocked(session.backend->screenLocked());
  const ScreenSurface surface = inner.screen();
  markWholeScreen(inner, surface);
  // A backend installed over the wrapper in the meantime stays in place.
  if (installedBackend() == session.backend.get()) installBackend(&inner);
  // `inner` stays valid, since it refers to the wrapped backend and not to the wrapper destroyed
  // here.
  session.backend.reset();
  return finishRecordingWriter(session.writer, surface.pixels ? surface.width : 0,
                               surface.pixels ? surface.height : 0);
}

Truth recordingActive() { return session.backend ? kTrue : kFalse; }

}  // namespace brindle
