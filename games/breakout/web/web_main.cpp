// Brindle Breakout in a browser page: the web backend installed, the
// pictures and sounds read from the files packed into the program under
// /breakout, text in the built-in font (the page has no system fonts).
#include <emscripten.h>

#include "engine/engine.h"
#include "games/breakout/breakout.h"
#include "platform/web/web_backend.h"

int main() {
  // The page outlives main: the browser runs the frames after it unwinds.
  static brindle::WebBackend page;
  brindle::installBackend(&page);
  brindle::setWebEventTarget(&page);
  static brindle::breakout::BreakoutOptions options;
  options.dataDir = "/breakout";
  options.fontFamily.clear();
  return brindle::breakout::breakoutMain(options);
}

// What the game shows, for the page and its tests: 0 the scene (0 title,
// 1 play, 2 pause, 3 game over, 4 settings, -1 none), 1 the score, 2 whether
// the quit question is open, 3 the bricks left, 4 the lives, 5 the paddle's
// centre in whole pixels.
extern "C" EMSCRIPTEN_KEEPALIVE int brindle_breakout_report(int what) {
  using brindle::breakout::breakoutState;
  const brindle::breakout::BreakoutState& s = breakoutState();
  switch (what) {
    case 0: {
      const int32_t scene = brindle::engine().currentScene;
      const int32_t order[] = {s.scenes.title, s.scenes.play, s.scenes.pause, s.scenes.gameOver,
                               s.scenes.settings};
      for (int i = 0; i < 5; ++i)
        if (scene >= 0 && scene == order[i]) return i;
      return -1;
    }
    case 1: return s.play.score;
    case 2: return s.prompt.open != brindle::kFalse ? 1 : 0;
    case 3: return s.play.bricksLeft;
    case 4: return s.play.lives;
    case 5: return static_cast<int>(s.play.paddle.x);
    default: return 0;
  }
}
