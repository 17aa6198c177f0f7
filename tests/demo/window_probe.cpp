// A small game for the real-window checks: it opens a screen through the
// engine and the SDL backend and
//   window_probe refresh                 prints the refresh rate the backend
//                                        presents at, and the one SDL gives
//                                        for the window's nearest full-screen
//                                        mode, then ends;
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
