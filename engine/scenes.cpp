// Scenes: creating them and switching between them. The first switch runs
// the main loop.
#include "engine/engine.h"

namespace brindle {

int32_t newScene() {
  Engine& e = engine();
  e.scenes.items.emplace_back();
  const int32_t index = e.sceneCount;
  e.sceneCount += 1;
  return index;
}

void switchScene(int32_t index, int32_t, int32_t) {
  Engine& e = engine();
  // A scene that does not exist has no lists to fire; switching to it would
  // leave the engine pointing past its table.
  if (index < 0 || index >= e.sceneCount) return;
  const bool noCurrentScene = e.currentScene == -1;
  if (index != e.currentScene && !noCurrentScene) {
    int32_t veto = 0;
    fire(e.scenes[e.currentScene].onLeave, index, veto);
    if (veto != 0) return;
  }
  e.currentScene = index;
  fire(e.scenes[index].onEnter);
  Rect wholeScreen{0, 0, 0, 0};
  queueRedraw(wholeScreen);
  if (noCurrentScene) runMainLoop();
}

}  // namespace brindle
