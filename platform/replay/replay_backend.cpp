// The replay backend: recorded answers in order, checked calls, screen hashes
// compared at each frame end.
#include "platform/replay/replay_backend.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/random_observer.h"
#include "platform/record/screen_hash.h"

namespace brindle {

namespace {

// Answers the game's platform calls from a recording and checks that the game makes the same calls
// again. A checked call goes through expect(), which takes the next record, so calls must come in
// the order of the records; the arguments are compared after that. A mismatch goes to diverge(),
// which keeps only the first one, and from then on expect() refuses without reading and its
// callers give fallback answers. endFrame() compares the screen hash, counts the frame and runs
// the callbacks. Recordings with a format version below 2 leave the pad and audio calls to the
// base class.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  // Longer text is cut to 255 characters, never written past the buffer.
  char text[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

// Compares the bits rather than using ==, so 0.0 and -0.0 differ, while a NaN equals a NaN with
// the same bits.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string screenModeCall(const int32_t* w) {
  return format("setScreenMode(%d, %d, %d, %d, %d, %d)", w[0], w[1], w[2], w[3], w[4], w[5]);
}

const char* truthText(int32_t value) { return value ? "true" : "false"; }

// A recorded pad name for a report: bytes that are no printable ASCII as '?'.
std::string printable(const Record& record) {
  // The clamp keeps a negative count from turning into a huge size_t.
  const int32_t n = std::clamp(record.words[2], 0, kMaxRecordedPadNameBytes);
  std::string text(record.text, static_cast<size_t>(n));
  // Works byte by byte, so a two-byte UTF-8 character shows as two question marks.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  return text;
}

// The observer takes plain function pointers, so the backend travels as the context and is cast
// back here.
void observeSeed(double seed, void* context) {
  static_cast<ReplayBackend*>(context)->randomSeeded(seed);
}

void observeNumber(int32_t n, double value, void* context) {
  static_cast<ReplayBackend*>(context)->randomDrawn(n, value);
}

}  // namespace

// Doubles are printed with 17 significant digits, enough to tell any two different finite values
// apart; with fewer, a report could show the same number on both sides of a difference.
std::string describeRecord(const Record& record) {
  const int32_t* w = record.words;
  switch (record.kind) {
    case RecordKind::kTimer:
      return format("timerSeconds giving %.17g", record.real);
    case RecordKind::kPoll:
      if (w[0] == kFalse) return "pollEvent giving no event";
      return format("pollEvent giving event %d (%d, %d, %d, %d)", w[1], w[2], w[3], w[4], w[5]);
    case RecordKind::kMouse:
      return format("getMouse (outputs %d) giving %d, %d, %d, %d, %d", w[0], w[1], w[2], w[3],
                    w[4], w[5]);
    case RecordKind::kSeed:
      return format("seedRandom(%.17g)", record.real);
    case RecordKind::kRandom:
      return format("randomNumber(%d) giving %.17g", w[0], record.real);
    case RecordKind::kScreenMode:
      if (w[6] == kFalse) return screenModeCall(w) + " giving no screen";
      return screenModeCall(w) + format(" giving a %dx%d screen", w[7], w[8]);
    case RecordKind::kNextMode:
      return format("nextScreenMode(%d) giving %d", w[0], w[1]);
    case RecordKind::kFrame:
      return format("the end of frame %u", static_cast<uint32_t>(w[0]));
    case RecordKind::kEnd:
      return "its end";
    case RecordKind::kPadCount:
      return format("padCount giving %d", w[0]);
    case RecordKind::kPadName:
      if (w[1] == kFalse) return format("padName(%d) giving no name", w[0]);
      return format("padName(%d) giving \"", w[0]) + printable(record) + "\"";
    case RecordKind::kPadRumble:
      return format("padRumble(%d, %d, %d, %d) giving %s", w[0], w[1], w[2], w[3],
                    truthText(w[4]));
    case RecordKind::kPadMappings:
      return format("addPadMappings giving %s", truthText(w[0]));
    case RecordKind::kAudioOpen:
      return format("openAudio(%d, %d) giving %s", w[0], w[1], truthText(w[2]));
    case RecordKind::kAudioIsOpen:
      if (w[0] == kFalse) return "audioIsOpen giving false";
      // For this kind the record's hash field carries a frame count, the one audioIsOpen() pulls
      // up to.
      return format("audioIsOpen giving true after %" PRIu64 " frames pulled", record.hash);
  }
  // Reached for a kind that none of the cases name.
  return "an unknown record";
}

ReplayBackend::ReplayBackend(RecordingReader& reader)
    : reader_(reader), padsAndAudio_(reader.header.formatVersion >= 2) {
  // The reader may have been read before; the replay has to start at its first record.
  rewindRecording(reader_);
  RandomObserver observer;
  observer.seeded = observeSeed;
  observer.drawn = observeNumber;
  observer.context = this;
  setRandomObserver(&observer);
}

// The observer's context is this object, so it is removed before the object goes. The installed
// backend is cleared only if it is still this one; another installed since then stays.
ReplayBackend::~ReplayBackend() {
  setRandomObserver(nullptr);
  if (installedBackend() == this) installBackend(nullptr);
}

// Later differences are mostly consequences of the first, so they are dropped. The frame is the
// one in progress: after 3 completed frames it is 4.
void ReplayBackend::diverge(const std::string& expected, const std::string& seen) {
  if (divergence_.happened) return;
  divergence_.happened = true;
  divergence_.frame = frames_ + 1;
  divergence_.expected = expected;
  divergence_.seen = seen;
}

// On false, record is left as the caller had it. A record of the wrong kind has been consumed by
// then, which does no harm because nothing is read after a divergence. When the recording has run
// out, an end record is made up so that the report can say so.
bool ReplayBackend::expect(RecordKind kind, const std::string& seen, Record& record) {
  if (divergence_.happened) return false;
  Record next;
  if (!nextRecord(reader_, next)) {
    Record end;
    end.kind = RecordKind::kEnd;
    diverge(describeRecord(end), seen);
    return false;
  }
  if (next.kind != kind) {
    diverge(describeRecord(next), seen);
    return false;
  }
  record = next;
  return true;
}

// Takes one more record to see whether any are left, so it belongs after the game's last call.
Truth ReplayBackend::finishReplay() {
  Record next;
  if (!divergence_.happened && nextRecord(reader_, next))
    diverge(describeRecord(next), "ended");
  return divergence_.happened ? kFalse : kTrue;
}

// A differing screen is reported by its two hashes, as the record's own text would name only the
// frame.
std::string ReplayBackend::report() const {
  if (!divergence_.happened) return format("pass: %u frames replayed, every screen hash equal", frames_);
  if (divergence_.screen)
    return format("diverged at frame %u: screen hash 0x%016" PRIx64 " expected, 0x%016" PRIx64
                  " seen",
                  divergence_.frame, divergence_.expectedHash, divergence_.seenHash);
  return format("diverged at frame %u: the recording has ", divergence_.frame) +
         divergence_.expected + " next, the game " + divergence_.seen;
}

// Takes no record, so the title has no part in the comparison.
void ReplayBackend::setWindowTitle(const char*) {}

void ReplayBackend::setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages,
                                  int32_t flags, int32_t refresh) {
  const int32_t args[6] = {width, height, depth, pages, flags, refresh};
  const std::string seen = "called " + screenModeCall(args);
  Record record;
  // This first value is the answer once the replay has diverged: a plausible 32-bit mode still
  // opens, so the game has a screen until it is stopped. When the record matches, its own result
  // replaces it.
  bool open = width > 0 && height > 0 && width <= kMaxRecordedScreenSide &&
              height <= kMaxRecordedScreenSide && depth == 32;
  if (expect(RecordKind::kScreenMode, seen, record)) {
    // Compares just the six arguments; the recorded result starts at words[6].
    if (std::memcmp(record.words, args, sizeof args) != 0)
      diverge(describeRecord(record), seen);
    else
      open = record.words[6] != kFalse;
  }
  // The old screen goes even when the new mode fails, so screen() then gives an empty surface.
  pixels_.clear();
  width_ = height_ = 0;
  if (!open) return;
  // The reader holds a recorded screen to the size asked for, so this is
  // the game's own request.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  width_ = width;
  height_ = height;
}

