// The pads example's game on the headless backend at 30, 100 and 2000 loop
// frames per second, with the same input at the same moments: after the
// same simulated time the square stands in the same place, moved by keys, a
// pad's stick and d-pad, and the mouse.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "pads_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/pads.h"

namespace pads_example {
namespace {

using namespace brindle;

struct Input {
  double at;  // seconds of simulated time
  int32_t type, word1, word2, dx;
};

// A second of the right arrow, 0.6 s of a pad's stick pushed up, half a
// second of its d-pad's left, then the mouse held at the lower left for
// 1.35 s, stopping the square on its way there.
const Input kScript[] = {
    {0.20, kKeyPress, kKeyRight, 0, 0},           {1.20, kKeyRelease, kKeyRight, 0, 0},
    {1.50, kPadConnected, 0, 0, 0},               {1.55, kPadAxisMotion, kPadLeftY, -32768, 0},
    {2.15, kPadAxisMotion, kPadLeftY, 0, 0},      {2.80, kPadButtonPress, kPadLeft, 0, 0},
    {3.30, kPadButtonRelease, kPadLeft, 0, 0},    {3.60, kMouseMove, 100, 400, 0},
    {3.65, kButtonPress, kButtonLeft, 0, 0},      {5.00, kButtonRelease, kButtonLeft, 0, 0},
};
constexpr double kRunSeconds = 5.5;

struct Result {
  double x, y;
  int64_t steps;
  int64_t frames;
  int32_t squarePixelShown;
};

struct Run {
  HeadlessBackend backend;
  double rate = 0;
  int64_t frame = 0;
  int64_t quitFrame = 0;
};
Run* run = nullptr;

// The first frame whose hook sees `seconds` of simulated time.
int64_t frameAt(double seconds, double rate) {
  return static_cast<int64_t>(std::ceil(seconds * rate - 1e-6));
}

// Runs at the end of every frame: moves the clock on to the next frame's
// start (the backend's sleep adds its 1 ms after this), and queues the
// input due by then.
void onSleep(HeadlessBackend& backend, void*) {
  Run& r = *run;
  r.frame += 1;
  backend.clock = static_cast<double>(r.frame) / r.rate - 0.001;
  for (const Input& input : kScript)
    if (frameAt(input.at, r.rate) == r.frame)
      backend.queueEvent(input.type, input.word1, input.word2, input.dx);
  if (r.frame == r.quitFrame) engineQuit(kTrue);
}

// The game at `rate` frames per second, in a process of its own (the engine
// runs its main loop once per program).
Result runAt(double rate) {
  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    static Run r;
    run = &r;
    r.rate = rate;
    // The update in frame k has seen k - 1 frames of time: the last one
    // must have seen the whole run.
    r.quitFrame = frameAt(kRunSeconds, rate) + 1;
    r.backend.onSleep = onSleep;
    ScopedBackend scoped(r.backend);
    add(engine().onStart, start);
    Result result{};
    if (engineStart(kScreenWidth, kScreenHeight, kFalse, 0)) {
      const Game& g = game();
      result = {g.x, g.y, g.steps, r.frame, 0};
      result.squarePixelShown = r.backend.pixel(g.drawnX + 16, g.drawnY + 16) == 0xFFF0B020;
    }
    const bool written = write(pipeEnds[1], &result, sizeof result) == sizeof result;
    std::_Exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  Result result{};
  const bool read = ::read(pipeEnds[0], &result, sizeof result) == sizeof result;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run at " << rate;
  return result;
}

TEST(PadsExample, TheSquareMovesAtTheSameSpeedAtAnyFrameRate) {
  const double rates[] = {100.0, 2000.0, 30.0};
  std::vector<Result> results;
  for (double rate : rates) results.push_back(runAt(rate));
  const Result& reference = results[0];
  // From the middle (304, 224): right by 240, up by 144, left by 120, then
  // 324 of the 456 pixels towards (84, 384), where the pointer puts it.
  const double share = 1.35 * kSpeed / std::hypot(424.0 - 84.0, 80.0 - 384.0);
  const double expectedX = 424.0 + (84.0 - 424.0) * share;
  const double expectedY = 80.0 + (384.0 - 80.0) * share;
  for (size_t i = 0; i < results.size(); ++i) {
    const Result& r = results[i];
    SCOPED_TRACE(testing::Message() << rates[i] << " frames per second");
    EXPECT_EQ(r.frames, frameAt(kRunSeconds, rates[i]) + 1);
    // 1/120 s steps over 5.5 s, give or take the rounding of one.
    EXPECT_NEAR(static_cast<double>(r.steps), kRunSeconds * 120.0, 1.0);
    EXPECT_EQ(r.squarePixelShown, 1);
    EXPECT_NEAR(r.x, expectedX, 6.0);
    EXPECT_NEAR(r.y, expectedY, 6.0);
    // Every input reaches both games within a frame of its moment and
    // moves them from the next step on, so the places differ by at most a
    // few steps' travel (2 px each); per-frame motion would differ 20 times.
    EXPECT_NEAR(r.x, reference.x, 6.0);
    EXPECT_NEAR(r.y, reference.y, 6.0);
    std::printf("%6.0f frames/s: %lld frames, %lld steps, square at (%.2f, %.2f)\n", rates[i],
                static_cast<long long>(r.frames), static_cast<long long>(r.steps), r.x, r.y);
  }
}

}  // namespace
}  // namespace pads_example
