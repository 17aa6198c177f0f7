// Plays the demo on the headless backend, frame by frame: a step function runs
// inside every frame's sleep, where it may read the game, queue events, move
// the clock and compare the screen with what the pictures say. The engine
// runs once per program, so each playthrough runs in a process of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo_game.h"
#include "platform/headless/headless_backend.h"

namespace brindle::demo_test {

// What a step sees and may do. `frame` counts sleeps, so it is the number of
// frames completed (1 inside the first frame's sleep).
struct Play {
  HeadlessBackend backend;
  int32_t frame = 0;
  std::string failures;
  // Frame after which a playthrough that has not ended is stopped and failed.
  int32_t frameLimit = 20000;
  // When set, the game must end at exactly this frame.
  int32_t expectedLastFrame = 0;
  std::function<void(Play&)> step;

  // The screen as it was at the previous frame's sleep and the game state
  // that the current frame drew from.
  std::vector<uint32_t> previousScreen;
  int32_t drawnBallX = 0, drawnBallY = 0;
  std::vector<uint32_t> drawnBallPixels;

  void fail(const std::string& what);
  void expect(bool ok, const std::string& what) {
    if (!ok) fail(what);
  }
  void queue(int32_t type, int32_t word1 = 0, int32_t word2 = 0, int32_t dx = 0, int32_t dy = 0);
  void movePointer(int32_t x, int32_t y);  // a move from the engine's last pointer position
  void press(int32_t key) { queue(kKeyPress, key); }
  // Frame time of the next frame: the sleep adds 1 ms, this adds the rest.
  void setNextFrameTime(double seconds) { backend.clock += seconds - 0.001; }

  // The screen after a full redraw with the cursor on top: background in
  // alpha mode over the previous frame, the ball as drawn, the cursor
  // picture at the pointer plus its offset.
  std::vector<uint32_t> composedFrame(bool withCursor) const;
  // Whether the screen equals composedFrame; records the first difference.
  void expectComposedFrame(bool withCursor, const std::string& when);
};

// Runs the demo with `step` and ends the process: exit status as the program
// would end (1), or 3 after printing the failures. Prints "playthrough passed"
// when none.
[[noreturn]] void playAndExit(std::function<void(Play&)> step, int32_t frameLimit = 20000);

// The picture pixel (x, y) of an image, 0xAARRGGBB.
uint32_t pixelOf(const Image& image, int32_t x, int32_t y);

}  // namespace brindle::demo_test