ScreenSurface ReplayBackend::screen() {
  if (pixels_.empty()) return {};
  // The last value is the pitch in bytes: a 640-pixel row takes 2560.
  return {pixels_.data(), width_, height_, width_ * 4};
}

void ReplayBackend::present(int32_t, int32_t) {}

// The event is written only when true is returned.
Truth ReplayBackend::pollEvent(InputEvent& event) {
  Record record;
  if (!expect(RecordKind::kPoll, "called pollEvent", record) || record.words[0] == kFalse)
    return kFalse;
  event.type = record.words[1];
  event.x = record.words[2];
  event.y = record.words[3];
  event.dx = record.words[4];
  event.dy = record.words[5];
  return kTrue;
}

void ReplayBackend::getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons,
                             int32_t* clip) {
  int32_t* outputs[5] = {x, y, wheel, buttons, clip};
  // One bit for each output the caller wants: x and buttons alone give 1 + 8 = 9. Asking for a
  // different set than was recorded is a divergence.
  int32_t mask = 0;
  for (int32_t i = 0; i < 5; ++i)
    if (outputs[i]) mask |= 1 << i;
  const std::string seen = format("called getMouse (outputs %d)", mask);
  Record record;
  if (expect(RecordKind::kMouse, seen, record) && record.words[0] != mask)
    diverge(describeRecord(record), seen);
  // After a divergence the answer is all zeros.
  for (int32_t i = 0; i < 5; ++i)
    if (outputs[i]) *outputs[i] = divergence_.happened ? 0 : record.words[1 + i];
}

