// The headless backend: an in-memory screen, events a test queues, a clock
// the test controls (sleepMs advances it), a settable pointer and mode list,
// an audio output the test pulls from, and a record of the calls the engine
// made. For tests, and for games that want to test themselves.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace brindle {

class HeadlessBackend : public Backend {
 public:
  struct ScreenModeCall {
    int32_t width, height, depth, pages, flags, refresh;
  };
  struct SetMouseCall {
    int32_t x, y, visible, clip;
  };
  struct Presentation {
    int32_t firstRow, lastRow;
  };

  // --- What a test sets up.
  // Events handed out by pollEvent, oldest first.
  void queueEvent(const InputEvent& event) { events.push_back(event); }
  // The same from its five words.
  void queueEvent(int32_t type, int32_t word1 = 0, int32_t word2 = 0, int32_t dx = 0,
                  int32_t dy = 0) {
    InputEvent event{};
    event.type = type;
    event.x = word1;
    event.y = word2;
    event.dx = dx;
    event.dy = dy;
    events.push_back(event);
  }
  std::deque<InputEvent> events;
  // The clock, in seconds; sleepMs advances it by the milliseconds asked.
  double clock = 0.0;
  // Added to the clock on every timerSeconds read (0: a still clock).
  double clockStepPerRead = 0.0;
  // Pointer state that getMouse reports.
  int32_t pointerX = 0, pointerY = 0, pointerWheel = 0, pointerButtons = 0;
  // Full-screen modes, as width * 65536 + height, in any order.
  std::vector<int32_t> modes;
  // When false, setScreenMode fails (no screen).
  bool screenAvailable = true;
  // Called at the start of every sleepMs, after the call is recorded: lets a
  // test script the game frame by frame.
  void (*onSleep)(HeadlessBackend& backend, void* context) = nullptr;
  void* onSleepContext = nullptr;

  // When true, the backend's host runs the frames, as a browser does:
  // runFrames keeps the step in `hostedStep` for the test to call.
  bool hostsFrames = false;
  FrameStep hostedStep = nullptr;

  // When false, openAudio fails, as on a machine without a sound device.
  bool audioAvailable = true;
  // Calls the open audio output's pull for `frames` frames of any number into
  // `samples` (frames * audioChannels floats), as a device would; false, and
  // silence, while no output is open.
  Truth pullAudio(float* samples, int32_t frames);
  // The same into a new vector of frames * channels floats (channels as open,
  // else kAudioChannels).
  std::vector<float> pullAudio(int32_t frames);

  // Pads: each player number's pad name ("" for a number with no pad);
  // padCount counts the named ones. Their events are queued like any other,
  // e.g. queueEvent(kPadConnected, 0, 0, player).
  std::vector<std::string> padNames;

  // --- What the engine did.
  std::string title;
  std::vector<ScreenModeCall> screenModeCalls;
  std::vector<SetMouseCall> setMouseCalls;
  std::vector<Presentation> presentations;
  int32_t sleepCalls = 0;
  bool pointerVisible = true;
  // toggleFullScreen calls; each succeeds while there is a screen.
  int32_t fullScreenToggles = 0;
  // The open audio output's rate and channel count; 0 while closed.
  int32_t audioRate = 0, audioChannels = 0;
  int32_t audioOpenCalls = 0;
  struct RumbleCall {
    int32_t player, low, high, milliseconds;
  };
  // padRumble calls that succeeded.
  std::vector<RumbleCall> rumbles;

  // The screen's pixels, width * height words, row by row.
  std::vector<uint32_t> pixels;
  int32_t width = 0, height = 0;
  uint32_t pixel(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }

  // --- Backend.
  void setWindowTitle(const char* text) override;
  void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                     int32_t refresh) override;
  ScreenSurface screen() override;
  std::string screenFailureReason() const override { return "headless: no screen available"; }
  void present(int32_t firstRow, int32_t lastRow) override;
  Truth pollEvent(InputEvent& event) override;
  void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) override;
  void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) override;
  int32_t nextScreenMode(int32_t depth) override;
  double timerSeconds() override;
  void sleepMs(int32_t milliseconds, int32_t kind) override;
  Truth runFrames(FrameStep step) override;
  Truth openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context) override;
  void closeAudio() override;
  Truth audioIsOpen() override;
  Truth toggleFullScreen() override;
  // True when the file is a regular one holding at least one byte; a pipe
  // or a device is refused at once, never waited on or read.
  Truth addPadMappings(const char* fileName) override;
  int32_t padCount() override;
  const char* padName(int32_t player) override;
  // True for a named pad with motor strengths 0..65535 and a time from 0.
  Truth padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) override;

 private:
  AudioPull audioPull_ = nullptr;
  void* audioContext_ = nullptr;
  std::vector<int32_t> modeList_;
  size_t modeIndex_ = 0;
};

// Installs a backend for the lifetime of this object and uninstalls it after.
class ScopedBackend {
 public:
  explicit ScopedBackend(Backend& backend) : previous_(installedBackend()) {
    installBackend(&backend);
  }
  ~ScopedBackend() { installBackend(previous_); }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  Backend* previous_;
};

}  // namespace brindle
