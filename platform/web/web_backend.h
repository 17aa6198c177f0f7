// The web backend: the screen drawn into a <canvas> of the page, input from
// the page's pointer and key events (brindle_web.js hands them over), the
// clock from performance.now(), and the frame loop run by the browser, one
// frame per animation frame. Built by Emscripten only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pads.h"
#include "platform/screen_placement.h"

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

  // --- The canvas on the page (web_placement.cpp, brindle_web.js): placed
  // as the SDL backend places the screen in a window, with the page's CSS
  // pixels as the window's points and the display's pixels as its drawable.
  // The canvas's size in display pixels for a room of that many display
  // pixels: the screen's proportions, or its largest whole multiple under
  // flag 8 (kScreenIntegerScale).
  ScreenPlacement placeInPage(int32_t drawableWidth, int32_t drawableHeight);
  // The screen coordinate under `position` CSS pixels into the canvas's box
  // of `boxSize` CSS pixels, across (or down, `vertical`).
  int32_t screenCoordinateIn(int32_t position, int32_t boxSize, bool vertical) const;

  // --- Sound (web_audio.cpp, brindle_web_audio.js): the page's Web Audio
  // context at 48 kHz pulls the engine's output block by block. The output
  // opens only once the context runs, which browsers allow only after a
  // user gesture; until then openAudio fails and the mixer runs silently,
  // as it does again once the browser suspends the context.
  Truth openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context) override;
  void closeAudio() override;
  Truth audioIsOpen() override;
  // `frames` frames pulled from the open output in blocks of at most
  // kAudioMaxBlockFrames, interleaved; silence while none is open. Valid
  // until the next call.
  const float* pullAudioFrames(int32_t frames);

  // --- Pads (web_pads.cpp, brindle_web_pads.js): the Gamepad API's pads
  // with the standard mapping, as pad events numbered as on the desktop.
  int32_t padCount() override;
  const char* padName(int32_t player) override;
  Truth padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) override;
  // The page's pad `index` (its place in navigator.getGamepads()) as polled
  // now: `pressed` holds bit b for standard button b, `axes` the four stick
  // axes and the two triggers in the engine's ranges. A pad not known yet
  // connects first.
  void padPolled(int32_t index, const char* name, uint32_t pressed, const int32_t* axes);
  // The page's pad `index` is gone (its held buttons released first).
  void padGone(int32_t index);
  // The page lost focus: every held button is released now, and a button
  // still held when focus returns is pressed again only once let go.
  void padsLoseFocus();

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

  bool wholeMultiples_ = false;
  ScreenPlacement placed_;  // the canvas, in display pixels

  AudioPull audioPull_ = nullptr;
  void* audioContext_ = nullptr;
  std::vector<float> audioFrames_;

  struct Pad {
    int32_t index = -1;  // in navigator.getGamepads()
    int32_t player = 0;
    std::string name;
    uint32_t held = 0;            // bit b: the engine's button b is down
    uint32_t waitForRelease = 0;  // released at a focus loss, still down on the pad
    int32_t axes[kPadAxisCount] = {};
  };
  std::vector<Pad> pads_;
  bool padsAsked_ = false;
};

// The backend the page's events go to (null: none).
void setWebEventTarget(WebBackend* backend);
WebBackend* webEventTarget();

}  // namespace brindle
