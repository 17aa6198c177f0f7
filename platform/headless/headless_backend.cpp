// The headless backend: everything in memory, nothing shown.
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/last_error.h"
#include "platform/regular_file.h"

namespace brindle {

void HeadlessBackend::setWindowTitle(const char* text) {
  // Cut at 127 bytes; a null text leaves an empty title.
  title = text ? std::string(text).substr(0, 127) : std::string();
}

void HeadlessBackend::setScreenMode(int32_t w, int32_t h, int32_t depth, int32_t pages,
                                    int32_t flags, int32_t refresh) {
  // Recorded before the checks, so a refused mode shows up here too. A refusal leaves the earlier
  // size and pixels as they were.
  screenModeCalls.push_back({w, h, depth, pages, flags, refresh});
  if (!screenAvailable || w <= 0 || h <= 0 || depth != 32) return;
  width = w;
  height = h;
  // Clears to zero even when the size stays the same, and may move the storage, so a surface taken
  // from screen() earlier must be fetched again.
  pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
}

ScreenSurface HeadlessBackend::screen() {
  if (pixels.empty()) return {};
  // The last value is the row length in bytes: 640 pixels give 2560.
  return {pixels.data(), width, height, width * 4};
}

void HeadlessBackend::present(int32_t firstRow, int32_t lastRow) {
  presentations.push_back({firstRow, lastRow});
}

Truth HeadlessBackend::pollEvent(InputEvent& event) {
  if (events.empty()) return kFalse;
  event = events.front();
  events.pop_front();
  return kTrue;
}

void HeadlessBackend::getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons,
                               int32_t* clip) {
  if (x) *x = pointerX;
  if (y) *y = pointerY;
  if (wheel) *wheel = pointerWheel;
  if (buttons) *buttons = pointerButtons;
  if (clip) *clip = 0;
}

void HeadlessBackend::setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) {
  setMouseCalls.push_back({x, y, visible, clip});
  pointerX = x;
  pointerY = y;
  pointerVisible = visible != 0;
}

int32_t HeadlessBackend::nextScreenMode(int32_t depth) {
  if (depth > 0) {
    // A positive depth starts a new walk over a snapshot of `modes`; zero or less continues it.
    // With 800x600, 640x480 and 800x600 again, depth 32 returns 41943520, the next call with 0
    // returns 52429400, and the one after that 0.
    modeList_ = depth == 32 ? modes : std::vector<int32_t>{};
    std::sort(modeList_.begin(), modeList_.end());
    // unique drops only neighbouring equals, hence the sort first.
    modeList_.erase(std::unique(modeList_.begin(), modeList_.end()), modeList_.end());
    modeIndex_ = 0;
  }
  if (modeIndex_ >= modeList_.size()) return 0;
  return modeList_[modeIndex_++];
}

double HeadlessBackend::timerSeconds() {
  // The step is added after the read, so the first read returns the clock exactly as the test set
  // it.
  const double now = clock;
  clock += clockStepPerRead;
  return now;
}

void HeadlessBackend::sleepMs(int32_t milliseconds, int32_t) {
  sleepCalls += 1;
  // Runs before the clock moves, so the hook still sees the time at which the sleep began.
  if (onSleep) onSleep(*this, onSleepContext);
  clock += milliseconds / 1000.0;
}

Truth HeadlessBackend::runFrames(FrameStep step) {
  if (!hostsFrames) return kFalse;
  hostedStep = step;
  return kTrue;
}

Truth HeadlessBackend::openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context) {
  audioOpenCalls += 1;
  // Closing first means a failed open also ends the previous output and leaves rate and channels
  // at 0.
  closeAudio();
  if (!audioAvailable || !pull || rate <= 0 || channels <= 0) {
    setLastError(audioAvailable ? "audio: no such output format" : "audio: headless: no output");
    return kFalse;
  }
  audioRate = rate;
  audioChannels = channels;
  audioPull_ = pull;
  audioContext_ = context;
  return kTrue;
}

void HeadlessBackend::closeAudio() {
  audioPull_ = nullptr;
  audioContext_ = nullptr;
  audioRate = audioChannels = 0;
}

Truth HeadlessBackend::audioIsOpen() { return toTruth(audioPull_ != nullptr); }

Truth HeadlessBackend::toggleFullScreen() {
  fullScreenToggles += 1;
  // A width above 0 means some setScreenMode call was accepted; the toggle is counted either way.
  return toTruth(width > 0);
}

Truth HeadlessBackend::pullAudio(float* samples, int32_t frames) {
  // Returns before touching `samples`, which may be null when the vector overload passes an empty
  // buffer.
  if (frames <= 0) return toTruth(audioPull_ != nullptr);
  if (!audioPull_) {
    std::fill(samples, samples + static_cast<size_t>(frames) * kAudioChannels, 0.0f);
    return kFalse;
  }
  audioPull_(audioContext_, samples, frames);
  return kTrue;
}

std::vector<float> HeadlessBackend::pullAudio(int32_t frames) {
  // Must match what the other overload writes: the open channel count, or kAudioChannels of
  // silence while closed, when audioChannels is 0. 256 frames at 2 channels need 512 floats.
  const int32_t channels = audioPull_ ? audioChannels : kAudioChannels;
  std::vector<float> samples(static_cast<size_t>(frames > 0 ? frames : 0) *
                             static_cast<size_t>(channels));
  pullAudio(samples.data(), frames);
  return samples;
}

namespace {

// More than any mapping database SDL ships (about 300 KB).
constexpr int64_t kMaxPadMappingBytes = 16 << 20;

}  // namespace

Truth HeadlessBackend::addPadMappings(const char* fileName) {
  // Only whether a regular file holds something is checked here: the SDL
  // backend is the one that reads mappings.
  int64_t size = 0;
  std::FILE* file = openRegularFile(fileName, "pad mappings", kMaxPadMappingBytes, &size);
  if (!file) return kFalse;
  std::fclose(file);
  if (size == 0) setLastError("no pad mappings in %s", fileName);
  return toTruth(size > 0);
}

int32_t HeadlessBackend::padCount() {
  // Unnamed entries keep their place, so player numbers don't shift: "A", "", "B" counts 2, yet B
  // is player 2.
  return static_cast<int32_t>(std::count_if(padNames.begin(), padNames.end(),
                                            [](const std::string& name) { return !name.empty(); }));
}

const char* HeadlessBackend::padName(int32_t player) {
  if (player < 0 || static_cast<size_t>(player) >= padNames.size()) return nullptr;
  // The returned pointer looks into this string, so changing the entry or resizing padNames can
  // invalidate it.
  const std::string& name = padNames[static_cast<size_t>(player)];
  return name.empty() ? nullptr : name.c_str();
}

Truth HeadlessBackend::padRumble(int32_t player, int32_t low, int32_t high,
                                 int32_t milliseconds) {
  // padName also rejects a player number out of range. Zero milliseconds passes and is recorded;
  // refused calls are not.
  if (!padName(player) || low < 0 || low > 65535 || high < 0 || high > 65535 || milliseconds < 0)
    return kFalse;
  rumbles.push_back({player, low, high, milliseconds});
  return kTrue;
}

}  // namespace brindle
