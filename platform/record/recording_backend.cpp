// The recording backend: forward, then record the answer.
#include "platform/record/recording_backend.h"


namespace brindle {

namespace {

Record recordOf(RecordKind kind) {
  Record record;
  record.kind = kind;
  return record;
}

}  // namespace

void RecordingBackend::setWindowTitle(const char* text) { inner_.setWindowTitle(text); }

void RecordingBackend::setScreenMode(int32_t width, int32_t height, int32_t depth,
                                     int32_t pages, int32_t flags, int32_t refresh) {
  syncLock();
  inner_.setScreenMode(width, height, depth, pages, flags, refresh);
  const ScreenSurface surface = inner_.screen();
  Record record = recordOf(RecordKind::kScreenMode);
  const int32_t args[6] = {width, height, depth, pages, flags, refresh};
  for (int32_t i = 0; i < 6; ++i) record.words[i] = args[i];
  record.words[6] = surface.pixels ? kTrue : kFalse;
  record.words[7] = surface.pixels ? surface.width : 0;
  record.words[8] = surface.pixels ? surface.height : 0;
  appendRecord(writer_, record);
}

ScreenSurface RecordingBackend::screen() { return inner_.screen(); }

void RecordingBackend::present(int32_t firstRow, int32_t lastRow) {
  syncLock();
  inner_.present(firstRow, lastRow);
}

Truth RecordingBackend::pollEvent(InputEvent& event) {
  syncLock();
  const Truth got = inner_.pollEvent(event) ? kTrue : kFalse;
  Record record = recordOf(RecordKind::kPoll);
  record.words[0] = got;
  if (got) {
    const int32_t words[5] = {event.type, event.x, event.y, event.dx, event.dy};
    for (int32_t i = 0; i < 5; ++i) record.words[1 + i] = words[i];
  }
  appendRecord(writer_, record);
  return got;
}

void RecordingBackend::getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons,
                                int32_t* clip) {
  // Every output is read, so the record holds the whole answer whatever the
  // caller asked for; the mask says what it asked for.
  int32_t values[5] = {};
  inner_.getMouse(&values[0], &values[1], &values[2], &values[3], &values[4]);
  int32_t* outputs[5] = {x, y, wheel, buttons, clip};
  Record record = recordOf(RecordKind::kMouse);
  for (int32_t i = 0; i < 5; ++i) {
    if (outputs[i]) {
      *outputs[i] = values[i];
      record.words[0] |= 1 << i;
    }
    record.words[1 + i] = values[i];
  }
  appendRecord(writer_, record);
}

void RecordingBackend::setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) {
  inner_.setMouse(x, y, visible, clip);
}

int32_t RecordingBackend::nextScreenMode(int32_t depth) {
  const int32_t mode = inner_.nextScreenMode(depth);
  Record record = recordOf(RecordKind::kNextMode);
  record.words[0] = depth;
  record.words[1] = mode;
  appendRecord(writer_, record);
  return mode;
}

double RecordingBackend::timerSeconds() {
  Record record = recordOf(RecordKind::kTimer);
  record.real = inner_.timerSeconds();
  appendRecord(writer_, record);
  return record.real;
}

void RecordingBackend::sleepMs(int32_t milliseconds, int32_t kind) {
  const bool frameEnds = !screenLocked();
  if (frameEnds) beginFrameHash();
  syncLock();
  inner_.sleepMs(milliseconds, kind);
  // Nothing is recorded during the inner sleep (a backend's own calls do not
  // come back through here), so the frame's record still comes next.
  if (frameEnds) recordFrameHash();
}

void RecordingBackend::beginFrameHash() {
  const ScreenSurface surface = inner_.screen();
  hasher_.start(surface.pixels, surface.pixels ? surface.width : 0,
                surface.pixels ? surface.height : 0, surface.pitch);
}

void RecordingBackend::recordFrameHash() {
  frames_ += 1;
  Record record = recordOf(RecordKind::kFrame);
  record.words[0] = static_cast<int32_t>(frames_);
  record.hash = hasher_.finish();
  appendRecord(writer_, record);
}

}  // namespace brindle
