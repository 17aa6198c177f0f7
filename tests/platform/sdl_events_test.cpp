// SDL events as the SDL backend hands them to the engine: keys with PC scan
// codes and ASCII, merged pointer moves, buttons, wheels, window events.
#include <gtest/gtest.h>

#include "sdl_fixture.h"

namespace brindle {
namespace {

using SdlEvents = SdlFixture;

// Pushes made-up SDL events through the fixture, takes the translated InputEvents back from the
// backend and compares them field by field. Most tests push a whole sequence and then drain it, so
// the order and number of events matter as much as their contents. The backend carries state from
// one event to the next: the key just pressed, held buttons, wheel positions and moves not yet
// taken. Several tests therefore poll or drain halfway to fix the point at which that state is
// looked at.
void expectEvent(const InputEvent& event, int32_t type, int32_t second, int32_t third,
                 int32_t dx = 0, int32_t dy = 0) {
  EXPECT_EQ(event.type, type);
  // The meaning of these two fields depends on the type: scan code and ASCII for keys, the button
  // for clicks, the position for wheels.
  EXPECT_EQ(event.x, second) << "type " << event.type;
  EXPECT_EQ(event.y, third) << "type " << event.type;
  EXPECT_EQ(event.dx, dx) << "type " << event.type;
  EXPECT_EQ(event.dy, dy) << "type " << event.type;
}

TEST_F(SdlEvents, KeysCarryTheirSetOneScanCodeAndAscii) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    int32_t pc, ascii;
  };
  // No text events are pushed here, so ASCII follows from the key and modifiers alone: Ctrl+C
  // gives 3, and keypad 7 gives '7' only with Num Lock on. Keypad Enter is 0x9C, which is the main
  // Enter's 0x1C plus 0x80, so the two stay distinct although both give 13.
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0x01, 27},
      {SDL_SCANCODE_A, SDLK_a, 0, 0x1E, 'a'},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, 0x1E, 'A'},
      {SDL_SCANCODE_Z, SDLK_z, KMOD_CAPS, 0x2C, 'Z'},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 0x2E, 3},
      {SDL_SCANCODE_1, SDLK_1, KMOD_RSHIFT, 0x02, '!'},
      {SDL_SCANCODE_0, SDLK_0, 0, 0x0B, '0'},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0x1C, 13},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0x39, ' '},
      {SDL_SCANCODE_F1, SDLK_F1, 0, 0x3B, 0},
      {SDL_SCANCODE_F12, SDLK_F12, 0, 0x58, 0},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0x2A, 0},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, 0x9D, 0},
      {SDL_SCANCODE_UP, SDLK_UP, 0, 0xC8, 0},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0xCD, 0},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 0x9C, 13},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, 0x47, '7'},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, 0, 0x47, 0},
  };
  for (const Case& c : cases) {
    pushKey(true, c.scancode, c.sym, c.mod);
    // The last argument marks an automatic repeat, which has to arrive as kKeyRepeat and not as a
    // second press.
    pushKey(true, c.scancode, c.sym, c.mod, true);
    pushKey(false, c.scancode, c.sym, c.mod);
    const std::vector<InputEvent> events = drainEvents();
    ASSERT_EQ(events.size(), 3u) << SDL_GetScancodeName(c.scancode);
    expectEvent(events[0], kKeyPress, c.pc, c.ascii);
    expectEvent(events[1], kKeyRepeat, c.pc, c.ascii);
    expectEvent(events[2], kKeyRelease, c.pc, c.ascii);
  }
}

TEST_F(SdlEvents, TypedTextRefinesTheAsciiOfTheKeyJustPressed) {
  // A layout where Shift+7 types '/': the text wins over the US guess '&',
  // and the release reports what the press did.
  pushKey(true, SDL_SCANCODE_7, SDLK_7, KMOD_LSHIFT);
  pushText("/");
  // Shift is already up here. Working out the ASCII again from the release would give '7', so the
  // value has to be remembered from the press.
  pushKey(false, SDL_SCANCODE_7, SDLK_7, 0);
  // Text that is not ASCII leaves the key without one.
  pushKey(true, SDL_SCANCODE_E, SDLK_e, 0);
  // The two UTF-8 bytes of an accented e. The key's own 'e' must not survive, so its ASCII becomes
  // 0.
  pushText("\xC3\xA9");
  // Text that does not follow a key press changes nothing.
  pushKey(true, SDL_SCANCODE_B, SDLK_b, 0);
  // The move comes between the key and the text, so the text no longer belongs to B, which keeps
  // its 'b'.
  pushMotion(1, 1, 0, 0);
  pushText("x");
  const std::vector<InputEvent> events = drainEvents();
  // Text events never show up themselves: four key events and one move are all that remain.
  ASSERT_EQ(events.size(), 5u);
  expectEvent(events[0], kKeyPress, 0x08, '/');
  expectEvent(events[1], kKeyRelease, 0x08, '/');
  expectEvent(events[2], kKeyPress, 0x12, 0);
  expectEvent(events[3], kKeyPress, 0x30, 'b');
  EXPECT_EQ(events[4].type, kMouseMove);
}

