// The frame limit: each frame's sleep lasts the rest of the limit's period,
// so the frame times the handlers see come out at the limit whatever the
// frame's own work, and without a limit every frame sleeps 1 ms as before.
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/game.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

using test::Game;
using test::game;

// Frame times the update handlers saw, and the work each frame pretends to do.
std::vector<double> frameTimes;
double workSeconds = 0.0;

Handler timedScene = +[] {
  newScene();
  add(engine().scenes[0].onUpdate, +[](float frameTime, int32_t, InputEvent&) {
    frameTimes.push_back(frameTime);
    game()->backend.clock += workSeconds;
  });
  switchScene(0);
};

// Runs 40 frames with `limit` set and each frame working `work` seconds; the
// frame times of all frames after the first.
std::vector<double> run(int32_t limit, double work) {
  static Game g;
  workSeconds = work;
  setFrameLimit(limit);
  g.script = [](int frame) {
    if (frame == 40) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, timedScene), kTrue);
  return std::vector<double>(frameTimes.begin() + 1, frameTimes.end());
}

struct Case {
  int32_t limit;
  double work;
  double frameTime;  // every frame's time, within half a millisecond
};

// At 60 the frames take their period whether they work 3 or 12 ms; a frame
// longer than the period still sleeps 1 ms; no limit (0, or below) is 1 ms
// beside the work, as before.
const Case kCases[] = {
    {60, 0.003, 1.0 / 60}, {60, 0.012, 1.0 / 60}, {30, 0.003, 1.0 / 30}, {144, 0.001, 1.0 / 144},
    {60, 0.025, 0.026},    {0, 0.003, 0.004},     {-5, 0.003, 0.004},
};

TEST(FrameLimit, FramesLastTheLimitsPeriodWhateverTheirWork) {
  for (const Case& c : kCases) {
    EXPECT_EXIT(
        {
          for (double t : run(c.limit, c.work))
            SCENARIO_CHECK(std::fabs(t - c.frameTime) <= 0.0005);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << c.limit << " frames a second, " << c.work << " s of work";
  }
}

}  // namespace
}  // namespace brindle
