// A game may add its start-up handler from a static initialiser in any file:
// the engine record exists before that initialiser runs and outlives the
// object it built.
#include "engine/engine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/headless/headless_backend.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

int startCalls = 0;
void countStart() { ++startCalls; }

struct Registrar {
  Registrar() { add(engine().onStart, &countStart); }
  ~Registrar() {
    // Runs at exit, before the engine record goes: the list is still whole.
    if (engine().onStart.items == nullptr || engine().onStart.count < 1) {
      std::fprintf(stderr, "the engine record was destroyed before a static of a game\n");
      std::_Exit(2);
    }
  }
};
Registrar registrar;

SCENARIO_TEST(EngineRecord, AStaticInitialiserCanAddAStartHandler) {
  SCENARIO_EQ(engine().onStart.count, 1);
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  SCENARIO_EQ(engineStart(640, 480, kFalse, 4), kTrue);
  SCENARIO_EQ(startCalls, 1);
}

TEST(EngineRecord, StartsWithTheInitialValues) {
  // Nothing in this process has touched the record outside child processes.
  const Engine& e = engine();
  EXPECT_EQ(e.started, kFalse);
  EXPECT_EQ(e.screenWidth, 0);
  EXPECT_EQ(e.screenHeight, 0);
  EXPECT_EQ(e.sceneCount, 0);
  EXPECT_EQ(e.currentScene, -1);
  EXPECT_EQ(e.running, kFalse);
  EXPECT_EQ(e.loopEntered, kFalse);
  EXPECT_EQ(e.frameCount, 0);
  EXPECT_EQ(e.framesPerSecond, 0.0f);
  EXPECT_EQ(e.redrawList.count, 0);
  EXPECT_EQ(e.redrawList.capacity, 0);
  EXPECT_EQ(e.redrawList.items, nullptr);
  EXPECT_EQ(e.cursorImage, nullptr);
  EXPECT_EQ(e.cursorOffsetX, 0);
  EXPECT_EQ(e.cursorOffsetY, 0);
  EXPECT_EQ(e.cursorShown, kFalse);
  EXPECT_EQ(e.mouseX, 0);
  EXPECT_EQ(e.mouseY, 0);
  EXPECT_EQ(e.mouseInside, kTrue);
  for (const HandlerList<Handler>* list :
       {&e.onShutdown, &e.onLoopStart, &e.onMouseEnter, &e.onMouseLeave, &e.onFocusGained,
        &e.onFocusLost}) {
    EXPECT_EQ(list->count, 0);
    EXPECT_NE(list->lock, nullptr);
  }
  EXPECT_EQ(e.onQuitRequest.count, 0);
  EXPECT_EQ(e.onStart.count, 1);  // the registrar's
}

}  // namespace
}  // namespace brindle
