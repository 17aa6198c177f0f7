// Records a session of the demo on the headless backend into FILE: the
// pointer finds the ball, grabs it, drags it up and to the right and throws
// it, the ball falls and bounces, and Escape ends the game after FRAMES
// frames of 1/60 s (150 unless given). Run from the folder that holds
// images/. The browser test replays the recording in a page; a long one
// times the replay in the page beside the desktop's.
#include <cstdio>
#include <cstdlib>

#include "demo/demo_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/record/recording.h"

namespace {

using namespace brindle;

constexpr double kFrameSeconds = 1.0 / 60.0;
int32_t lastFrame = 150;
int32_t frame = 0;

void queueMove(HeadlessBackend& backend, int32_t x, int32_t y) {
  backend.queueEvent(kMouseMove, x, y, x - engine().mouseX, y - engine().mouseY);
}

// Runs in every frame's sleep; the sleep itself adds 1 ms to the clock.
void playFrame(HeadlessBackend& backend, void*) {
  frame += 1;
  backend.clock += kFrameSeconds - 0.001;
  const Ball& ball = demoState().ball;
  if (frame == 3) {
    queueMove(backend, ball.x + ball.boxWidth / 2, ball.y + ball.boxHeight / 2);
  } else if (frame == 5) {
    backend.queueEvent(kButtonPress, kButtonLeft);
  } else if (frame > 5 && frame <= 25) {
    queueMove(backend, engine().mouseX + 6, engine().mouseY - 4);
  } else if (frame == 26) {
    backend.queueEvent(kButtonRelease, kButtonLeft);
  } else if (frame > 40 && frame < 60) {
    queueMove(backend, engine().mouseX - 9, engine().mouseY + 5);
  } else if (frame == lastFrame) {
    backend.queueEvent(kKeyPress, 1, 27);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) lastFrame = std::atoi(argv[2]);
  if (argc < 2 || argc > 3 || lastFrame < 60) {
    std::fprintf(stderr, "usage: record_demo_session FILE [FRAMES, 60 or more]\n");
    return 2;
  }
  HeadlessBackend backend;
  backend.onSleep = playFrame;
  installBackend(&backend);
  if (!startRecording(argv[1])) {
    std::fprintf(stderr, "record_demo_session: cannot record into %s\n", argv[1]);
    return 1;
  }
  demoMain();
  const bool written = stopRecording() != kFalse;
  installBackend(nullptr);
  if (!written) {
    std::fprintf(stderr, "record_demo_session: %s is incomplete\n", argv[1]);
    return 1;
  }
  std::printf("record_demo_session: %d frames recorded into %s\n", frame, argv[1]);
  return 0;
}
