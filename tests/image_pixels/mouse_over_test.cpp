// The pointer hit test against an image placed on the screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/engine.h"
#include "engine/image/pixel_access.h"
#include "screen_fixture.h"

namespace brindle {
namespace {

// Sets the engine's pointer and cursor fields and puts them back afterwards.
class MouseOver : public ScreenTest {
 protected:
  // A 4 by 3 picture: column 0 opaque red, the rest transparent magenta.
  MouseOver() : picture_(4, 3, kMaskFill, 32), saved_(engine()) {
    for (int32_t y = 0; y < 3; ++y) putWord(picture_, 0, y, 0xFFFF0000u);
  }
  ~MouseOver() override {
    engine().mouseX = saved_.mouseX;
    engine().mouseY = saved_.mouseY;
    engine().cursorImage = saved_.cursorImage;
    engine().cursorOffsetX = saved_.cursorOffsetX;
    engine().cursorOffsetY = saved_.cursorOffsetY;
  }

  static void pointAt(int32_t x, int32_t y) {
    engine().mouseX = x;
    engine().mouseY = y;
  }

  Image picture_;

 private:
  struct PointerFields {
    explicit PointerFields(const Engine& e)
        : mouseX(e.mouseX),
          mouseY(e.mouseY),
          cursorImage(e.cursorImage),
          cursorOffsetX(e.cursorOffsetX),
          cursorOffsetY(e.cursorOffsetY) {}
    int32_t mouseX, mouseY;
    Image* cursorImage;
    int32_t cursorOffsetX, cursorOffsetY;
  } saved_;
};

TEST_F(MouseOver, TestsThePixelUnderThePointer) {
  const Rect rect{100, 50, 4, 3};
  const struct {
    int32_t x, y;
    Truth byAlpha, byColour;
  } cases[] = {
      {100, 50, kTrue, kTrue},    // on the left edge: column 0
      {100, 52, kTrue, kTrue},    // column 0, last row
      {101, 50, kFalse, kFalse},  // transparent magenta
      {99, 50, kFalse, kFalse},   // left of the rect
      {100, 49, kFalse, kFalse},  // above it
      {104, 50, kFalse, kFalse},  // the far column: in the rect, outside the picture
      {100, 53, kFalse, kFalse},  // the far row likewise
      {105, 50, kFalse, kFalse},
  };
  for (const auto& c : cases) {
    pointAt(c.x, c.y);
    EXPECT_EQ(isMouseOver(picture_, rect, kFalse, 30), c.byAlpha) << c.x << "," << c.y;
    EXPECT_EQ(isMouseOver(picture_, rect, kTrue, kMaskFill), c.byColour) << c.x << "," << c.y;
  }
}

TEST_F(MouseOver, AlphaIsComparedAboveTheValue) {
  putWord(picture_, 1, 0, 0x1FFFFFFFu);  // alpha 31
  pointAt(1, 0);
  const Rect rect{0, 0, 3, 2};
  EXPECT_EQ(isMouseOver(picture_, rect, kFalse, 30), kTrue);
  EXPECT_EQ(isMouseOver(picture_, rect, kFalse, 31), kFalse);
  EXPECT_EQ(isMouseOver(picture_, rect, kFalse, 0xFFFFFF00u), kFalse);  // unsigned
  EXPECT_EQ(isMouseOver(picture_, rect, kTrue, 0x1FFFFFFFu), kFalse);
}

TEST_F(MouseOver, ARectLargerThanThePictureReadsNothingOutsideIt) {
  const Rect rect{0, 0, 1000, 1000};
  for (int32_t y = 0; y <= 1000; y += 7) {
    for (int32_t x = 0; x <= 1000; x += 7) {
      pointAt(x, y);
      ASSERT_EQ(isMouseOver(picture_, rect, kTrue, 0u), toTruth(x < 4 && y < 3)) << x << "," << y;
    }
  }
  Image empty;
  pointAt(0, 0);
  EXPECT_EQ(isMouseOver(empty, rect, kTrue, 0u), kFalse);
}

TEST_F(MouseOver, CursorOffsetsApplyWhileACursorPictureIsSet) {
  const Rect rect{10, 10, 4, 3};
  pointAt(15, 12);  // column 5: outside
  engine().cursorOffsetX = -5;
  engine().cursorOffsetY = -1;
  engine().cursorImage = nullptr;
  EXPECT_EQ(isMouseOver(picture_, rect, kFalse, 30), kFalse);  // offsets unused
  Image cursor(2, 2, 0xFFFFFFFFu, 32);
  engine().cursorImage = &cursor;
  EXPECT_EQ(isMouseOver(picture_, rect, kFalse, 30), kTrue);  // (10, 11): column 0
}

}  // namespace
}  // namespace brindle
