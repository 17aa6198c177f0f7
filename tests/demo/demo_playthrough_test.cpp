// Playthroughs of the demo on the headless backend with its real pictures and
// a clock the test controls. Each runs in its own process.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "demo/demo_game.h"
#include "engine/image/load.h"
#include "tests/demo/demo_script.h"

namespace brindle::demo_test {
namespace {

constexpr int32_t kEscape = 1;
constexpr int32_t kBallWidth = 64;
constexpr int32_t kBox = 57;                         // the ball picture less its shadow
constexpr int32_t kFloorY = kScreenHeight - kBox;    // the box's top at rest
constexpr int32_t kRightWallX = kScreenWidth - kBox;  // the box's left at the right wall

const char* const kPassed = "playthrough passed";

class DemoPlaythrough : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

std::string at(int32_t x, int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Frames until the ball lies still on the floor with 1 ms frames.
constexpr int32_t kRestFrame = 1500;

// A pointer position whose hit point (the pointer plus the cursor offset)
// lies at (bx, by) of the ball's picture.
void pointAtBallPixel(Play& play, int32_t bx, int32_t by) {
  const Ball& ball = demoState().ball;
  play.movePointer(ball.x + bx - 5, ball.y + by - 5);
}

TEST_F(DemoPlaythrough, OpensTheWindowAndStartsTheBallCentredAtTheTop) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    const Engine& e = engine();
    const DemoState& demo = demoState();
    const Ball& ball = demo.ball;
    if (play.frame == 1) {
      const HeadlessBackend& b = play.backend;
      play.expect(b.title == "Brindlecore demo", "title is \"" + b.title + "\"");
      play.expect(b.screenModeCalls.size() == 1 && b.screenModeCalls[0].width == 640 &&
                      b.screenModeCalls[0].height == 480 && b.screenModeCalls[0].depth == 32 &&
                      b.screenModeCalls[0].pages == 1 && b.screenModeCalls[0].flags == 4 &&
                      b.screenModeCalls[0].refresh == 0,
                  "the screen is not a 640 x 480 window of flags 4");
      play.expect(!b.pointerVisible, "the system pointer shows");
      play.expect(e.cursorImage == &demo.cursorPicture && e.cursorOffsetX == 5 &&
                      e.cursorOffsetY == 5 && e.cursorShown,
                  "the picture cursor is not set at offsets 5, 5 and shown");
      play.expect(demo.cursorPicture.width == 16 && demo.cursorPicture.height == 24 &&
                      demo.background.width == 640 && demo.background.height == 480,
                  "pictures not loaded");
      play.expect(ball.image.width == kBallWidth && ball.boxWidth == kBox &&
                      ball.boxHeight == kBox,
                  "ball picture or box has the wrong size");
      // The enter handler put the ball at (640 - 64) / 2 = 288, at the top;
      // the first frame time is 0, so gravity acted once and it has not moved.
      play.expect(ball.x == 288 && ball.y == 0, "ball starts at " + at(ball.x, ball.y));
      play.expect(ball.vy == 20.0f, "gravity did not act once");
      // Background over the black screen, the ball, the cursor at 0 + 5.
      play.expectComposedFrame(true, "first frame");
    }
    if (play.frame > 1 && play.frame <= 150) {
      play.expect(ball.y >= play.drawnBallY && ball.x == 288, "the ball does not fall straight");
      play.expectComposedFrame(true, "falling");
    }
    if (play.frame == 150) {
      play.expect(ball.y > 100 && ball.y < kFloorY, "after 150 ms the ball is at " +
                                                        at(ball.x, ball.y));
      play.press(kEscape);
    }
  }), ::testing::ExitedWithCode(1), kPassed);
}

TEST_F(DemoPlaythrough, ComesToRestOnTheFloor) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    const Ball& ball = demoState().ball;
    play.expect(ball.y <= kFloorY && ball.y + ball.boxHeight <= kScreenHeight,
                "the box went through the floor");
    static float lastVy = 0.0f;
    if (play.frame >= kRestFrame - 300) {
      play.expect(ball.y == kFloorY && ball.x == 288, "not at rest: " + at(ball.x, ball.y));
      play.expect(std::fabs(ball.vy) < 600.0f, "still bouncing");
      // The motion step goes on at rest (its test is against the screen
      // width): gravity is added in every frame.
      play.expect(ball.vy != lastVy, "the motion step stopped at rest");
    }
    lastVy = ball.vy;
    // Frame kRestFrame + 1 takes the Escape press and draws no cursor.
    if (play.frame >= kRestFrame - 10 && play.frame <= kRestFrame) {
      play.expectComposedFrame(true, "at rest");
    }
    if (play.frame == kRestFrame) play.press(kEscape);
  }), ::testing::ExitedWithCode(1), kPassed);
}