TEST_F(SdlEvents, TextArrivingAfterItsKeyWasTakenIsIgnored) {
  pushKey(true, SDL_SCANCODE_A, SDLK_a);
  InputEvent event{};
  // This hands the press to the caller, so the text pushed next has no waiting event left to
  // refine.
  ASSERT_EQ(backend->pollEvent(event), kTrue);
  pushText("q");
  EXPECT_EQ(backend->pollEvent(event), kFalse);
  expectEvent(event, kKeyPress, 0x1E, 'a');
}

TEST_F(SdlEvents, KeyWithoutScanCodeOrAsciiIsDropped) {
  pushKey(true, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN);
  // A scancode beyond SDL's range must be treated like an unknown one.
  pushKey(true, static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5), SDLK_UNKNOWN);
  EXPECT_TRUE(drainEvents().empty());
}

TEST_F(SdlEvents, AltEnterSwitchesToFullScreenAndBackUnseenByTheGame) {
  auto fullScreen = [&] {
    // SDL's desktop full screen flag includes this bit, so the test holds for either kind of full
    // screen.
    return (SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN) != 0;
  };
  ASSERT_FALSE(fullScreen());
  pushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  // Alt is let go before Enter here, so the release has to be hidden without relying on its
  // modifiers.
  pushKey(false, SDL_SCANCODE_RETURN, SDLK_RETURN, 0);
  // Looks only for Enter's scan code, so other events that the switch may bring do not fail the
  // test.
  for (const InputEvent& event : drainEvents()) EXPECT_NE(event.scancode, 0x1C);
  EXPECT_TRUE(fullScreen());
  pushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT);
  pushKey(false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT);
  for (const InputEvent& event : drainEvents()) EXPECT_NE(event.scancode, 0x1C);
  EXPECT_FALSE(fullScreen());
  // A plain Enter still reaches the game.
  pushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, 0);
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 1u);
  expectEvent(events[0], kKeyPress, 0x1C, 13);
}

TEST_F(SdlEvents, F11SwitchesToFullScreenAndBackUnseenByTheGame) {
  auto fullScreen = [&] {
    return (SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN) != 0;
  };
  pushKey(true, SDL_SCANCODE_F11, SDLK_F11);
  // The release must not switch again, or the window would be back to normal by the check below.
  pushKey(false, SDL_SCANCODE_F11, SDLK_F11);
  EXPECT_TRUE(drainEvents().empty());
  EXPECT_TRUE(fullScreen());
  EXPECT_EQ(backend->toggleFullScreen(), kTrue);  // the game's own call does the same
  EXPECT_FALSE(fullScreen());
}

// Runs the same fixture with only the screen flags changed.
class SdlEventsNoModeSwitch : public SdlFixture {
  int32_t screenFlags() const override { return kScreenNoModeSwitch; }
};

// With flag 4 the game decides: Alt+Enter and F11 reach it as keys, and it
// may call toggleFullScreen.
TEST_F(SdlEventsNoModeSwitch, AltEnterAndF11AreOrdinaryKeys) {
  pushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  pushKey(false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  pushKey(true, SDL_SCANCODE_F11, SDLK_F11);
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 3u);
  expectEvent(events[0], kKeyPress, 0x1C, 13);
  expectEvent(events[1], kKeyRelease, 0x1C, 13);
  EXPECT_EQ(events[2].scancode, 0x57);
  // Draining the keys must leave the window as it was; only the explicit call below switches it.
  EXPECT_EQ(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(backend->toggleFullScreen(), kTrue);
  EXPECT_NE(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlEvents, ConsecutiveMovesMergeIntoOne) {
  pushMotion(10, 20, 1, 2);
  pushMotion(15, 18, 5, -2);
  pushMotion(30, 40, 15, 22);
  pushButton(true, SDL_BUTTON_LEFT);
  pushMotion(31, 41, 1, 1);
  pushMotion(33, 44, 2, 3);
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 3u);
  // The merged move has the last position and the sum of the steps: 1 + 5 + 15 = 21 and 2 - 2 + 22
  // = 22. The button press ends the merge, so the click keeps its place between the moves.
  expectEvent(events[0], kMouseMove, 30, 40, 21, 22);
  expectEvent(events[1], kButtonPress, kButtonLeft, 0);
  expectEvent(events[2], kMouseMove, 33, 44, 3, 4);
}

TEST_F(SdlEvents, MovesNotYetTakenMergeAcrossPolls) {
  pushMotion(5, 5, 5, 5);
  pushKey(true, SDL_SCANCODE_A, SDLK_a);
  pushMotion(6, 7, 1, 2);
  InputEvent event{};
  ASSERT_EQ(backend->pollEvent(event), kTrue);
  EXPECT_EQ(event.type, kMouseMove);
  pushMotion(9, 9, 3, 2);  // Joins the move still waiting behind the key.
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, kKeyPress);
  // Only the two moves behind the key are added up, 1 + 3 and 2 + 2; the move already taken does
  // not count again.
  expectEvent(events[1], kMouseMove, 9, 9, 4, 4);
}

