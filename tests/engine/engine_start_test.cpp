// Starting the engine, the quit request and the cursor's visibility.
#include "engine/engine.h"
#include "platform/last_error.h"

#include "engine/image/image.h"
#include "platform/headless/headless_backend.h"
#include "tests/engine/game.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

using test::Game;
using test::game;
using test::note;

// One start request and the flags the screen must be opened with. The expected flags are the given
// ones with bit 0 set when `fullScreen` is not zero: 4 stays 4 in a window, and 4 becomes 5 in
// full screen.
struct ModeCase {
  int32_t width, height;
  Truth fullScreen;
  int32_t flags;
  int32_t expectedFlags;
};
// The third row passes a plain 1 where the second passes kTrue, which is -1, so the engine may
// neither compare with kTrue nor merge the raw value into the flags.
const ModeCase kModeCases[] = {
    {640, 480, kFalse, 4, 4},
    {800, 600, kTrue, 0, 1},
    {320, 200, 1, 4, 5},
    {1024, 768, kFalse, 0, 0},
};
// `startWithCase` takes no arguments, so the case reaches it through this pointer, which must be
// set before the scenario runs.
const ModeCase* modeCase = nullptr;

// Starts the engine once for `modeCase`. The start handler switches to no scene, so engineStart
// comes back here and its effects can be checked.
void startWithCase() {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  backend.clock = 12.5;
  backend.pointerX = 33;
  backend.pointerY = 44;
  // Static because a lambda turned into a plain function pointer by the unary plus cannot capture
  // locals.
  static double drawnAtStart;
  add(engine().onStart, +[] {
    // Fired once the screen exists and `started` is set.
    SCENARIO_EQ(engine().started, kTrue);
    SCENARIO_CHECK(screenAddress() != nullptr);
    // Must be the first number drawn after the engine seeds its generator, since it is compared
    // below with the first one after a fresh seed.
    drawnAtStart = randomNumber(1);
  });
  const ModeCase& c = *modeCase;
  SCENARIO_EQ(engineStart(c.width, c.height, c.fullScreen, c.flags), kTrue);
  SCENARIO_EQ(backend.screenModeCalls.size(), 1u);
  const HeadlessBackend::ScreenModeCall& call = backend.screenModeCalls[0];
  SCENARIO_EQ(call.width, c.width);
  SCENARIO_EQ(call.height, c.height);
  SCENARIO_EQ(call.depth, 32);
  SCENARIO_EQ(call.pages, 1);
  SCENARIO_EQ(call.flags, c.expectedFlags);
  SCENARIO_EQ(call.refresh, 0);
  SCENARIO_EQ(engine().screenWidth, c.width);
  SCENARIO_EQ(engine().screenHeight, c.height);
  // Without a cursor picture the system pointer is shown where it stood.
  SCENARIO_EQ(backend.setMouseCalls.size(), 1u);
  SCENARIO_EQ(backend.setMouseCalls[0].x, 33);
  SCENARIO_EQ(backend.setMouseCalls[0].y, 44);
  SCENARIO_EQ(backend.setMouseCalls[0].visible, 1);
  SCENARIO_EQ(backend.setMouseCalls[0].clip, -1);
  SCENARIO_CHECK(backend.pointerVisible);
  SCENARIO_EQ(engine().cursorShown, kTrue);
  SCENARIO_EQ(engine().mouseX, 33);
  SCENARIO_EQ(engine().mouseY, 44);
  // Seeded from the timer.
  seedRandom(12.5);
  // Equal only if the engine seeded with the clock's 12.5 before it fired onStart.
  SCENARIO_EQ(randomNumber(1), drawnAtStart);
}

TEST(EngineStart, AsksForA32BitScreenWithTheFlags) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    modeCase = &c;
    // A start on an engine that is already running does nothing, so each case needs a child with a
    // fresh engine; in a shared one only the first row would open a screen.
    test::runScenarioInChild(&startWithCase);
  }
}

