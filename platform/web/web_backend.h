// The web backend: the screen drawn into a <canvas> of the page, input from
// the page's pointer and key events (brindle_web.js hands them over), the
// clock from performance.now(), and the frame loop run by the browser, one
// frame per animation frame. Built by Emscripten only.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/backend.h"

namespace brindle {

class WebBackend : public Backend {
 public:
  // --- What the page's script hands over (brindle_web.js), in screen pixels.
  void queueEvent(const InputEvent& event);
  // A pointer move; merged into a move still waiting, as the desktop does.
  void pointerMoved(int32_t x, int32_t y);
  void buttonChanged(int32_t button, bool pressed);
  // One wheel notch per call: `steps` up (positive) or down.
  void wheelTurned(int32_t steps, bool horizontal);

  // --- Backend.
  void setWindowTitle(const char* text) override;
  void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                     int32_t refresh) override;
  ScreenSurface screen() override;
  void present(int32_t firstRow, int32_t lastRow) override;
  Truth pollEvent(InputEvent& event) override;
  void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) override;
  void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) override;
  int32_t nextScreenMode(int32_t depth) override;
  double timerSeconds() override;
  // Returns at once: the browser paces the frames.
  void sleepMs(int32_t milliseconds, int32_t kind) override;
  // Hands the frames to the browser and never returns to the caller; when
  // `step` yields false the page is told the game is over.
  Truth runFrames(FrameStep step) override;

 private:
  std::vector<uint32_t> pixels_;
  // The changed rows as a 2D canvas takes them: bytes R, G, B, A (empty when
  // the page's presenter takes the words themselves, as WebGL's does).
  std::vector<uint8_t> rgba_;
  bool presenterTakesWords_ = false;
  int32_t width_ = 0, height_ = 0;
  std::deque<InputEvent> events_;
  int32_t pointerX_ = 0, pointerY_ = 0, buttons_ = 0;
  int32_t wheel_ = 0, horizontalWheel_ = 0;
};

// The backend the page's events go to (null: none).
void setWebEventTarget(WebBackend* backend);

}  // namespace brindle
