// The pads' page: a small game that keeps every pad event the engine hands
// its update handler, with the engine's own pad state after it, for the
// test to read (program.html?brindle_pad_page).
#include <emscripten.h>

#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "platform/pads.h"
#include "platform/web/web_backend.h"

namespace {

brindle::WebBackend page;
std::string eventLog;  // one line a pad event, read and emptied by the page

void update(void*, float, int32_t type, brindle::InputEvent& event) {
  if (type < brindle::kPadButtonPress || type > brindle::kPadDisconnected) return;
  // The event's words, then what the engine's input state says of them.
  int32_t state = 0;
  if (type == brindle::kPadButtonPress || type == brindle::kPadButtonRelease)
    state = brindle::padButtonDown(event.padPlayer, event.padButton) != brindle::kFalse ? 1 : 0;
  else if (type == brindle::kPadAxisMotion)
    state = brindle::padAxis(event.padPlayer, event.padAxis);
  eventLog += std::to_string(type) + " " + std::to_string(event.padButton) + " " +
              std::to_string(event.padValue) + " " + std::to_string(event.padPlayer) + " " +
              std::to_string(state) + " " + std::to_string(brindle::padCount()) + "\n";
}

void start(void*) {
  brindle::padCount();  // asks for pads, as a game that wants them does
  const int32_t scene = brindle::newScene();
  brindle::addHandler(brindle::engine().scenes[scene].onUpdate, update, nullptr);
  brindle::switchScene(scene);
}

}  // namespace

int main() {
  brindle::installBackend(&page);
  brindle::setWebEventTarget(&page);
  brindle::addHandler(brindle::engine().onStart, start, nullptr);
  return brindle::engineStart(64, 48, brindle::kFalse, 0) ? 0 : 1;
}

// The pad events since the last call, a line each: type, button or axis,
// value, player, the engine's state after it (button down, axis value) and
// the number of pads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* brindle_pad_page_log() {
  static std::string taken;
  taken.swap(eventLog);
  eventLog.clear();
  return taken.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* brindle_pad_page_name(int player) {
  const char* name = brindle::padName(player);
  return name ? name : "";
}

extern "C" EMSCRIPTEN_KEEPALIVE int brindle_pad_page_rumble(int player, int low, int high,
                                                            int milliseconds) {
  return brindle::padRumble(player, low, high, milliseconds) != brindle::kFalse ? 1 : 0;
}