TEST_F(DemoPlaythrough, PressOverATransparentCornerDoesNotGrab) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    const Ball& ball = demoState().ball;
    const int32_t f = play.frame - kRestFrame;
    if (f == 0) {
      play.expect(pixelOf(ball.image, 0, 0) >> 24 <= 30 &&
                      pixelOf(ball.image, kBox, 0) >> 24 <= 30,
                  "the picture's top corners are not transparent");
      pointAtBallPixel(play, 0, 0);  // top-left corner of the box, edge included
    }
    if (f == 1) {
      play.expect(!ball.hover && ball.image.opacity == 205, "hover over the corner");
      play.queue(kButtonPress, kButtonLeft);
    }
    if (f == 2) pointAtBallPixel(play, kBox, 0);  // top-right corner
    if (f == 3) play.queue(kButtonPress, kButtonLeft);
    if (f == 4) play.movePointer(engine().mouseX - 100, engine().mouseY - 100);
    if (f == 5) {
      play.expect(!ball.dragging && !ball.hover, "a press over a corner grabbed the ball");
      play.expect(ball.x == 288 && ball.y == kFloorY, "the ball followed the pointer");
    }
    // The threshold, on the faded picture: the most opaque box pixel of
    // alpha 30 or less does not count as the ball, the least opaque above 30
    // does.
    static int32_t belowX = -1, belowY = -1, aboveX = -1, aboveY = -1;
    if (f == 5) {
      uint32_t below = 0, above = 256;
      for (int32_t y = 0; y <= kBox; ++y) {
        for (int32_t x = 0; x <= kBox; ++x) {
          const uint32_t a = pixelOf(ball.image, x, y) >> 24;
          if (a <= 30 && a >= below) below = a, belowX = x, belowY = y;
          if (a > 30 && a < above) above = a, aboveX = x, aboveY = y;
        }
      }
      play.expect(below == 30 && above == 31, "the picture has no alphas 30 and 31 to test with");
      pointAtBallPixel(play, belowX, belowY);
    }
    if (f == 6) {
      play.expect(!ball.hover, "alpha 30 counts as the ball");
      pointAtBallPixel(play, aboveX, aboveY);
    }
    if (f == 7) {
      play.expect(ball.hover != kFalse, "alpha 31 does not count as the ball");
      play.press(kEscape);
    }
  }), ::testing::ExitedWithCode(1), kPassed);
}

TEST_F(DemoPlaythrough, DragKeepsTheBoxOnScreenAndReleaseThrowsWithTwiceTheLastMove) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    const Ball& ball = demoState().ball;
    const int32_t f = play.frame - kRestFrame;
    struct Drag {
      int32_t dx, dy, wantX, wantY;
    };
    // Each move starts at the ball's current pointer; the clamps put the box
    // against the screen's edges.
    static const Drag drags[] = {
        {-10, -20, 278, 403},   {-1000, 0, 0, 403},       {0, 1000, 0, kFloorY},
        {5000, -5000, kRightWallX, 0}, {-300, 200, 283, 200}, {7, -3, 290, 197},
    };
    constexpr int32_t kDrags = sizeof drags / sizeof drags[0];
    if (f == 0) pointAtBallPixel(play, 28, 28);  // the middle of the body
    if (f == 1) {
      play.expect(ball.hover && ball.image.opacity == 255, "no hover over the body");
      play.expect(pixelOf(ball.image, 28, 28) >> 24 == 255, "hover did not fade the ball in");
      play.queue(kButtonPress, kButtonLeft);
    }
    if (f == 2) play.expect(ball.dragging, "a press over the body did not grab");
    if (f >= 2 && f < 2 + 2 * kDrags && (f - 2) % 2 == 0) {
      const Drag& d = drags[(f - 2) / 2];
      play.queue(kMouseMove, engine().mouseX + d.dx, engine().mouseY + d.dy, d.dx, d.dy);
    }
    if (f >= 3 && f < 3 + 2 * kDrags && (f - 3) % 2 == 0) {
      const Drag& d = drags[(f - 3) / 2];
      play.expect(ball.x == d.wantX && ball.y == d.wantY,
                  "dragged by " + at(d.dx, d.dy) + " to " + at(ball.x, ball.y) + ", want " +
                      at(d.wantX, d.wantY));
      play.expect(ball.vx == 2.0f * d.dx && ball.vy == 2.0f * d.dy, "drag speed");
      play.expect(ball.x >= 0 && ball.y >= 0 && ball.x + ball.boxWidth <= kScreenWidth &&
                      ball.y + ball.boxHeight <= kScreenHeight,
                  "the box left the screen");
    }
    // A frame without an event while the ball is held: nothing moves and
    // nothing is redrawn.
    const int32_t still = 3 + 2 * kDrags;
    if (f == still) {
      play.expect(ball.x == 290 && ball.y == 197 && ball.dragging, "held ball moved");
      play.expect(play.backend.pixels == play.previousScreen, "screen redrawn without a change");
      play.queue(kButtonRelease, kButtonRight);
    }
    if (f == still + 1) {
      play.expect(ball.x == 290 && ball.y == 197, "held ball moved");
      play.expect(ball.dragging != kFalse, "releasing the right button dropped the ball");
      play.queue(kButtonRelease, kButtonLeft);
    }
    if (f == still + 2) {
      // The release frame ran the motion step with the last move's speed.
      play.expect(!ball.dragging, "release did not drop the ball");
      play.expect(ball.vx == 14.0f && ball.vy == -6.0f + 20.0f,
                  "thrown at " + std::to_string(ball.vx) + ", " + std::to_string(ball.vy) +
                      ", want 14, 14 (twice 7, -3, then gravity)");
    }
    if (f == still + 3) {
      // Full redraw with the faded-in ball (the pointer is still over it)
      // and the cursor on top.
      play.expectComposedFrame(true, "after the throw");
      play.press(kEscape);
    }
  }), ::testing::ExitedWithCode(1), kPassed);
}