void ReplayBackend::setMouse(int32_t, int32_t, int32_t, int32_t) {}

// Yields 0 when the call does not match the recording.
int32_t ReplayBackend::nextScreenMode(int32_t depth) {
  const std::string seen = format("called nextScreenMode(%d)", depth);
  Record record;
  if (!expect(RecordKind::kNextMode, seen, record)) return 0;
  if (record.words[0] != depth) {
    diverge(describeRecord(record), seen);
    return 0;
  }
  return record.words[1];
}

// After a divergence the clock stands at the last recorded time, or at 0 if none was read.
double ReplayBackend::timerSeconds() {
  Record record;
  if (expect(RecordKind::kTimer, "called timerSeconds", record)) lastTime_ = record.real;
  return lastTime_;
}

// Nothing sleeps here, so a replay runs as fast as the game can. A sleep with the screen locked is
// not a frame end and takes no record.
void ReplayBackend::sleepMs(int32_t, int32_t) {
  if (!screenLocked()) endFrame();
}

void ReplayBackend::endFrame() {
  Record record;
  if (expect(RecordKind::kFrame, "ended the frame", record)) {
    const uint64_t seen = hashScreen(pixels_.empty() ? nullptr : pixels_.data(), width_, height_,
                                     static_cast<ptrdiff_t>(width_) * 4);
    if (seen != record.hash) {
      // expect() has just succeeded, so no divergence existed before this one and the hashes set
      // below belong to it.
      diverge(describeRecord(record), "ended the frame with another screen");
      divergence_.screen = true;
      divergence_.expectedHash = record.hash;
      divergence_.seenHash = seen;
    }
  }
  // Counted after the comparison, because diverge() adds 1 to the completed frames. Frames go on
  // counting after a divergence.
  frames_ += 1;
  if (onFrame) onFrame(*this, frames_, onFrameContext);
  if (divergence_.happened && !stopRequested_) {
    // Set before the callback, so a frame ended from inside it does not run it a second time.
    stopRequested_ = true;
    if (onDivergence) onDivergence(*this, onDivergenceContext);
  }
}

void ReplayBackend::randomSeeded(double seed) {
  const std::string seen = format("called seedRandom(%.17g)", seed);
  Record record;
  if (expect(RecordKind::kSeed, seen, record) && !sameBits(record.real, seed))
    diverge(describeRecord(record), seen);
}

// The value comes from the game's own generator and is only checked here, never replaced by the
// recorded one.
void ReplayBackend::randomDrawn(int32_t n, double value) {
  const std::string seen = format("drew randomNumber(%d) giving %.17g", n, value);
  Record record;
  if (expect(RecordKind::kRandom, seen, record) &&
      (record.words[0] != n || !sameBits(record.real, value)))
    diverge(describeRecord(record), seen);
}

// Only the fact of the call and its result are held to the recording; the file name is not
// compared.
Truth ReplayBackend::addPadMappings(const char* fileName) {
  if (!padsAndAudio_) return Backend::addPadMappings(fileName);
  Record record;
  return expect(RecordKind::kPadMappings, "called addPadMappings", record)
             ? Truth(record.words[0])
             : kFalse;
}

