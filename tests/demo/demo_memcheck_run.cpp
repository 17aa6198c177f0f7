// A short scripted playthrough for the memory checker: the ball falls, is
// hovered, grabbed, dragged, thrown and bounces; Escape ends the game. Exits
// 1, as the demo does, when the script saw what it expected.
#include "tests/demo/demo_script.h"

using namespace brindle;
using namespace brindle::demo_test;

int main() {
  playAndExit(
      [](Play& play) {
        const Ball& ball = demoState().ball;
        // 10 ms frames: the ball reaches the floor in under 70 frames and
        // is still bouncing when it is grabbed. The hit point is the
        // pointer plus the cursor offset 5: the middle of the body.
        play.setNextFrameTime(0.010);
        switch (play.frame) {
          case 120: play.movePointer(ball.x + 23, ball.y + 23); break;
          case 121: play.queue(kButtonPress, kButtonLeft); break;
          case 122: play.queue(kMouseMove, 200, 200, -40, -60); break;
          case 123: play.queue(kMouseMove, 230, 180, 30, -20); break;
          case 124:
            play.expect(ball.dragging != kFalse, "ball not held");
            play.queue(kButtonRelease, kButtonLeft);
            break;
          case 125: play.movePointer(20, 20); break;
          case 300: play.press(1); break;
          default: break;
        }
      },
      400);
}