TEST_F(DemoPlaythrough, HoverFadesTheBallInAndLeavingFadesItOut) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    const Ball& ball = demoState().ball;
    const int32_t f = play.frame - kRestFrame;
    if (f == 0) pointAtBallPixel(play, 20, 30);
    if (f == 1) {
      play.expect(ball.hover && ball.image.opacity == 255, "no hover");
      play.queue(kButtonPress, kButtonRight);
    }
    if (f == 2) {
      play.expect(!ball.dragging, "the right button grabbed the ball");
      play.queue(kButtonRelease, kButtonRight);
    }
    if (f == 3) play.expectComposedFrame(false, "hover, button event");
    if (f == 4) play.expectComposedFrame(true, "hover");
    if (f == 5) play.movePointer(40, 40);
    if (f == 6) {
      play.expect(!ball.hover && ball.image.opacity == 205, "hover stayed");
      play.expect(pixelOf(ball.image, 28, 28) >> 24 == 205, "the ball did not fade out");
    }
    if (f == 7) {
      play.expectComposedFrame(true, "after hover");
      play.press(kEscape);
    }
  }), ::testing::ExitedWithCode(1), kPassed);
}

TEST_F(DemoPlaythrough, RightWallSendsA100PixelPerSecondBallBackAtAbout140) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    Ball& ball = demoState().ball;
    static bool bounced = false;
    // 20 ms frames: at 100 px/s the ball moves 2 px a frame.
    if (play.frame >= 10) play.setNextFrameTime(0.020);
    if (play.frame == 10) {
      ball.x = kRightWallX - 8;
      ball.y = 100;
      ball.vx = 100.0f;
      ball.vy = 0.0f;
    }
    if (play.frame > 10 && ball.vx > 0.0f) {
      play.expect(ball.vx == 100.0f, "the speed changed before the wall");
    }
    if (play.frame > 10 && ball.vx < 0.0f && !bounced) {
      bounced = true;
      play.expect(ball.x == kRightWallX, "bounced at " + at(ball.x, ball.y));
      play.expect(std::fabs(ball.vx + 140.0f) < 0.01f,
                  "left the wall at " + std::to_string(ball.vx));
      play.press(kEscape);
    }
    play.expect(play.frame < 30, "never reached the wall");
  }), ::testing::ExitedWithCode(1), kPassed);
}

// A speed far beyond the screen (possible after many wall bounces, each of
// which multiplies it by 1.4) puts the ball against the wall it runs into.
TEST_F(DemoPlaythrough, RunawaySpeedEndsAgainstTheWall) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    Ball& ball = demoState().ball;
    if (play.frame == 10) {
      ball.y = 100;
      ball.vx = 1e30f;
    }
    if (play.frame == 11) {
      play.expect(ball.x == kRightWallX && ball.vx < 0.0f, "at " + at(ball.x, ball.y));
      ball.vx = -std::numeric_limits<float>::infinity();
    }
    if (play.frame == 12) {
      play.expect(ball.x == 0 && ball.vx > 0.0f, "at " + at(ball.x, ball.y));
      play.press(kEscape);
    }
  }), ::testing::ExitedWithCode(1), kPassed);
}

