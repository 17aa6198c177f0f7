// The main loop, driven through whole scripted games: events and their
// dispatch, the close request, the redraw pass, frame time and counting.
#include "engine/engine.h"

#include <cmath>

#include "tests/engine/game.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

using test::Game;
using test::game;
using test::note;
using test::queueEvent;
using test::text;
using Log = std::vector<std::string>;

void logUpdate(float, int32_t type, InputEvent& event) {
  note("update %d: %d %d %d %d %d", type, event.type, event.x, event.y, event.dx, event.dy);
}
void logDraw(Image&, Rect& rect) { note("draw %s", text(rect).c_str()); }

// A one-scene game whose draw and update handlers log what they get.
Handler loggingScene = +[] {
  newScene();
  add(engine().scenes[0].onDraw, &logDraw);
  add(engine().scenes[0].onUpdate, &logUpdate);
  switchScene(0);
};

SCENARIO_TEST(MainLoop, AFrameWithoutAnEventHandsMinusOneAndThePreviousWords) {
  Game g;
  queueEvent(kKeyPress, 30, 'a', 0, 0);
  g.script = [](int frame) {
    if (frame == 1) queueEvent(kButtonPress, 1, 0, 0, 0);
    if (frame == 3) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, loggingScene), kTrue);
  SCENARIO_EQ(g.log, (Log{"draw 0,0,640,480", "update 1: 1 30 97 0 0", "update 5: 5 1 0 0 0",
                          "update -1: 5 1 0 0 0"}));
}

// A host that runs the frames (a browser) gets the loop once it has begun and
// steps it: the frames are the ones the loop runs itself, and once the game
// is over the steps and a second start refuse.
SCENARIO_TEST(MainLoop, AHostThatRunsTheFramesStepsTheSameFrames) {
  Game g;
  g.backend.hostsFrames = true;
  queueEvent(kKeyPress, 30, 'a', 0, 0);
  g.script = [](int frame) {
    if (frame == 1) queueEvent(kButtonPress, 1, 0, 0, 0);
    if (frame == 3) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, loggingScene), kTrue);
  SCENARIO_CHECK(g.backend.hostedStep == &stepMainLoop);
  SCENARIO_EQ(g.frames, 0);
  SCENARIO_EQ(g.backend.screenLocked(), true);
  int steps = 1;
  while (g.backend.hostedStep() != kFalse) steps += 1;
  SCENARIO_EQ(steps, 3);
  SCENARIO_EQ(g.log, (Log{"draw 0,0,640,480", "update 1: 1 30 97 0 0", "update 5: 5 1 0 0 0",
                          "update -1: 5 1 0 0 0"}));
  SCENARIO_EQ(g.backend.screenLocked(), false);
  SCENARIO_EQ(stepMainLoop(), kFalse);
  SCENARIO_EQ(beginMainLoop(), kFalse);
  SCENARIO_EQ(g.frames, 3);
}

SCENARIO_TEST(MainLoop, WindowEventsGoToTheGlobalListsAndReachUpdatesAsMinusOne) {
  Game g;
  add(engine().onMouseEnter, +[] { note("mouse enter inside=%d", int32_t{engine().mouseInside}); });
  add(engine().onMouseLeave, +[] { note("mouse leave inside=%d", int32_t{engine().mouseInside}); });
  add(engine().onFocusGained, +[] { note("focus gained"); });
  add(engine().onFocusLost, +[] { note("focus lost"); });
  const int32_t types[] = {kMouseLeave, kMouseEnter, kFocusLost, kFocusGained, kDoubleClick,
                           kWheel,      kHorizontalWheel, kKeyRelease, kKeyRepeat, kButtonRelease,
                           0,           99};
  for (int32_t type : types) queueEvent(type, 7, 8, 1, 2);
  g.script = [](int frame) {
    if (frame == 12) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onUpdate, +[](float, int32_t type, InputEvent& event) {
                  note("update %d of %d inside=%d", type, event.type,
                       int32_t{engine().mouseInside});
                });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (Log{
                         "mouse leave inside=-1",
                         "update -1 of 10 inside=0",
                         "mouse enter inside=0",
                         "update -1 of 9 inside=-1",
                         "focus lost",
                         "update -1 of 12 inside=-1",
                         "focus gained",
                         "update -1 of 11 inside=-1",
                         "update -1 of 7 inside=-1",
                         "update -1 of 8 inside=-1",
                         "update 14 of 14 inside=-1",
                         "update 2 of 2 inside=-1",
                         "update 3 of 3 inside=-1",
                         "update 6 of 6 inside=-1",
                         "update -1 of 0 inside=-1",
                         "update -1 of 99 inside=-1",
                     }));
  // Without a cursor picture the pointer fields never follow the events.
  SCENARIO_EQ(engine().mouseX, 0);
  SCENARIO_EQ(engine().mouseY, 0);
}