// A failed start must leave the engine as it was: not started, size 0 by 0, no handler fired and
// the pointer untouched. The same handler, added once, then fires on the retry.
SCENARIO_TEST(EngineStart, FailsWithoutAScreenAndALaterCallRetries) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  static int starts = 0;
  add(engine().onStart, +[] { ++starts; });
  backend.screenAvailable = false;
  // Empties the error first, so that the text checked below comes from this start.
  clearLastError();
  SCENARIO_EQ(engineStart(640, 480, kFalse, 4), kFalse);
  SCENARIO_EQ(std::string(lastError()), std::string("headless: no screen available"));
  SCENARIO_EQ(engine().started, kFalse);
  SCENARIO_EQ(engine().screenWidth, 0);
  SCENARIO_EQ(engine().screenHeight, 0);
  SCENARIO_EQ(starts, 0);
  SCENARIO_EQ(backend.setMouseCalls.size(), 0u);
  backend.screenAvailable = true;
  SCENARIO_EQ(engineStart(640, 480, kFalse, 4), kTrue);
  SCENARIO_EQ(engine().started, kTrue);
  SCENARIO_EQ(starts, 1);
  // The failed attempt is recorded as well, hence two calls for one screen.
  SCENARIO_EQ(backend.screenModeCalls.size(), 2u);
}

// A game that set its cursor picture before starting gets the software
// cursor only: the system pointer is hidden and the picture waits for
// showCursor, as it always did.
SCENARIO_TEST(EngineStart, WithACursorPictureTheSystemPointerIsHidden) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  static Image picture;
  setCursorImage(&picture, 0, 0);
  SCENARIO_EQ(engineStart(640, 480, kFalse, 4), kTrue);
  SCENARIO_EQ(backend.setMouseCalls.size(), 1u);
  SCENARIO_EQ(engine().cursorShown, kFalse);
  SCENARIO_CHECK(!backend.pointerVisible);
}

// The second call asks for another size and full screen, yet reports success while the 640 wide
// screen, the single mode call and the single onStart stay as they were.
SCENARIO_TEST(EngineStart, ASecondStartDoesNothing) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  static int starts = 0;
  add(engine().onStart, +[] { ++starts; });
  SCENARIO_EQ(engineStart(640, 480, kFalse, 4), kTrue);
  SCENARIO_EQ(engineStart(800, 600, kTrue, 0), kTrue);
  SCENARIO_EQ(starts, 1);
  SCENARIO_EQ(backend.screenModeCalls.size(), 1u);
  SCENARIO_EQ(engine().screenWidth, 640);
  SCENARIO_EQ(backend.setMouseCalls.size(), 1u);
}

// Installs no backend on purpose; the start then fails with an error text of its own, not the
// headless one.
SCENARIO_TEST(EngineStart, WithoutABackendThereIsNoScreen) {
  clearLastError();
  SCENARIO_EQ(engineStart(640, 480, kFalse, 4), kFalse);
  SCENARIO_EQ(std::string(lastError()), std::string("no screen: no platform backend is installed"));
  SCENARIO_EQ(engine().started, kFalse);
}

// The quit request, with and without a current scene. A scene is made
// current by hand here, so that no main loop runs.
bool refuse = false;
// Leaves the flag alone unless `refuse` is set, so a quit goes ahead by default.
void quitHandler(int32_t& flag) {
  note("quit");
  if (refuse) flag = -1;
}
void secondQuitHandler(int32_t&) { note("quit2"); }
// Logs `running` to show that it is still kTrue (-1) while the shutdown handlers run, and is
// cleared only afterwards.
void shutdownHandler() { note("shutdown running=%d", int32_t{engine().running}); }
void leaveHandler(int32_t next, int32_t& veto) {
  note("leave %d", next);
  veto = -1;  // not looked at by a quit
}

void addQuitHandlers() {
  add(engine().onQuitRequest, &quitHandler);
  add(engine().onQuitRequest, &secondQuitHandler);
  add(engine().onShutdown, &shutdownHandler);
}

SCENARIO_TEST(EngineQuit, WithoutASceneFiresQuitAndShutdownOnly) {
  Game g;
  // `note` writes to the current game's log, so the game has to be set before a handler runs.
  game() = &g;
  addQuitHandlers();
  engine().running = kTrue;
  SCENARIO_EQ(engineQuit(kFalse), kTrue);
  SCENARIO_EQ(g.log, (std::vector<std::string>{"quit", "quit2", "shutdown running=-1"}));
  SCENARIO_EQ(engine().running, kFalse);
  SCENARIO_EQ(engine().currentScene, -1);
}

