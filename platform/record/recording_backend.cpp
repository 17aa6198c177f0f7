// The recording backend: forward, then record the answer.
#include "platform/record/recording_backend.h"

#include <cstring>

namespace brindle {

namespace {

// Forwards calls to the wrapped backend and appends the answers to be replayed, each once it is
// known, so records follow the order of the calls. Calls that depend on the lock state pass it
// down first with syncLock(). The last known screen is kept in surface_ for the frame hash, which
// sleepMs starts before the inner sleep and collects after it. Audio pulls pass through
// pullThrough, whose running count audioIsOpen records.
Record recordOf(RecordKind kind) {
  Record record;
  record.kind = kind;
  return record;
}

Truth truthOf(Truth value) { return value ? kTrue : kFalse; }

// Bytes of `name` that fit a record, never ending inside a UTF-8 character.
size_t recordableLength(const char* name) {
  size_t n = std::strlen(name);
  if (n <= static_cast<size_t>(kMaxRecordedPadNameBytes)) return n;
  // A byte of the form 10xxxxxx at the cut continues an earlier character, so the cut moves back
  // to that character's first byte and leaves it out whole. If a three-byte character begins one
  // byte before the limit, n drops by one.
  n = kMaxRecordedPadNameBytes;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

void RecordingBackend::setWindowTitle(const char* text) { inner_.setWindowTitle(text); }

void RecordingBackend::setScreenMode(int32_t width, int32_t height, int32_t depth,
                                     int32_t pages, int32_t flags, int32_t refresh) {
  syncLock();
  inner_.setScreenMode(width, height, depth, pages, flags, refresh);
  // The inner call returns nothing, so success is read from its screen. Renewing surface_ here
  // also keeps the next frame hash from reading the rows of the previous mode.
  const ScreenSurface surface = surface_ = inner_.screen();
  Record record = recordOf(RecordKind::kScreenMode);
  const int32_t args[6] = {width, height, depth, pages, flags, refresh};
  for (int32_t i = 0; i < 6; ++i) record.words[i] = args[i];
  record.words[6] = surface.pixels ? kTrue : kFalse;
  record.words[7] = surface.pixels ? surface.width : 0;
  record.words[8] = surface.pixels ? surface.height : 0;
  appendRecord(writer_, record);
}

ScreenSurface RecordingBackend::screen() { return surface_ = inner_.screen(); }

void RecordingBackend::present(int32_t firstRow, int32_t lastRow) {
  syncLock();
  inner_.present(firstRow, lastRow);
}

Truth RecordingBackend::pollEvent(InputEvent& event) {
  syncLock();
  const Truth got = inner_.pollEvent(event) ? kTrue : kFalse;
  Record record = recordOf(RecordKind::kPoll);
  record.words[0] = got;
  // The event is read only after a true answer, as a false one leaves it alone and the caller may
  // never have set it.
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
      // Bit i stands for output i: a caller that passes only x and buttons sets bits 0 and 3,
      // which is 1 + 8 = 9.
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
  // Decided once, before the sleep, so that a hash is collected exactly when one was started.
  const bool frameEnds = !screenLocked();
  if (frameEnds) beginFrameHash();
  syncLock();
  inner_.sleepMs(milliseconds, kind);
  // Nothing is recorded during the inner sleep (a backend's own calls do not
  // come back through here), so the frame's record still comes next.
  if (frameEnds) recordFrameHash();
}

void RecordingBackend::beginFrameHash() {
  // surface_ can still be empty when recording began with the screen already open, so the inner
  // backend is asked then.
  if (!surface_.pixels) surface_ = inner_.screen();
  const ScreenSurface& surface = surface_;
  // Started even without a screen, as a job of 0 by 0; otherwise finish() would hand back the
  // previous frame's hash.
  hasher_.start(surface.pixels, surface.pixels ? surface.width : 0,
                surface.pixels ? surface.height : 0, surface.pitch);
}

void RecordingBackend::recordFrameHash() {
  // Counted before it is recorded, so the first frame has number 1.
  frames_ += 1;
  Record record = recordOf(RecordKind::kFrame);
  record.words[0] = static_cast<int32_t>(frames_);
  record.hash = hasher_.finish();
  appendRecord(writer_, record);
}

Truth RecordingBackend::addPadMappings(const char* fileName) {
  Record record = recordOf(RecordKind::kPadMappings);
  record.words[0] = truthOf(inner_.addPadMappings(fileName));
  appendRecord(writer_, record);
  return record.words[0];
}

int32_t RecordingBackend::padCount() {
  Record record = recordOf(RecordKind::kPadCount);
  const int32_t count = inner_.padCount();
  // A negative count becomes 0, and the caller gets the recorded value, not the raw one, so game
  // and recording agree.
  record.words[0] = count > 0 ? count : 0;
  appendRecord(writer_, record);
  return record.words[0];
}

const char* RecordingBackend::padName(int32_t player) {
  const char* name = inner_.padName(player);
  Record record = recordOf(RecordKind::kPadName);
  record.words[0] = player;
  record.words[1] = truthOf(name != nullptr);
  if (name) {
    const size_t n = recordableLength(name);
    record.words[2] = static_cast<int32_t>(n);
    std::memcpy(record.text, name, n);
    // A character left at n means the name was cut, so the game must get the same shortened text
    // as the record.
    if (name[n] != '\0') {
      // Kept while the pad keeps this name, as the inner backend keeps its own.
      std::string& cut = cutNames_[player];
      // Assigned only when the text differs, so a pointer returned earlier stays valid while the
      // name is the same. Adding other players does not move entries of a std::map.
      if (cut.size() != n || cut.compare(0, n, name, n) != 0) cut.assign(name, n);
      name = cut.c_str();
    }
  }
  appendRecord(writer_, record);
  return name;
}

Truth RecordingBackend::padRumble(int32_t player, int32_t low, int32_t high,
                                  int32_t milliseconds) {
  Record record = recordOf(RecordKind::kPadRumble);
  const int32_t args[4] = {player, low, high, milliseconds};
  for (int32_t i = 0; i < 4; ++i) record.words[i] = args[i];
  record.words[4] = truthOf(inner_.padRumble(player, low, high, milliseconds));
  appendRecord(writer_, record);
  return record.words[4];
}

Truth RecordingBackend::openAudio(int32_t rate, int32_t channels, AudioPull pull,
                                  void* context) {
  // Closed first, so no audio thread runs while the pull is changed.
  inner_.closeAudio();
  pull_ = pull;
  pullContext_ = context;
  // Each opening counts from 0. Relaxed order is enough because no pull runs while the output is
  // closed.
  pulled_.store(0, std::memory_order_relaxed);
  Record record = recordOf(RecordKind::kAudioOpen);
  record.words[0] = rate;
  record.words[1] = channels;
  // A null pull is passed on as null, so pullThrough is never installed without a pull_ to call.
  record.words[2] = truthOf(inner_.openAudio(rate, channels, pull ? &pullThrough : nullptr, this));
  appendRecord(writer_, record);
  return record.words[2];
}

void RecordingBackend::closeAudio() { inner_.closeAudio(); }

Truth RecordingBackend::audioIsOpen() {
  Record record = recordOf(RecordKind::kAudioIsOpen);
  record.words[0] = truthOf(inner_.audioIsOpen());
  // A closed output records 0 rather than the count left from its last opening. The acquire pairs
  // with the release in pullThrough, so the work of the counted pulls is visible here.
  record.hash = record.words[0] ? pulled_.load(std::memory_order_acquire) : 0;
  appendRecord(writer_, record);
  return record.words[0];
}

void RecordingBackend::pullThrough(void* self, float* samples, int32_t frames) {
  RecordingBackend& backend = *static_cast<RecordingBackend*>(self);
  backend.pull_(backend.pullContext_, samples, frames);
  // Added after the engine's pull returns, so a block still being filled is not counted. Two
  // finished pulls of 512 frames give 1024.
  if (frames > 0)
    backend.pulled_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_release);
}

}  // namespace brindle