// The close request goes through engineQuit(false): refused, the game goes
// on; accepted, the frame completes and the loop ends.
bool refuseClose = true;
SCENARIO_TEST(MainLoop, ACloseRequestEndsTheGameUnlessRefused) {
  Game g;
  add(engine().onQuitRequest, +[](int32_t& refuse) {
    note("quit request");
    if (refuseClose) refuse = -1;
  });
  add(engine().onShutdown, +[] {
    note("shutdown running=%d locked=%d", int32_t{engine().running},
         game()->backend.screenLocked() ? 1 : 0);
  });
  queueEvent(kCloseRequest);
  g.script = [](int frame) {
    note("sleep %d locked=%d", frame, game()->backend.screenLocked() ? 1 : 0);
    if (frame == 2) {
      refuseClose = false;
      queueEvent(kCloseRequest);
    }
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onLeave,
                    +[](int32_t next, int32_t&) { note("leave %d", next); });
                add(engine().scenes[0].onDraw, &logDraw);
                add(engine().scenes[0].onUpdate, +[](float, int32_t type, InputEvent&) {
                  note("update %d locked=%d", type, game()->backend.screenLocked() ? 1 : 0);
                  Rect rect{1, 2, 3, 4};
                  queueRedraw(rect);  // drawn in the next frame
                });
                switchScene(0);
                note("game over locked=%d", game()->backend.screenLocked() ? 1 : 0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (Log{
                         "quit request",  // frame 1: refused
                         "draw 0,0,640,480",
                         "update -1 locked=1",
                         "sleep 1 locked=0",
                         "draw 1,2,3,4",  // frame 2
                         "update -1 locked=1",
                         "sleep 2 locked=0",
                         "quit request",  // frame 3: accepted, and the frame completes
                         "leave -1",
                         "shutdown running=-1 locked=1",
                         "draw 1,2,3,4",
                         "update -1 locked=1",
                         "sleep 3 locked=0",
                         "game over locked=0",
                     }));
  SCENARIO_EQ(engine().frameCount, 3);
  SCENARIO_EQ(engine().running, kFalse);
}

// Each frame's update queues the next frame's rectangles.
SCENARIO_TEST(MainLoop, AWholeScreenRectangleAtTheHeadIsDrawnAlone) {
  Game g;
  g.script = [](int frame) {
    if (frame == 5) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onDraw, &logDraw);
                add(engine().scenes[0].onUpdate, +[](float, int32_t, InputEvent&) {
                  const int32_t frame = engine().frameCount;
                  note("update %d", frame);
                  if (frame == 1) {
                    Rect whole{0, 0, 640, 480};
                    queueRedraw(whole);
                    for (int32_t i = 0; i < 9; ++i) {
                      Rect rect{i, i, 5, 5};
                      queueRedraw(rect);
                    }
                  }
                  if (frame == 2) {
                    Rect rects[] = {{5, 5, 10, 10}, {0, 0, 640, 480}, {5, 5, 10, 10}, {-3, 700, 9, 1}};
                    for (Rect& rect : rects) queueRedraw(rect);
                  }
                  if (frame == 3) {
                    Rect whole{0, 0, 0, 0};
                    queueRedraw(whole);
                    Rect after{5, 5, 10, 10};
                    queueRedraw(after);
                  }
                });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (Log{
                         "draw 0,0,640,480",
                         "update 1",
                         "draw 0,0,640,480",  // ten queued, one drawn
                         "update 2",
                         "draw 5,5,10,10",
                         "draw 0,0,640,480",
                         "draw 5,5,10,10",
                         "draw -3,700,9,1",  // handed on unclipped
                         "update 3",
                         "draw 0,0,640,480",
                         "update 4",
                         "update 5",
                     }));
}

