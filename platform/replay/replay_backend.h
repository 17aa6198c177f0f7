// The replay backend: plays a recording (platform/record) back. It gives the
// engine and the game exactly the recorded answers, in the recorded order,
// holds the screen in memory, and at the end of each frame (a sleep while the
// screen is unlocked) compares the screen's hash with the recorded one. It
// also watches the random source: the seed and every number must be the
// recorded ones.
//
// The first difference is kept as the divergence: a frame whose screen hash
// differs, a call other than the recorded one (or with other arguments), a
// call after the recording ended, or (told by finishReplay) a game that ended
// before it did. From then on nothing is compared, the answers are neutral
// (a still clock, no events) and, at the next frame end, onDivergence runs:
// that is where the game is to be stopped (engineQuit with force).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/record/recording_reader.h"

namespace brindle {

struct ReplayDivergence {
  bool happened = false;
  // The frame it happened in (frames completed before it + 1).
  uint32_t frame = 0;
  // A screen hash that differs: both hashes; otherwise a call that differs.
  bool screen = false;
  uint64_t expectedHash = 0;
  uint64_t seenHash = 0;
  std::string expected;  // what the recording holds next
  std::string seen;      // what the game did
};

class ReplayBackend : public Backend {
 public:
  // Plays `reader`'s records from the first; the reader must outlive this.
  // Watches the random source from now until destruction.
  explicit ReplayBackend(RecordingReader& reader);
  ~ReplayBackend() override;
  ReplayBackend(const ReplayBackend&) = delete;
  ReplayBackend& operator=(const ReplayBackend&) = delete;

  // Runs once, at the first frame end after the divergence.
  void (*onDivergence)(ReplayBackend& backend, void* context) = nullptr;
  void* onDivergenceContext = nullptr;
  // Runs at the end of every frame, after the hash was compared: `frame` is
  // its number from 1, the screen is screen().
  void (*onFrame)(ReplayBackend& backend, uint32_t frame, void* context) = nullptr;
  void* onFrameContext = nullptr;

  // Call after the game has ended: a recording with records left over is a
  // divergence too. Yields true when the whole recording was played with no
  // divergence.
  Truth finishReplay();

  const ReplayDivergence& divergence() const { return divergence_; }
  uint32_t framesPlayed() const { return frames_; }
  // One line saying what happened: "pass: N frames" or the divergence.
  std::string report() const;

  // --- Backend.
  void setWindowTitle(const char* text) override;
  void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                     int32_t refresh) override;
  ScreenSurface screen() override;
  void present(int32_t firstRow, int32_t lastRow) override;
  Truth pollEvent(InputEvent& event) override;
  void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) override;
  void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) override;
  int32_t nextScreenMode(int32_t depth) override;
  double timerSeconds() override;
  void sleepMs(int32_t milliseconds, int32_t kind) override;

  // The random source's calls, from its observer.
  void randomSeeded(double seed);
  void randomDrawn(int32_t n, double value);

 private:
  // The next record if it is of `kind`; otherwise records the divergence
  // (the game did `seen`) and yields false. False too after a divergence.
  bool expect(RecordKind kind, const std::string& seen, Record& record);
  void diverge(const std::string& expected, const std::string& seen);
  void endFrame();

  RecordingReader& reader_;
  ReplayDivergence divergence_;
  bool stopRequested_ = false;
  uint32_t frames_ = 0;
  double lastTime_ = 0.0;
  std::vector<uint32_t> pixels_;
  int32_t width_ = 0, height_ = 0;
};

// What a record says, for reports: "timerSeconds gave 1.25".
std::string describeRecord(const Record& record);

}  // namespace brindle
