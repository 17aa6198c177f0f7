// The display's 32-bit full-screen modes, as records and as text, and
// starting the engine in one of them.
#include <cstdlib>

#include "engine/engine.h"

namespace brindle {

DisplayModeList listDisplayModes() {
  DisplayModeList list;
  int32_t packed = nextScreenMode(32);
  while (packed != 0 && list.count < INT32_MAX) {
    void* grown =
        std::realloc(list.items, sizeof(DisplayMode) * (static_cast<size_t>(list.count) + 1));
    // Out of memory: the modes gathered so far are all the caller gets.
    if (!grown) break;
    list.items = static_cast<DisplayMode*>(grown);
    const uint32_t bits = static_cast<uint32_t>(packed);
    list.items[list.count] = {static_cast<int32_t>(bits >> 16), static_cast<int32_t>(bits & 0xFFFFu)};
    list.count += 1;
    packed = nextScreenMode(0);
  }
  return list;
}

Truth engineStartMode(const DisplayMode& mode, Truth fullScreen, int32_t flags) {
  return engineStart(mode.width, mode.height, fullScreen, flags);
}

std::string modeText(const DisplayMode& mode) {
  return std::to_string(mode.width) + "x" + std::to_string(mode.height);
}

}  // namespace brindle