TEST_F(SdlEvents, MergedMovesNeverWrap) {
  pushMotion(1, 1, 2000000000, -2000000000);
  pushMotion(2, 2, 2000000000, -2000000000);
  // The true sum is 4000000000 - 2147483648 = 1852516352, still positive. Clamping after each move
  // would fail as well as wrapping, since 2147483647 plus INT32_MIN is -1, so the running total
  // needs more than 32 bits.
  pushMotion(3, 3, INT32_MIN, INT32_MAX);
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].x, 3);
  EXPECT_EQ(events[0].y, 3);
  // Far moves one way and one far move back: the sum keeps its sign.
  EXPECT_GT(events[0].dx, 0);
  EXPECT_LT(events[0].dy, 0);
}

TEST_F(SdlEvents, ButtonsMapToOneTwoFourAndDoubleClickFollowsItsPress) {
  pushButton(true, SDL_BUTTON_LEFT);
  pushButton(false, SDL_BUTTON_LEFT);
  pushButton(true, SDL_BUTTON_LEFT, 2);
  pushButton(false, SDL_BUTTON_LEFT, 2);
  pushButton(true, SDL_BUTTON_RIGHT);
  pushButton(false, SDL_BUTTON_RIGHT);
  pushButton(true, SDL_BUTTON_MIDDLE, 3);
  pushButton(false, SDL_BUTTON_MIDDLE, 3);
  pushButton(true, SDL_BUTTON_X1);
  pushButton(false, SDL_BUTTON_X1);
  const std::vector<InputEvent> events = drainEvents();
  // Ten pushes give nine events: the double click adds one, and the X1 press and release give
  // none.
  ASSERT_EQ(events.size(), 9u);
  expectEvent(events[0], kButtonPress, kButtonLeft, 0);
  expectEvent(events[1], kButtonRelease, kButtonLeft, 0);
  expectEvent(events[2], kButtonPress, kButtonLeft, 0);
  expectEvent(events[3], kDoubleClick, kButtonLeft, 0);
  expectEvent(events[4], kButtonRelease, kButtonLeft, 0);
  expectEvent(events[5], kButtonPress, kButtonRight, 0);
  expectEvent(events[6], kButtonRelease, kButtonRight, 0);
  expectEvent(events[7], kButtonPress, kButtonMiddle, 0);  // A third click is a plain one.
  expectEvent(events[8], kButtonRelease, kButtonMiddle, 0);
}

TEST_F(SdlEvents, WheelsAccumulateTheirPositionInZ) {
  pushWheel(0, 1);
  pushWheel(0, 2);
  pushWheel(0, -1);
  pushWheel(0, 1, true);
  pushWheel(3, 0);
  pushWheel(-1, 0);
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 6u);
  // Each event carries the running position, not the step: 1, 1 + 2 = 3, 3 - 1 = 2. The horizontal
  // wheel keeps a total of its own, which starts from 0.
  expectEvent(events[0], kWheel, 1, 0);
  expectEvent(events[1], kWheel, 3, 0);
  expectEvent(events[2], kWheel, 2, 0);
  expectEvent(events[3], kWheel, 1, 0);  // A flipped wheel turns the other way.
  expectEvent(events[4], kHorizontalWheel, 3, 0);
  expectEvent(events[5], kHorizontalWheel, 2, 0);
  int32_t wheel = 0;
  backend->getMouse(nullptr, nullptr, &wheel, nullptr, nullptr);
  EXPECT_EQ(wheel, 1);
}

TEST_F(SdlEvents, EnterCarriesThePointerAndLeaveCarriesZeros) {
  SDL_WarpMouseInWindow(backend->window(), 30, 40);
  // Clears whatever the warp itself queued, so that only the two window events are counted.
  drainEvents();
  pushWindowEvent(SDL_WINDOWEVENT_ENTER);
  pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 2u);
  expectEvent(events[0], kMouseEnter, 30, 40);
  expectEvent(events[1], kMouseLeave, 0, 0);
}

