// The scripted session: its script, run in every frame's sleep, and its
// recording.
#include "tests/breakout/breakout_session.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/headless/headless_backend.h"
#include "platform/record/recording.h"
#include "tests/breakout/breakout_script.h"

namespace brindle::breakout_test {

using namespace breakout;

namespace {

struct Session {
  int32_t frame = 0;
  int32_t overAt = 0;
  int32_t pointerX = 0;
};
Session session;

void move(HeadlessBackend& backend, int32_t x) {
  backend.queueEvent(kMouseMove, x, 300, x - session.pointerX, 0);
  session.pointerX = x;
}

// Title, a game with serves and bricks, pause, the quit question answered no
// and then yes, a second game lost to the end, game over, the title, Escape.
// The game keeps to its frame limit of 60: each frame does 2 ms of "work"
// and the loop sleeps the rest of its 1/60 s, so the recording holds those
// sleeps and the replay must take the same.
void script(HeadlessBackend& backend, void*) {
  const BreakoutState& s = breakoutState();
  const int32_t f = ++session.frame;
  backend.clock += 0.002;
  const bool playing = engine().currentScene == s.scenes.play;
  if (f == 2) backend.queueEvent(kKeyPress, kKeyEnter);
  if (f == 4) backend.queueEvent(kKeyPress, kKeySpace);
  if (f > 4 && f < 300 && playing) move(backend, static_cast<int32_t>(s.play.ball.x) - 15);
  if (f == 300) backend.queueEvent(kKeyPress, kKeyP);
  if (f == 320) backend.queueEvent(kKeyPress, kKeyP);
  if (f == 330) backend.queueEvent(kKeyPress, kKeyEscape);
  if (f == 340) backend.queueEvent(kKeyPress, kKeyN);
  if (f == 350) backend.queueEvent(kKeyPress, kKeyEscape);
  if (f == 360) backend.queueEvent(kKeyPress, kKeyY);
  if (f == 370) backend.queueEvent(kKeyPress, kKeyEnter);
  if (f > 372 && playing) move(backend, s.play.ball.onPaddle != kFalse ? 60 : 600);
  if (engine().currentScene == s.scenes.gameOver && session.overAt == 0) session.overAt = f;
  if (session.overAt != 0 && f == session.overAt + 50) {
    for (char c : {'r', 'e', 'c'}) backend.queueEvent(kKeyPress, 0, c);
    backend.queueEvent(kKeyPress, kKeyEnter);
  }
  if (session.overAt != 0 && f == session.overAt + 60) backend.queueEvent(kKeyPress, kKeyEscape);
  if (session.overAt != 0 && f == session.overAt + 70) backend.queueEvent(kKeyPress, kKeyEscape);
  if (f > 5000) engineQuit(kTrue);
}

}  // namespace

BreakoutOptions sessionOptions() {
  BreakoutOptions options = selfServingOptions();
  options.frameLimit = 60;
  return options;
}

// Recording and replay each start from no saved data, in folders beside the
// recording (the replay must meet the high-score table the recording met).
int recordSession(const std::string& file) {
  // What an earlier run left there is not the empty start a replay meets.
  std::error_code error;
  std::filesystem::remove_all(file + ".record-data", error);
  keepSavedDataIn(file + ".record-data");
  HeadlessBackend backend;
  backend.onSleep = script;
  ScopedBackend scoped(backend);
  if (!startRecording(file.c_str())) return 10;
  const int status = breakoutMain(sessionOptions());
  if (!stopRecording()) return 11;
  if (status != 0) return 12;
  if (session.overAt == 0) return 13;
  std::fprintf(stderr, "recorded %d frames\n", static_cast<int>(session.frame));
  return 0;
}

}  // namespace brindle::breakout_test