// Draw handlers that queue redraws while the pass walks the list: the
// storage moves under the pass, and each handler's rectangle must stay
// readable for the whole call. What they queue is dropped with the list.
SCENARIO_TEST(MainLoop, DrawHandlersThatQueueRedrawsAreSafe) {
  Game g;
  g.script = [](int frame) {
    if (frame == 1) {
      for (int32_t i = 1; i <= 5; ++i) {
        Rect rect{i, i, 10, 10};
        queueRedraw(rect);
      }
    }
    if (frame == 3) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onDraw, +[](Image&, Rect& rect) {
                  const Rect before = rect;
                  for (int32_t i = 0; i < 25; ++i) queueRedraw(rect);  // its own rectangle
                  Rect other{100, 100, 1, 1};
                  queueRedraw(other);
                  SCENARIO_EQ(text(rect), text(before));
                  note("draw %s", text(rect).c_str());
                });
                add(engine().scenes[0].onDraw, &logDraw);
                add(engine().scenes[0].onUpdate, +[](float, int32_t, InputEvent&) {
                  note("update queued=%d", engine().redrawList.count);
                });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (Log{
                         "draw 0,0,640,480",
                         "draw 0,0,640,480",
                         "update queued=0",
                         "draw 1,1,10,10",
                         "draw 1,1,10,10",
                         "draw 2,2,10,10",
                         "draw 2,2,10,10",
                         "draw 3,3,10,10",
                         "draw 3,3,10,10",
                         "draw 4,4,10,10",
                         "draw 4,4,10,10",
                         "draw 5,5,10,10",
                         "draw 5,5,10,10",
                         "update queued=0",
                         "update queued=0",
                     }));
  SCENARIO_CHECK(engine().redrawList.capacity > 100);
}

// A quit accepted while the loop starts does not stop it: `running` is set
// after the loop-start list.
SCENARIO_TEST(MainLoop, AQuitFromALoopStartHandlerDoesNotStopTheLoop) {
  Game g;
  add(engine().onLoopStart, +[] { SCENARIO_EQ(engineQuit(kFalse), kTrue); });
  add(engine().onShutdown, +[] { note("shutdown"); });
  g.script = [](int frame) {
    if (frame == 3) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onUpdate,
                    +[](float, int32_t, InputEvent&) { note("frame %d", engine().frameCount); });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (Log{"shutdown", "frame 1", "frame 2", "frame 3", "shutdown"}));
}

// Frame time is the time from the start of one frame to the start of the
// next: the 1 ms sleep plus whatever else the frame took.
SCENARIO_TEST(MainLoop, FrameTimeCountsAndRate) {
  Game g;
  g.backend.clock = 100.0;
  g.script = [](int frame) {
    game()->backend.clock += 0.015;  // the rest of the frame's work
    if (frame == 40) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onUpdate, +[](float frameTime, int32_t, InputEvent&) {
                  const int32_t frame = engine().frameCount;
                  if (frame == 1) {
                    SCENARIO_EQ(frameTime, 0.0f);
                    SCENARIO_EQ(engine().framesPerSecond, 0.0f);
                  } else {
                    SCENARIO_CHECK(std::fabs(frameTime - 0.016f) < 1e-6f);
                    SCENARIO_CHECK(std::fabs(engine().framesPerSecond - 62.5f) < 0.01f);
                  }
                  note("frame %d", frame);
                });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(engine().frameCount, 40);
  SCENARIO_EQ(g.log.size(), 40u);
}

// A clock that moves while the frame reads it: the frame time spans from
// the previous frame's second reading to this frame's first.
SCENARIO_TEST(MainLoop, FrameTimeTakesTwoReadings) {
  Game g;
  g.backend.clockStepPerRead = 0.5;
  g.script = [](int frame) {
    if (frame == 2) test::quitGame();
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                newScene();
                add(engine().scenes[0].onUpdate, +[](float frameTime, int32_t, InputEvent&) {
                  note("%g", frameTime);
                });
                switchScene(0);
              }),
              kTrue);
  // Start stamp read at t; frame 1 reads t + 0.5 and stamps t + 1; the
  // sleep adds 0.001; frame 2 reads t + 1.5 + 0.001.
  SCENARIO_EQ(g.log, (Log{"0.5", "0.501"}));
}

// Out of memory while the game runs ends the program with code 4, although
// the start-up list and the scene's update list are firing at that moment.
void runOutOfRedrawStorage() {
  alarm(test::kScenarioSeconds);
  static Game g;
  test::startGame(g, +[] {
    newScene();
    add(engine().scenes[0].onUpdate, +[](float, int32_t, InputEvent&) {
      RedrawList& list = engine().redrawList;
      list.count = list.capacity = INT32_MAX - 5;
      Rect rect{1, 1, 1, 1};
      queueRedraw(rect);
    });
    switchScene(0);
  });
}

TEST(MainLoopDeathTest, OutOfMemoryInsideTheGameEndsItWithCodeFour) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runOutOfRedrawStorage(), ::testing::ExitedWithCode(4),
              "Aborting due to runtime error 4.*out of memory");
}

}  // namespace
}  // namespace brindle