SCENARIO_TEST(EngineQuit, ARefusalStopsItUnlessForced) {
  Game g;
  game() = &g;
  addQuitHandlers();
  const int32_t scene = newScene();
  add(engine().scenes[scene].onLeave, &leaveHandler);
  engine().currentScene = scene;
  engine().running = kTrue;

  refuse = true;
  // A refusal does not cut the round short: the second handler still runs, but neither the leave
  // nor the shutdown handler does.
  SCENARIO_EQ(engineQuit(kFalse), kFalse);
  SCENARIO_EQ(g.log, (std::vector<std::string>{"quit", "quit2"}));
  SCENARIO_EQ(engine().running, kTrue);

  g.log.clear();
  // Forcing still asks the quit handlers and ignores their answer. The scene is then left with -1
  // as the next one, and stays current after the quit.
  SCENARIO_EQ(engineQuit(kTrue), kTrue);
  SCENARIO_EQ(g.log,
              (std::vector<std::string>{"quit", "quit2", "leave -1", "shutdown running=-1"}));
  SCENARIO_EQ(engine().running, kFalse);
  SCENARIO_EQ(engine().currentScene, scene);

  // A later handler that writes 0 takes the refusal back.
  g.log.clear();
  // Only the flag's final value counts. `refuse` is still set, so the flag goes to -1 and back to
  // 0; this handler logs nothing, which leaves four entries: quit, quit2, leave and shutdown.
  add(engine().onQuitRequest, +[](int32_t& flag) { flag = 0; });
  SCENARIO_EQ(engineQuit(kFalse), kTrue);
  SCENARIO_EQ(g.log.size(), 4u);
}

SCENARIO_TEST(Cursor, WithoutAPictureShowAndHideDriveTheSystemPointer) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  backend.pointerX = 33;
  backend.pointerY = 44;
  hideCursor();
  SCENARIO_EQ(engine().cursorShown, kFalse);
  SCENARIO_EQ(engine().mouseX, 33);
  SCENARIO_EQ(engine().mouseY, 44);
  SCENARIO_CHECK(!backend.pointerVisible);
  // Moved between the two calls, so that 50 and 60 below prove showCursor reads the position
  // afresh.
  backend.pointerX = 50;
  backend.pointerY = 60;
  showCursor();
  SCENARIO_EQ(engine().cursorShown, kTrue);
  SCENARIO_EQ(engine().mouseX, 50);
  SCENARIO_EQ(engine().mouseY, 60);
  SCENARIO_EQ(backend.setMouseCalls.size(), 2u);
  const HeadlessBackend::SetMouseCall& shown = backend.setMouseCalls[1];
  SCENARIO_EQ(shown.x, 50);
  SCENARIO_EQ(shown.y, 60);
  SCENARIO_EQ(shown.visible, 1);
  SCENARIO_EQ(shown.clip, -1);
  SCENARIO_CHECK(backend.pointerVisible);
}

SCENARIO_TEST(Cursor, WithAPictureShowAndHideOnlySetTheFlag) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  Image picture;
  // Differs from the engine's 0, so `mouseX` would give away a show or hide that read the system
  // pointer while a picture is set.
  backend.pointerX = 70;
  setCursorImage(&picture, 5, 6);
  SCENARIO_EQ(engine().cursorImage, &picture);
  SCENARIO_EQ(engine().cursorOffsetX, 5);
  SCENARIO_EQ(engine().cursorOffsetY, 6);
  showCursor();
  SCENARIO_EQ(engine().cursorShown, kTrue);
  hideCursor();
  SCENARIO_EQ(engine().cursorShown, kFalse);
  SCENARIO_EQ(backend.setMouseCalls.size(), 0u);
  SCENARIO_EQ(engine().mouseX, 0);

  // Taking the picture away keeps the offsets; the system pointer is back.
  setCursorImage(nullptr, 3, 3);
  SCENARIO_EQ(engine().cursorImage, nullptr);
  SCENARIO_EQ(engine().cursorOffsetX, 5);
  SCENARIO_EQ(engine().cursorOffsetY, 6);
  showCursor();
  // The picture was removed while the cursor was hidden, so the removal and showCursor make one
  // pointer call between them, and `mouseX` finally takes the 70.
  SCENARIO_EQ(backend.setMouseCalls.size(), 1u);
  SCENARIO_EQ(backend.setMouseCalls[0].visible, 1);
  SCENARIO_EQ(engine().mouseX, 70);
}

}  // namespace
}  // namespace brindle