TEST_F(SdlEvents, FocusAndCloseRequests) {
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  pushKey(true, SDL_SCANCODE_A, SDLK_a);
  // The close box sends a window close and then a quit: the game asks once.
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  push(quit);
  const std::vector<InputEvent> events = drainEvents();
  // Six pushes give five events: the first quit counts alone, while the close and the quit after
  // it become one request.
  ASSERT_EQ(events.size(), 5u);
  expectEvent(events[0], kFocusGained, 0, 0);
  expectEvent(events[1], kFocusLost, 0, 0);
  expectEvent(events[2], kCloseRequest, 0, 0);
  EXPECT_EQ(events[3].type, kKeyPress);
  expectEvent(events[4], kCloseRequest, 0, 0);
}

TEST_F(SdlEvents, FocusLossReleasesHeldButtonsOnce) {
  pushButton(true, SDL_BUTTON_LEFT);
  pushButton(true, SDL_BUTTON_MIDDLE);
  pushButton(true, SDL_BUTTON_RIGHT);
  pushButton(false, SDL_BUTTON_RIGHT);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushButton(false, SDL_BUTTON_LEFT);  // Already released for the game.
  pushButton(true, SDL_BUTTON_MIDDLE);
  pushButton(false, SDL_BUTTON_MIDDLE);
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[3].type, kButtonRelease);
  // The focus loss comes first, then a release for each button still down. Right was let go
  // earlier and gets no second release, and the real release of left is swallowed. Middle works
  // normally again from its next press.
  expectEvent(events[4], kFocusLost, 0, 0);
  expectEvent(events[5], kButtonRelease, kButtonLeft, 0);
  expectEvent(events[6], kButtonRelease, kButtonMiddle, 0);
  expectEvent(events[7], kButtonPress, kButtonMiddle, 0);
  expectEvent(events[8], kButtonRelease, kButtonMiddle, 0);
}

TEST_F(SdlEvents, EmptyQueueLeavesTheRecordAlone) {
  // Filled with recognisable values, so any write by a poll that finds nothing would show.
  InputEvent event{kWheel, {5}, {6}, 7, 8};
  EXPECT_EQ(backend->pollEvent(event), kFalse);
  expectEvent(event, kWheel, 5, 6, 7, 8);
}

TEST_F(SdlEvents, DroppedFilesAreIgnoredAndTheirNamesFreed) {
  // Events through SDL's queue first, so that its own pool of entries has
  // grown past what the drops need.
  for (int i = 0; i < 16; ++i) pushWheel(0, 1);
  drainEvents();
  // Taken before the names are allocated, so the count matches at the end only if both strings
  // were freed.
  const int before = SDL_GetNumAllocations();
  for (Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT}) {
    SDL_Event event{};
    event.type = type;
    event.drop.windowID = windowId();
    // SDL leaves freeing a dropped name to the receiver, so it has to come from SDL's own
    // allocator.
    event.drop.file = SDL_strdup("/tmp/dropped.png");
    push(event);
  }
  EXPECT_TRUE(drainEvents().empty());
  EXPECT_EQ(SDL_GetNumAllocations(), before);
}

TEST_F(SdlEvents, QueueIsBounded) {
  for (size_t i = 0; i < SdlBackend::kMaxQueuedEvents + 100; ++i) pushWheel(0, 1);
  // The first poll takes all of SDL's queue; what does not fit is dropped.
  EXPECT_EQ(drainEvents().size(), SdlBackend::kMaxQueuedEvents);
}

TEST_F(SdlEvents, PointerArrivesInScreenPixelsInAScaledWindow) {
  SDL_SetWindowSize(backend->window(), kWidth * 2, kHeight * 2);
  drainEvents();
  int w = 0, h = 0;
  SDL_GetWindowSize(backend->window(), &w, &h);
  // The expected numbers below assume a scale of exactly two, so a driver that keeps the old size
  // cannot run this test.
  if (w != kWidth * 2) GTEST_SKIP() << "this video driver does not resize windows";
  // SDL's renderer maps window coordinates to screen pixels as events arrive.
  pushMotion(200, 100, 20, 10);
  pushButton(true, SDL_BUTTON_LEFT);
  const std::vector<InputEvent> events = drainEvents();
  ASSERT_EQ(events.size(), 2u);
  // Position and step are both halved: 200,100 becomes 100,50 and 20,10 becomes 10,5.
  expectEvent(events[0], kMouseMove, 100, 50, 10, 5);

  backend->setMouse(70, 30, 1, -1);
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  // Dividing accepts either window column over the pixel: 140 and 141 both give 70.
  EXPECT_EQ(wx / 2, 70);  // The window's own coordinates are twice as large.
  EXPECT_EQ(wy / 2, 30);
  int32_t x = 0, y = 0;
  backend->getMouse(&x, &y, nullptr, nullptr, nullptr);
  EXPECT_EQ(x, 70);
  EXPECT_EQ(y, 30);
}

}  // namespace
}  // namespace brindle
