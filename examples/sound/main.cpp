// Space plays a blip, music loops from the start, and both follow the mouse
// from left to right in the stereo field (the bar shows where); Escape
// quits. Run it from this folder, which holds sounds/ (python3
// make_sounds.py makes them).
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/image/draw.h"
#include "engine/play_or_replay.h"
#include "platform/last_error.h"
#include "platform/sdl/sdl_backend.h"
using namespace brindle;

constexpr int32_t kWidth = 640, kHeight = 480;

Image sky, bar;
Sound blip, music;
int32_t musicVoice = 0;
int32_t barX = kWidth / 2;

// -1 at the left edge, 1 at the right.
float panAt(int32_t x) { return 2.0f * static_cast<float>(x) / (kWidth - 1) - 1.0f; }

void draw(Image& screen, Rect&) {
  drawImageOnto(sky, screen, 0, 0, kDrawCopy);
  drawImageOnto(bar, screen, barX - 4, 0, kDrawCopy);
}

void update(float, int32_t type, InputEvent& event) {
  if (type == kKeyPress && event.scancode == kKeyEscape) engineQuit(kFalse);
  if (type == kKeyPress && event.scancode == kKeySpace)
    playSound(blip, 1.0f, panAt(barX), kFalse);
  if (type != kMouseMove) return;
  barX = event.x < 0 ? 0 : event.x >= kWidth ? kWidth - 1 : event.x;
  setVoicePan(musicVoice, panAt(barX));
  queueRedraw(Rect{});
}

void start() {
  createImage(sky, kWidth, kHeight, 0xFF203040, 32);
  createImage(bar, 8, kHeight, 0xFFF0C060, 32);
  clearLastError();
  if (!loadSoundFile(blip, "sounds/blip.wav") || !loadSoundFile(music, "sounds/music.wav"))
    std::fprintf(stderr, "sound example: cannot read sounds/*.wav%s%s; run it from %s\n",
                 *lastError() ? ": " : "", lastError(), "examples/sound");
  musicVoice = playSound(music, 0.8f, 0.0f, kTrue);
  int32_t scene = newScene();
  add(engine().scenes[scene].onDraw, draw);
  add(engine().scenes[scene].onUpdate, update);
  switchScene(scene);  // runs the game until it quits
}

int runGame() {
  add(engine().onStart, start);
  setWindowTitle("Brindlecore sound");
  const Truth started = engineStart(kWidth, kHeight, kFalse, 0);
  releaseSound(blip);
  releaseSound(music);
  if (!started) {
    std::fprintf(stderr, "sound example: cannot open a window: %s\n", lastError());
    return 1;
  }
  return 0;
}

// sound --record FILE records the run; sound --replay FILE replays it.
int main(int argc, char** argv) {
  SdlBackend window;
  return playOrReplay(argc, argv, window, runGame, "sound");
}
