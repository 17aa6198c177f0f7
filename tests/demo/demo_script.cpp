// The headless playthrough harness of the demo tests.
#include "tests/demo/demo_script.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/blend/blend.h"
#include "engine/image/image.h"
#include "platform/blit_reference.h"

namespace brindle::demo_test {

namespace {

// Plays the demo without a display by hooking the backend's sleep callback: playAndExit installs
// the backend and runs demoMain, and each sleep counts a frame, runs the test's step on what was
// just drawn, then records the screen and the ball for the next frame. composedFrame rebuilds the
// expected picture from those records, so a step can compare it with the real pixels. The callback
// finds its Play through this pointer, which must be set before demoMain runs. Failures gather as
// text and decide the exit status once the game has ended.
Play* current = nullptr;

// What the next frame draws the ball from.
void recordDrawnState(Play& play) {
  const Ball& ball = demoState().ball;
  play.drawnBallX = ball.x;
  play.drawnBallY = ball.y;
  play.drawnBallPixels.clear();
  // Without a buffer the list stays empty, and composedFrame then leaves the ball out.
  if (getBuffer(ball.image)) {
    for (int32_t y = 0; y < ball.image.height; ++y)
      for (int32_t x = 0; x < ball.image.width; ++x)
        play.drawnBallPixels.push_back(pixelOf(ball.image, x, y));
  }
}

void onSleep(HeadlessBackend&, void*) {
  Play& play = *current;
  play.frame += 1;
  // The first frame has a frame time of 0 (the clock only moves in sleeps),
  // so it drew the ball from the state it has now.
  if (play.frame == 1) recordDrawnState(play);
  // The step comes before the two records below, so it still sees what the finished frame was
  // drawn from, and any change it makes to the ball is recorded for the next one.
  if (play.step) play.step(play);
  if (play.frame >= play.frameLimit && engine().running) {
    play.fail("the game did not end");
    engineQuit(kTrue);
  }
  play.previousScreen = play.backend.pixels;
  recordDrawnState(play);
}

}  // namespace

uint32_t pixelOf(const Image& image, int32_t x, int32_t y) {
  uint32_t value;
  // There is no bounds check: the image must have a buffer and the point must lie inside it.
  std::memcpy(&value, image.buffer->row(y) + static_cast<size_t>(x) * 4, 4);
  return value;
}

void Play::fail(const std::string& what) {
  failures += "frame " + std::to_string(frame) + ": " + what + "\n";
}

void Play::queue(int32_t type, int32_t word1, int32_t word2, int32_t dx, int32_t dy) {
  backend.queueEvent(type, word1, word2, dx, dy);
}

void Play::movePointer(int32_t x, int32_t y) {
  // The move is measured from the engine's present pointer: from (100, 50), a target of (120, 40)
  // gives dx 20 and dy -10.
  queue(kMouseMove, x, y, x - engine().mouseX, y - engine().mouseY);
}

std::vector<uint32_t> Play::composedFrame(bool withCursor) const {
  const int32_t width = backend.width;
  const int32_t height = backend.height;
  std::vector<uint32_t> screen = previousScreen;
  // Before the first record the previous screen is empty, so blending starts from all zeros.
  if (screen.size() != backend.pixels.size()) screen.assign(backend.pixels.size(), 0);
  const DemoState& demo = demoState();
  auto at = [&](int32_t x, int32_t y) -> uint32_t& {
    return screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  };
  // The background is blended over the previous screen, not copied, so the old pixels matter
  // wherever it is not opaque.
  for (int32_t y = 0; y < height && y < demo.background.height; ++y)
    for (int32_t x = 0; x < width && x < demo.background.width; ++x)
      at(x, y) = referenceBlitPixel(BlitMode::Alpha, pixelOf(demo.background, x, y), at(x, y), 0);
  int32_t fourBytes = 4;
  const int32_t ballWidth = demo.ball.image.width;
  const int32_t ballHeight = demo.ball.image.height;
  if (drawnBallPixels.size() == static_cast<size_t>(ballWidth) * ballHeight) {
    for (int32_t y = 0; y < ballHeight; ++y) {
      for (int32_t x = 0; x < ballWidth; ++x) {
        const int32_t sx = drawnBallX + x, sy = drawnBallY + y;
        // Parts off the screen are skipped: a 64-pixel picture at x = 583 on a 640-pixel screen
        // loses its last 7 columns.
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        at(sx, sy) = blendNegation(drawnBallPixels[static_cast<size_t>(y) * ballWidth + x],
                                   at(sx, sy), &fourBytes);
      }
    }
  }
  const Engine& e = engine();
  if (withCursor && e.cursorImage) {
    const Image& cursor = *e.cursorImage;
    for (int32_t y = 0; y < cursor.height; ++y) {
      for (int32_t x = 0; x < cursor.width; ++x) {
        // Unlike the ball, the cursor uses the engine's live position.
        const int32_t sx = e.mouseX + e.cursorOffsetX + x, sy = e.mouseY + e.cursorOffsetY + y;
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        at(sx, sy) = referenceBlitPixel(BlitMode::Alpha, pixelOf(cursor, x, y), at(sx, sy), 0);
      }
    }
  }
  return screen;
}

void Play::expectComposedFrame(bool withCursor, const std::string& when) {
  const std::vector<uint32_t> want = composedFrame(withCursor);
  const std::vector<uint32_t>& got = backend.pixels;
  if (want.size() != got.size()) {
    fail(when + ": no 640 x 480 screen");
    return;
  }
  for (size_t i = 0; i < want.size(); ++i) {
    // Only the first difference is reported; at width 640, index 1290 is pixel (10, 2).
    if (want[i] == got[i]) continue;
    char text[160];
    std::snprintf(text, sizeof text, "%s: screen pixel (%d, %d) is %08X, want %08X", when.c_str(),
                  static_cast<int>(i % static_cast<size_t>(backend.width)),
                  static_cast<int>(i / static_cast<size_t>(backend.width)), got[i], want[i]);
    fail(text);
    return;
  }
}

void playAndExit(std::function<void(Play&)> step, int32_t frameLimit) {
  // The pictures are read relative to the working directory, as the real
  // program reads them when started from demo/.
  if (chdir(BRINDLE_SOURCE_DIR "/demo") != 0) {
    std::fprintf(stderr, "cannot enter %s/demo\n", BRINDLE_SOURCE_DIR);
    std::_Exit(2);
  }
  static Play play;  // outlives the game: the engine may call in until exit
  play.step = std::move(step);
  play.frameLimit = frameLimit;
  play.backend.onSleep = onSleep;
  current = &play;
  installBackend(&play.backend);
  const int status = demoMain();
  // An expected last frame of 0 means the test does not check it.
  if (play.expectedLastFrame != 0 && play.frame != play.expectedLastFrame) {
    play.fail("the game ended after frame " + std::to_string(play.frame) + ", want " +
              std::to_string(play.expectedLastFrame));
  }
  if (!play.failures.empty()) {
    std::fprintf(stderr, "%s", play.failures.c_str());
    std::fflush(stderr);
    // Status 3 differs from the 1 the tests expect, so a recorded failure cannot pass.
    std::_Exit(3);
  }
  std::fprintf(stderr, "playthrough passed after %d frames\n", static_cast<int>(play.frame));
  std::fflush(stderr);
  // A normal exit, so the game's state and the engine are destroyed as in
  // the real program.
  std::exit(status);
}

}  // namespace brindle::demo_test