int32_t ReplayBackend::padCount() {
  if (!padsAndAudio_) return Backend::padCount();
  Record record;
  return expect(RecordKind::kPadCount, "called padCount", record) ? record.words[0] : 0;
}

const char* ReplayBackend::padName(int32_t player) {
  if (!padsAndAudio_) return Backend::padName(player);
  const std::string seen = format("called padName(%d)", player);
  Record record;
  if (!expect(RecordKind::kPadName, seen, record)) return nullptr;
  if (record.words[0] != player) {
    diverge(describeRecord(record), seen);
    return nullptr;
  }
  if (record.words[1] == kFalse) return nullptr;
  // The reader holds words[2] to the bytes the record has.
  const size_t n = static_cast<size_t>(record.words[2]);
  std::string& name = padNames_[player];
  // The string is rewritten only when the name changed, so a pointer returned earlier for this
  // player stays good while the name is the same.
  if (name.size() != n || name.compare(0, n, record.text, n) != 0) name.assign(record.text, n);
  return name.c_str();
}

Truth ReplayBackend::padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) {
  if (!padsAndAudio_) return Backend::padRumble(player, low, high, milliseconds);
  const std::string seen =
      format("called padRumble(%d, %d, %d, %d)", player, low, high, milliseconds);
  Record record;
  if (!expect(RecordKind::kPadRumble, seen, record)) return kFalse;
  // In the order of the record's first four words; the recorded result follows in words[4].
  const int32_t args[4] = {player, low, high, milliseconds};
  if (std::memcmp(record.words, args, sizeof args) != 0) {
    diverge(describeRecord(record), seen);
    return kFalse;
  }
  return record.words[4];
}

Truth ReplayBackend::openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context) {
  // Closing first means that a refused open leaves no output behind, and that the count of pulled
  // frames starts again at 0.
  closeAudio();
  if (!padsAndAudio_) return Backend::openAudio(rate, channels, pull, context);
  const std::string seen = format("called openAudio(%d, %d)", rate, channels);
  Record record;
  if (!expect(RecordKind::kAudioOpen, seen, record)) return kFalse;
  if (record.words[0] != rate || record.words[1] != channels) {
    diverge(describeRecord(record), seen);
    return kFalse;
  }
  if (record.words[2] == kFalse) return kFalse;
  // The reader holds an opened output's channels to kMaxRecordedAudioChannels.
  pull_ = pull;
  pullContext_ = context;
  channels_ = channels;
  return kTrue;
}

void ReplayBackend::closeAudio() {
  pull_ = nullptr;
  pullContext_ = nullptr;
  channels_ = 0;
  pulled_ = 0;
}

// Also drives the sound: the game's mixer is pulled here, on the calling thread, until it has
// given as many frames as the recording had at this call. Mixing thus falls at the same point
// between the other calls as the record tells.
Truth ReplayBackend::audioIsOpen() {
  if (!padsAndAudio_) return Backend::audioIsOpen();
  Record record;
  if (!expect(RecordKind::kAudioIsOpen, "called audioIsOpen", record)) {
    // Neutral from here on: no output, so the mixer runs by the (still) clock.
    closeAudio();
    return kFalse;
  }
  if (record.words[0] == kFalse) {
    // The recording's output closed on its own (a device lost): so does this.
    closeAudio();
    return kFalse;
  }
  if (!pull_) {
    diverge(describeRecord(record), "called audioIsOpen with its output closed");
    return kFalse;
  }
  // The reader holds the counts to growing ones within kMaxRecordedAudioFrames.
  float block[kAudioMaxBlockFrames * kMaxRecordedAudioChannels];
  // The recorded count is a running total since the output opened: with 1000 frames pulled and
  // 1500 recorded, 500 more are pulled. An equal count pulls nothing.
  while (pulled_ < record.hash) {
    const uint64_t left = record.hash - pulled_;
    // The smaller value is chosen in 64 bits, so the cast cannot cut it and block is never
    // overrun.
    const int32_t frames = static_cast<int32_t>(
        left < static_cast<uint64_t>(kAudioMaxBlockFrames) ? left : kAudioMaxBlockFrames);
    pull_(pullContext_, block, frames);
    pulled_ += static_cast<uint64_t>(frames);
    if (onAudio) onAudio(block, frames, channels_, onAudioContext);
  }
  return kTrue;
}

}  // namespace brindle
