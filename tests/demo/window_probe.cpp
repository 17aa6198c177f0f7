// A small game for the real-window checks: it opens a screen through the
// engine and the SDL backend and
//   window_probe refresh                 prints the refresh rate the backend
//                                        presents at, and the one SDL gives
//                                        for the window's nearest full-screen
//                                        mode, then ends;
//   window_probe pace STILL              runs the game's loop for 3 s, a
//                                        pixel changing every frame (STILL 0)
//                                        or none (1), and prints whether
//                                        Present paces it, the presentations
//                                        and hand-overs per second in the last
//                                        second, and the refresh rate;
//   window_probe rates SECONDS           keeps a still window open that long
//                                        and prints the refresh rate the
//                                        backend presents at, again whenever
//                                        it changes;
//   window_probe pointer WIDTH HEIGHT FLAGS
//                                        writes every screen pixel's own
//                                        coordinates straight through
//                                        screenAddress() (nothing marks those
//                                        rows: only unlockScreen(-1, -1) shows
//                                        them) and prints, for every pointer
//                                        move, the event's position and
//                                        getMouse's; Escape ends it.
// Exit status 1 and one line on standard error when no window opens.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace brindle {
namespace {

SdlBackend* window = nullptr;
bool painted = false;

void paint(float, int32_t type, InputEvent& event) {
  Engine& e = engine();
  if (!painted) {
    // Bit 23 set, x in bits 11 to 22, y below: bars have bit 23 clear.
    uint32_t* pixels = screenAddress();
    for (int32_t y = 0; y < e.screenHeight; ++y)
      for (int32_t x = 0; x < e.screenWidth; ++x)
        pixels[static_cast<size_t>(y) * e.screenWidth + x] =
            0xFF800000u | static_cast<uint32_t>(x << 11) | static_cast<uint32_t>(y);
    painted = true;
    std::printf("painted\n");
    std::fflush(stdout);
  }
  if (type == kKeyPress && event.scancode == 1) engineQuit(kFalse);
  if (type != kMouseMove) return;
  int32_t x = 0, y = 0;
  getMouse(&x, &y, nullptr, nullptr, nullptr);
  std::printf("move %d %d mouse %d %d\n", event.x, event.y, x, y);
  std::fflush(stdout);
}

void start() {
  const int32_t scene = newScene();
  add(engine().scenes[scene].onUpdate, paint);
  switchScene(scene);
}

// Frames of the game's loop (lock, poll, unlock every line, sleep 1 ms).
int pace(SdlBackend& backend, bool still) {
  setScreenMode(640, 480, 32, 1, 0, 0);
  if (!screenAddress()) {
    std::fprintf(stderr, "cannot open a window: %s\n", backend.failureReason().c_str());
    return 1;
  }
  const double start = timerSeconds();
  int64_t presents = 0, handOvers = 0;
  double measuredFrom = 0;
  for (uint32_t frame = 0; timerSeconds() - start < 3.0; ++frame) {
    if (measuredFrom == 0 && timerSeconds() - start >= 2.0) {
      measuredFrom = timerSeconds();
      presents = backend.presentCount();
      handOvers = backend.handOverCount();
    }
    lockScreen();
    InputEvent event{};
    pollEvent(event);
    if (!still || frame == 0) screenAddress()[frame % 640] = 0xFF000000u | frame;
    unlockScreen(-1, -1);
    sleepMs(1, 1);
  }
  const double seconds = timerSeconds() - measuredFrom;
  std::printf("paced %d presents/s %.0f handovers/s %.0f refresh %d\n",
              backend.vblankPaced() ? 1 : 0, (backend.presentCount() - presents) / seconds,
              (backend.handOverCount() - handOvers) / seconds, backend.refreshRate());
  installBackend(nullptr);
  return 0;
}

// A window that stands still while the display's mode may change under it.
int rates(SdlBackend& backend, double seconds) {
  setScreenMode(640, 480, 32, 1, 0, 0);
  if (!screenAddress()) {
    std::fprintf(stderr, "cannot open a window: %s\n", backend.failureReason().c_str());
    return 1;
  }
  int shown = 0;
  for (const double start = timerSeconds(); timerSeconds() - start < seconds;) {
    lockScreen();
    InputEvent event{};
    pollEvent(event);
    unlockScreen(-1, -1);
    sleepMs(1, 1);
    if (backend.refreshRate() == shown) continue;
    shown = backend.refreshRate();
    std::printf("refresh %d\n", shown);
    std::fflush(stdout);
  }
  installBackend(nullptr);
  return 0;
}

}  // namespace
}  // namespace brindle

int main(int argc, char** argv) {
  using namespace brindle;
  SdlBackend backend;
  window = &backend;
  installBackend(&backend);
  setWindowTitle("window probe");
  const bool refresh = argc >= 2 && std::strcmp(argv[1], "refresh") == 0;
  const int32_t width = argc >= 5 ? std::atoi(argv[2]) : 640;
  const int32_t height = argc >= 5 ? std::atoi(argv[3]) : 480;
  const int32_t flags = argc >= 5 ? std::atoi(argv[4]) : 0;
  if (argc >= 3 && std::strcmp(argv[1], "pace") == 0) return pace(backend, argv[2][0] == '1');
  if (argc >= 3 && std::strcmp(argv[1], "rates") == 0) return rates(backend, std::atof(argv[2]));
  if (refresh) {
    setScreenMode(width, height, 32, 1, flags, 0);
    if (!screenAddress()) {
      std::fprintf(stderr, "cannot open a window: %s\n", backend.failureReason().c_str());
      return 1;
    }
    SDL_DisplayMode nearest{};
    SDL_GetWindowDisplayMode(backend.window(), &nearest);
    std::printf("refresh %d nearest-mode %dx%d@%d\n", backend.refreshRate(), nearest.w, nearest.h,
                nearest.refresh_rate);
    installBackend(nullptr);
    return 0;
  }
  add(engine().onStart, start);
  const Truth started = engineStart(width, height, kFalse, flags);
  installBackend(nullptr);
  if (!started) {
    std::fprintf(stderr, "cannot open a window: %s\n", backend.failureReason().c_str());
    return 1;
  }
  return 0;
}
