// Scenes: creation, the first switch that runs the game, switching to the
// current scene, vetoes, and what leave handlers learn.
#include "engine/engine.h"

#include "tests/engine/game.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

using test::Game;
using test::game;
using test::note;
using test::text;
using Log = std::vector<std::string>;

// Read by leave0 and raised by sceneScript around a single switch. Each scenario runs in its own
// process, so it starts out false in every one.
bool vetoLeaving = false;

void enter0() { note("enter0"); }
void enter1() { note("enter1"); }
// `next` is the index of the scene about to be entered, or -1 when the game is ending. Writing -1
// to `veto` refuses the switch.
void leave0(int32_t next, int32_t& veto) {
  note("leave0 %d", next);
  if (vetoLeaving) veto = -1;
}
void leave1(int32_t next, int32_t&) { note("leave1 %d", next); }
void draw0(Image&, Rect& rect) { note("draw0 %s", text(rect).c_str()); }
void draw1(Image&, Rect& rect) { note("draw1 %s", text(rect).c_str()); }
void update1(float, int32_t, InputEvent&) { note("update1 frame %d", engine().frameCount); }

// Scene 0 must exist already. It gets no update handler here, since each scenario adds its own.
void attachScene0() {
  Scene& scene = engine().scenes[0];
  add(scene.onEnter, &enter0);
  add(scene.onLeave, &leave0);
  add(scene.onDraw, &draw0);
}
void attachScene1() {
  Scene& scene = engine().scenes[1];
  add(scene.onEnter, &enter1);
  add(scene.onLeave, &leave1);
  add(scene.onDraw, &draw1);
  add(scene.onUpdate, &update1);
}

SCENARIO_TEST(Scenes, TheFirstSwitchRunsTheGameAndTheLoopRunsOnce) {
  Game g;
  // The script runs after the frame's update handlers, so frame 2 still logs its update before the
  // quit logs "leave0 -1".
  g.script = [](int frame) {
    if (frame == 2) test::quitGame();
  };
  add(engine().onLoopStart, +[] { note("loop start"); });
  SCENARIO_EQ(test::startGame(g, +[] {
                // No current scene: the loop does not start.
                runMainLoop();
                // runMainLoop came back without marking the loop as entered, so the switch below
                // can still start it.
                SCENARIO_EQ(engine().loopEntered, kFalse);
                SCENARIO_EQ(newScene(), 0);
                SCENARIO_EQ(newScene(), 1);
                SCENARIO_EQ(newScene(), 2);
                SCENARIO_EQ(engine().sceneCount, 3);
                attachScene0();
                attachScene1();
                add(engine().scenes[0].onUpdate, +[](float, int32_t, InputEvent&) {
                  note("update0 frame %d", engine().frameCount);
                });
                // Blocks until the game quits: both frames run inside this call, and the next note
                // is logged only afterwards.
                switchScene(0, 0, 0);
                note("first switch returned");
                SCENARIO_EQ(engine().loopEntered, kTrue);
                SCENARIO_EQ(engine().running, kFalse);
                // Later switches return at once; the loop never runs again.
                switchScene(1, 0, 0);
                // Scene 1 is current now, yet this returns without a frame, because the loop has
                // already been entered once.
                runMainLoop();
                note("second switch returned");
              }),
              kTrue);
  // Scene 0 is entered before the loop-start list fires. Frame 2 has no draw entry, since nothing
  // queued a redraw after frame 1.
  SCENARIO_EQ(g.log, (Log{"enter0", "loop start", "draw0 0,0,640,480", "update0 frame 1",
                          "update0 frame 2", "leave0 -1", "first switch returned", "leave0 1",
                          "enter1", "second switch returned"}));
  SCENARIO_EQ(g.frames, 2);
  SCENARIO_EQ(engine().currentScene, 1);
  // The second switch queued a redraw of scene 1, and with the loop over no frame is left to draw
  // and clear it.
  SCENARIO_EQ(engine().redrawList.count, 1);
}

