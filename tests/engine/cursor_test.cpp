// The software cursor in a running game: the rectangles a moving pointer
// queues, the frames in which the picture is drawn, and the pointer fields.
#include <algorithm>

#include "engine/engine.h"
#include "engine/image/image.h"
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

constexpr uint32_t kRed = 0xFFFF0000;

// Whether the picture's top-left pixel is on the screen where the cursor
// stands now; the screen is black until something draws on it.
int cursorDrawn() {
  const Engine& e = engine();
  const int32_t x = e.mouseX + e.cursorOffsetX;
  const int32_t y = e.mouseY + e.cursorOffsetY;
  const HeadlessBackend& backend = game()->backend;
  if (x < 0 || y < 0 || x >= backend.width || y >= backend.height) return 0;
  return backend.pixel(x, y) != 0 ? 1 : 0;
}

void queueSmallRect() {
  Rect rect{300, 300, 2, 2};
  queueRedraw(rect);
}

Image* picture = nullptr;

SCENARIO_TEST(Cursor, FollowsThePointerAndIsDrawnOnlyAfterARedrawPass) {
  Game g;
  g.backend.pointerX = 100;
  g.backend.pointerY = 100;
  g.script = [](int frame) {
    switch (frame) {
      case 1: queueEvent(kMouseMove, 90, 120, -10, 20); break;
      case 2: queueEvent(kKeyPress, 30, 'a'); queueSmallRect(); break;
      case 3: queueEvent(kButtonPress, 1); queueSmallRect(); break;
      case 4: break;  // no event, nothing queued
      case 5: queueEvent(kMouseMove, 200, 50); break;
      case 6: queueEvent(kMouseLeave); break;
      case 7: queueEvent(kMouseEnter, 50, 60); break;
      case 8: queueSmallRect(); break;
      case 9:  // hidden: the picture is neither drawn nor follows the pointer
        hideCursor();
        queueEvent(kMouseMove, 300, 300);
        queueSmallRect();
        break;
      case 10:  // no picture: the system pointer is back and nothing follows it
        setCursorImage(nullptr, 3, 3);
        showCursor();
        queueEvent(kMouseMove, 10, 10);
        break;
      case 11: test::quitGame(); break;
    }
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                static Image red(16, 16, kRed, 32);
                SCENARIO_EQ(red.width, 16);
                picture = &red;
                setCursorImage(picture, 5, 5);
                showCursor();
                newScene();
                add(engine().scenes[0].onDraw,
                    +[](Image&, Rect& rect) { note("draw %s", text(rect).c_str()); });
                add(engine().scenes[0].onUpdate, +[](float, int32_t type, InputEvent&) {
                  note("update %d at %d,%d drawn=%d", type, engine().mouseX, engine().mouseY,
                       cursorDrawn());
                  std::fill(game()->backend.pixels.begin(), game()->backend.pixels.end(), 0u);
                });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(g.log, (Log{
                         "draw 0,0,640,480",  // 1
                         "update -1 at 100,100 drawn=1",
                         "draw 90,100,32,42",  // 2: the move
                         "update 4 at 90,120 drawn=1",
                         "draw 300,300,2,2",  // 3: a key press
                         "update 1 at 90,120 drawn=0",
                         "draw 300,300,2,2",  // 4: a button
                         "update 5 at 90,120 drawn=0",
                         "update -1 at 90,120 drawn=0",  // 5: no redraw pass
                         "draw 90,50,132,92",            // 6
                         "update 4 at 200,50 drawn=1",
                         "draw 0,0,222,72",  // 7: the pointer left
                         "update -1 at 0,0 drawn=0",
                         "update -1 at 0,0 drawn=0",  // 8: back, nothing queued
                         "draw 300,300,2,2",          // 9
                         "update -1 at 0,0 drawn=1",
                         "draw 300,300,2,2",  // 10
                         "update 4 at 0,0 drawn=0",
                         "update 4 at 100,100 drawn=0",  // 11
                     }));
  // Shown at the start, the system pointer gave way to the picture; hidden
  // with a picture it stayed hidden; shown without one, it came back.
  SCENARIO_EQ(g.backend.setMouseCalls.size(), 3u);
  SCENARIO_EQ(g.backend.setMouseCalls[0].visible, 1);
  SCENARIO_EQ(g.backend.setMouseCalls[1].visible, 0);
  SCENARIO_EQ(g.backend.setMouseCalls[2].visible, 1);
  SCENARIO_EQ(engine().cursorOffsetX, 5);
}

// With offsets from 0 to a third of the picture's size the rectangle a move
// queues covers the picture at both positions.
constexpr int32_t kPictureWidth = 15;
constexpr int32_t kPictureHeight = 18;
constexpr int32_t kOffsets[] = {0, 2, 5};  // a third of the width is 5
constexpr int32_t kMoves[][2] = {{0, 0}, {37, 5}, {2, 300}, {639, 479}, {320, 240}, {321, 239}};
constexpr int kMoveCount = 6;
constexpr int kCombinations = 3 * 3 * kMoveCount;
int32_t previousX = 0, previousY = 0;
int checkedRects = 0;

bool covers(const Rect& rect, int32_t pointerX, int32_t pointerY) {
  const Engine& e = engine();
  const int32_t left = pointerX + e.cursorOffsetX;
  const int32_t top = pointerY + e.cursorOffsetY;
  return rect.x <= left && rect.y <= top && rect.x + rect.width >= left + kPictureWidth &&
         rect.y + rect.height >= top + kPictureHeight;
}

SCENARIO_TEST(Cursor, TheQueuedRectangleCoversBothPositions) {
  Game g;
  g.script = [](int frame) {
    if (frame > kCombinations) return test::quitGame();
    const int k = frame - 1;
    previousX = engine().mouseX;
    previousY = engine().mouseY;
    setCursorImage(picture, kOffsets[k / kMoveCount % 3], kOffsets[k / kMoveCount / 3]);
    queueEvent(kMouseMove, kMoves[k % kMoveCount][0], kMoves[k % kMoveCount][1]);
  };
  SCENARIO_EQ(test::startGame(g, +[] {
                static Image small(kPictureWidth, kPictureHeight, kRed, 32);
                picture = &small;
                setCursorImage(picture, 0, 0);
                showCursor();
                newScene();
                add(engine().scenes[0].onDraw, +[](Image&, Rect& rect) {
                  if (engine().frameCount == 0) return;  // the first, whole-screen pass
                  SCENARIO_CHECK(covers(rect, previousX, previousY));
                  SCENARIO_CHECK(covers(rect, engine().mouseX, engine().mouseY));
                  ++checkedRects;
                });
                switchScene(0);
              }),
              kTrue);
  SCENARIO_EQ(checkedRects, kCombinations);
}

// A shown cursor is one pointer at a time: the first picture replaces the
// system pointer, and taking the picture away brings the pointer back.
SCENARIO_TEST(Cursor, APictureSetWhileShownTakesTheSystemPointersPlace) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  Image first, second;
  showCursor();
  SCENARIO_CHECK(backend.pointerVisible);
  setCursorImage(&first, 1, 1);
  SCENARIO_CHECK(!backend.pointerVisible);
  setCursorImage(&second, 2, 2);  // one picture for another: no pointer call
  SCENARIO_EQ(backend.setMouseCalls.size(), 2u);
  setCursorImage(nullptr, 0, 0);
  SCENARIO_CHECK(backend.pointerVisible);
  hideCursor();
  setCursorImage(&first, 1, 1);  // hidden: nothing to hand over
  SCENARIO_EQ(backend.setMouseCalls.size(), 4u);
  SCENARIO_CHECK(!backend.pointerVisible);
}

}  // namespace
}  // namespace brindle
