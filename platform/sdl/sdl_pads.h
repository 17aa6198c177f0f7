// Gamepads for the SDL backend: SDL's game controller subsystem with its
// built-in mapping database, started only when the game first asks about
// pads, so a game without pads pays nothing.
//
// Pads are opened as they appear and closed as they go; each gets the lowest
// player number no connected pad holds. SDL's controller events become pad
// events (platform/pads.h) in the backend's queue; axis motions merge so a
// stick never builds a backlog, and held buttons are released in the queue
// when the window loses focus or the pad goes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/pad_queue.h"
#include "platform/platform.h"

namespace brindle {

class SdlPads {
 public:
  SdlPads() = default;
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Whether the controller subsystem runs (its events then need pumping).
  bool started() const { return started_; }
  // Starts the subsystem once and opens the pads already plugged in, each
  // with a connect event in `queue`. False when SDL cannot start it (then
  // it is not tried again).
  bool start(std::deque<InputEvent>& queue, size_t maxQueued);

  // Turns one SDL event into pad events at the end of `queue` (at most
  // `maxQueued` events long); ignores every event that is not a pad's.
  void translate(const SDL_Event& event, std::deque<InputEvent>& queue, size_t maxQueued);
  // Queues the release of every held pad button, for a window that lost
  // focus; SDL's own later releases of them are then swallowed.
  void releaseHeld(std::deque<InputEvent>& queue, size_t maxQueued);

  // Adds the mappings in `fileName` and opens the pads they make usable
  // (SDL announces none of those); false when the file cannot be read.
  bool addMappings(const char* fileName, std::deque<InputEvent>& queue, size_t maxQueued);

  int32_t count() const { return static_cast<int32_t>(pads_.size()); }
  const char* name(int32_t player) const;
  bool rumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int32_t player = 0;
    std::string name;
    uint32_t held = 0;                // bit b: our button b is down
    uint32_t releasedOnFocusLoss = 0;  // released in the queue, not yet by SDL
  };

  Pad* padWithId(SDL_JoystickID id);
  const Pad* padOfPlayer(int32_t player) const;
  int32_t freePlayer() const;
  // Opens every game controller SDL lists that is not open yet.
  void openNewPads(std::deque<InputEvent>& queue, size_t maxQueued);
  void closePad(SDL_JoystickID id, std::deque<InputEvent>& queue, size_t maxQueued);
  void translateButton(const SDL_ControllerButtonEvent& event, std::deque<InputEvent>& queue,
                       size_t maxQueued);
  void translateAxis(const SDL_ControllerAxisEvent& event, std::deque<InputEvent>& queue,
                     size_t maxQueued);

  bool started_ = false;
  bool startFailed_ = false;
  std::vector<Pad> pads_;
};

}  // namespace brindle