TEST_F(DemoPlaythrough, FloorKeeps70PercentOfTheFallAnd90PercentOfTheSideSpeed) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    Ball& ball = demoState().ball;
    if (play.frame == 10) {
      ball.x = 300;
      ball.y = kFloorY - 1;
      ball.vx = 50.0f;
      ball.vy = 1980.0f;  // 2000 once gravity has acted: 2 px in a 1 ms frame
    }
    if (play.frame == 11) {
      play.expect(ball.y == kFloorY, "not stopped at the floor: " + at(ball.x, ball.y));
      play.expect(ball.vy == static_cast<float>(-0.7 * 2000.0) ||
                      ball.vy == static_cast<float>(double{-0.7f} * 2000.0),
                  "bounced up at " + std::to_string(ball.vy) + ", want -1400");
      play.expect(std::fabs(ball.vx - 45.0f) < 1e-4f,
                  "slid on at " + std::to_string(ball.vx) + ", want 45");
      play.press(kEscape);
    }
  }), ::testing::ExitedWithCode(1), kPassed);
}

// Positions are rounded to the nearest pixel with halves to even: with frames
// of exactly 0.5 s a speed of 1 px/s moves half a pixel.
TEST_F(DemoPlaythrough, PositionsRoundHalvesToEven) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    Ball& ball = demoState().ball;
    // The frame time is the difference of two clock readings a sleep after
    // these exact values, so it is 0.5 to well within a float's precision.
    if (play.frame >= 5) play.backend.clock = 0.5 * play.frame;
    if (play.frame == 10) {
      ball.x = 200;
      ball.y = 100;
      ball.vx = 1.0f;
      ball.vy = -19.0f;  // 1 px/s once gravity has acted
    }
    // Frame 11: 200.5 and 100.5. Frame 12: 200.5 again and 100 + 21 / 2.
    if (play.frame == 11) {
      play.expect(ball.x == 200 && ball.y == 100, "at " + at(ball.x, ball.y) + " after +0.5");
    }
    if (play.frame == 12) {
      play.expect(ball.x == 200 && ball.y == 110, "at " + at(ball.x, ball.y) + " after +10.5");
      play.press(kEscape);
    }
  }), ::testing::ExitedWithCode(1), kPassed);
}

TEST_F(DemoPlaythrough, EscapeRepeatAndReleaseDoNothingThePressEndsTheGame) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    static int32_t pressFrame = 0;
    play.expectedLastFrame = 21;
    if (play.frame == 10) play.queue(kKeyRepeat, kEscape);
    if (play.frame == 12) play.queue(kKeyRelease, kEscape);
    if (play.frame == 14) play.queue(kKeyPress, 2);  // another key
    if (play.frame == 20) {
      play.press(kEscape);
      pressFrame = play.frame;
    }
    // The press is polled in the next frame, which still completes (and
    // sleeps); the loop ends after it.
    play.expect(pressFrame == 0 || play.frame <= pressFrame + 1, "Escape did not end the game");
    play.expect(play.frame <= 21, "the game went on");
    if (play.frame == 21) play.expect(!engine().running, "Escape did not quit");
  }), ::testing::ExitedWithCode(1), kPassed);
}

TEST_F(DemoPlaythrough, CloseRequestEndsTheGameWithStatus1) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    play.expectedLastFrame = 6;
    if (play.frame == 5) play.queue(kCloseRequest);
    play.expect(play.frame <= 6, "the close request did not end the game");
  }), ::testing::ExitedWithCode(1), kPassed);
}

// The ball's pixels are the picture's greyed, shifted by (-128, -128, 69)
// and faded to 205 from a saved alpha, computed here independently.
TEST_F(DemoPlaythrough, BallIsGreyedTintedAndFaded) {
  EXPECT_EXIT(playAndExit([](Play& play) {
    if (play.frame != 1) return;
    Image original;
    play.expect(loadImageFile(original, "images/ball.png", 0, 0, 0, 0) != kFalse, "no ball.png");
    const Image& ball = demoState().ball.image;
    play.expect(ball.savedAlpha != nullptr && ball.opacity == 205, "not faded through a saved alpha");
    const float f = 205.0f / 255.0f;
    int32_t mismatches = 0;
    for (int32_t y = 0; y < original.height; ++y) {
      for (int32_t x = 0; x < original.width; ++x) {
        const uint32_t p = pixelOf(original, x, y);
        const int32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255, a = p >> 24;
        const int32_t v = static_cast<int32_t>(std::nearbyint(0.299 * r + 0.587 * g + 0.114 * b));
        auto clamp = [](int32_t c) { return c < 0 ? 0 : c > 255 ? 255 : c; };
        const uint32_t faded = static_cast<uint32_t>(std::nearbyint(a * static_cast<double>(f)));
        const uint32_t want = faded << 24 | static_cast<uint32_t>(clamp(v - 128)) << 16 |
                              static_cast<uint32_t>(clamp(v - 128)) << 8 |
                              static_cast<uint32_t>(clamp(v + 69));
        if (pixelOf(ball, x, y) != want && mismatches++ == 0) {
          play.fail("ball pixel " + at(x, y) + " differs");
        }
      }
    }
    play.press(kEscape);
  }), ::testing::ExitedWithCode(1), kPassed);
}

}  // namespace
}  // namespace brindle::demo_test