// Frame by frame, from scene 0's update handlers: a switch to the current
// scene, a vetoed switch, and a switch that goes through while the rest of
// scene 0's update list still runs.
void sceneScript(float, int32_t, InputEvent&) {
  const int32_t frame = engine().frameCount;
  note("update0 frame %d", frame);
  // Fires scene 0's enter list again and queues a full redraw, which frame 2 draws.
  if (frame == 1) switchScene(0);
  if (frame == 2) {
    vetoLeaving = true;
    switchScene(1);
    SCENARIO_EQ(engine().currentScene, 0);
    // Frame 2's draw pass emptied the queue before the updates ran, so a count of 0 shows that the
    // refused switch queued nothing.
    SCENARIO_EQ(engine().redrawList.count, 0);
    // Left raised, this would make leave0 refuse the switch in frame 3 as well.
    vetoLeaving = false;
  }
  if (frame == 3) switchScene(1);
}

SCENARIO_TEST(Scenes, SwitchesFromUpdateHandlersAndVetoes) {
  Game g;
  g.script = [](int frame) {
    // Scene 1 has been current since frame 3, so the quit reaches leave1, not leave0.
    if (frame == 5) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                newScene();
                attachScene0();
                attachScene1();
                add(engine().scenes[0].onUpdate, &sceneScript);
                // Added after sceneScript, so its note shows whether the list carries on once a
                // switch has happened in the middle of it.
                add(engine().scenes[0].onUpdate, +[](float, int32_t, InputEvent&) {
                  note("second update0");
                });
                switchScene(0);
              }),
              kTrue);
  // Frame 3 draws nothing because the vetoed switch queued no redraw; frame 4 draws scene 1
  // because the accepted one did.
  SCENARIO_EQ(g.log, (Log{
                         "enter0",
                         "draw0 0,0,640,480",
                         "update0 frame 1",
                         "enter0",  // switch to the current scene: no leave
                         "second update0",
                         "draw0 0,0,640,480",
                         "update0 frame 2",
                         "leave0 1",  // vetoed: scene 1 is not entered
                         "second update0",
                         "update0 frame 3",
                         "leave0 1",
                         "enter1",
                         "second update0",  // the old scene's list goes on
                         "draw1 0,0,640,480",
                         "update1 frame 4",
                         "update1 frame 5",
                         "leave1 -1",
                     }));
}

SCENARIO_TEST(Scenes, ASwitchToASceneThatDoesNotExistIsIgnored) {
  Game g;
  // startGame is not called here, so the current game is set by hand.
  game() = &g;
  SCENARIO_EQ(newScene(), 0);
  switchScene(1);
  // -1 is also the value of currentScene while there is no scene, so this must not pass for a
  // switch to the current scene.
  switchScene(-1);
  SCENARIO_EQ(engine().currentScene, -1);
  SCENARIO_EQ(engine().loopEntered, kFalse);
  SCENARIO_EQ(engine().redrawList.count, 0);
}

// Scenes created while a scene's list fires leave that list intact.
SCENARIO_TEST(Scenes, CreatingScenesFromAFiringSceneListIsSafe) {
  Game g;
  g.script = [](int frame) {
    // One frame only: a second would add another 200 scenes and log "after" twice.
    if (frame == 1) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onUpdate, +[](float, int32_t, InputEvent&) {
                  // Adds many scenes while scene 0's update list is being walked; the handler
                  // registered next must still be reached.
                  for (int i = 0; i < 200; ++i) newScene();
                });
                add(engine().scenes[0].onUpdate,
                    +[](float, int32_t, InputEvent&) { note("after"); });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (Log{"after"}));
  // The first scene plus the 200 from the single update: 1 + 200 = 201.
  SCENARIO_EQ(engine().sceneCount, 201);
}

}  // namespace
}  // namespace brindle
