// A scripted playthrough of every scene for the memory checker, with the
// options a user gets (the font file when present, sound on): the title, a
// game with serves, bricks and a lost ball, pause, the quit question
// answered no and then yes, a second game lost to the end, game over, the
// title again, and Escape. Exits 0, as the game does, when the script saw
// what it expected.
#include "tests/breakout/breakout_script.h"

#include "games/breakout/controls.h"

using namespace brindle;
using namespace brindle::breakout;
using namespace brindle::breakout_test;

int main() {
  BreakoutOptions options = testOptions();
  options.fontFamily = kDefaultFontFamily;
  playAndExit(options, [](Play& play) {
    const BreakoutState& s = play.game();
    play.setNextFrameTime(1.0 / 60.0);
    static int32_t overAt = 0;
    const int32_t f = play.frame;
    if (f == 2) play.press(kKeyEnter);
    if (f == 4) play.press(kKeySpace);
    if (f > 4 && f < 400 && play.inScene(s.scenes.play)) {
      // Follow the ball, slightly off centre, for a while.
      play.movePointer(static_cast<int32_t>(s.play.ball.x) - 15, 300);
    }
    if (f == 400) play.press(kKeyP);
    if (f == 420) {
      play.expect(play.inScene(s.scenes.pause), "not paused");
      play.press(kKeyP);
    }
    if (f == 430) play.press(kKeyEscape);
    if (f == 440) play.press(kKeyN);
    if (f == 450) play.press(kKeyEscape);
    if (f == 460) play.press(kKeyY);
    if (f == 470) {
      play.expect(play.inScene(s.scenes.title), "yes did not lead to the title");
      play.movePointer(320, 228);
    }
    if (f == 472) play.click();
    if (f > 480 && play.inScene(s.scenes.play)) {
      // Serve at the left, then stay away from the ball.
      const bool waiting = s.play.ball.onPaddle != kFalse;
      play.movePointer(waiting ? 60 : 600, 300);
      if (waiting && f % 30 == 0) play.press(kKeySpace);
    }
    if (play.inScene(s.scenes.gameOver) && overAt == 0) overAt = f;
    if (overAt != 0 && f == overAt + 50) {
      play.type("mem");
      play.press(kKeyEnter);
    }
    if (overAt != 0 && f == overAt + 60) {
      play.press(kKeyDown);  // from Play again to Title
      play.press(kKeyEnter);
    }
    if (overAt != 0 && f == overAt + 70) {
      play.expect(play.inScene(s.scenes.title), "game over did not lead to the title");
      play.press(kKeyEscape);
    }
  }, 4000);
}
