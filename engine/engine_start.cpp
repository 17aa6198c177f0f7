// Starting the engine (screen, pointer, random seed, the start-up list that
// runs the game) and the quit request.
#include "engine/engine.h"

namespace brindle {

Truth engineStart(int32_t width, int32_t height, Truth fullScreen, int32_t flags) {
  Engine& e = engine();
  if (e.started) return kTrue;
  const int32_t modeFlags = flags | (fullScreen != 0 ? kScreenFullScreen : 0);
  setScreenMode(width, height, 32, 1, modeFlags, 0);
  // setScreenMode left the reason when no screen opened.
  if (!screenAddress()) return kFalse;
  e.screenWidth = width;
  e.screenHeight = height;
  detail::startCursor();
  seedRandom(timerSeconds());
  e.started = kTrue;
  fire(e.onStart);
  return kTrue;
}

Truth engineQuit(Truth force) {
  Engine& e = engine();
  int32_t refuse = 0;
  fire(e.onQuitRequest, refuse);
  if (force == kFalse && refuse != 0) return kFalse;
  if (e.currentScene >= 0) {
    // Leaving cannot be refused here: the flag is not looked at.
    int32_t veto = 0;
    fire(e.scenes[e.currentScene].onLeave, -1, veto);
  }
  fire(e.onShutdown);
  e.running = kFalse;
  return kTrue;
}

}  // namespace brindle
