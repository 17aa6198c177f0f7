// Gamepads for the SDL backend: the controller subsystem, hot-plug, player
// numbers, SDL's controller events as pad events, and the backend's pad
// functions.
#include "platform/sdl/sdl_pads.h"

#include <algorithm>
#include <cstdio>

#include "platform/last_error.h"
#include "platform/pad_queue.h"
#include "platform/pads.h"
#include "platform/regular_file.h"
#include "platform/sdl/sdl_backend.h"

namespace brindle {

namespace {

// Our button number of an SDL_GameControllerButton, 0 for one we do not
// know. Spelled out so that SDL's numbering never leaks into games.
int32_t padButtonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return kPadA;
    case SDL_CONTROLLER_BUTTON_B: return kPadB;
    case SDL_CONTROLLER_BUTTON_X: return kPadX;
    case SDL_CONTROLLER_BUTTON_Y: return kPadY;
    case SDL_CONTROLLER_BUTTON_BACK: return kPadBack;
    case SDL_CONTROLLER_BUTTON_GUIDE: return kPadGuide;
    case SDL_CONTROLLER_BUTTON_START: return kPadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return kPadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return kPadRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kPadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kPadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kPadRight;
    case SDL_CONTROLLER_BUTTON_MISC1: return kPadMisc;
    case SDL_CONTROLLER_BUTTON_PADDLE1: return kPadPaddle1;
    case SDL_CONTROLLER_BUTTON_PADDLE2: return kPadPaddle2;
    case SDL_CONTROLLER_BUTTON_PADDLE3: return kPadPaddle3;
    case SDL_CONTROLLER_BUTTON_PADDLE4: return kPadPaddle4;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return kPadTouchpad;
    default: return 0;
  }
}

int32_t padAxisOf(uint8_t sdlAxis) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return kPadLeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return kPadLeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return kPadRightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return kPadRightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return kPadLeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return kPadRightTrigger;
    default: return 0;
  }
}

uint32_t bitOf(int32_t button) { return 1u << button; }

// Largest mapping file read; the whole community database is about 1 MiB.
constexpr uint64_t kMaxMappingFileBytes = 16 << 20;

// Reads the file whole. The name is opened once, as a regular file of a known
// size, so a device, a folder or a pipe given as the name can neither hang
// the game nor flood its memory, and nothing can swap the file between a
// look at it and the open.
bool readMappingFile(const char* fileName, std::vector<char>& text) {
  uint64_t size = 0;
  std::FILE* file = openRegularFile(fileName, kMaxMappingFileBytes, size);
  if (!file) return false;
  text.resize(static_cast<size_t>(size));
  const bool read = std::fread(text.data(), 1, text.size(), file) == text.size();
  std::fclose(file);
  return read;
}

bool queueLimited(std::deque<InputEvent>& queue, const InputEvent& event, size_t maxQueued) {
  if (queue.size() >= maxQueued) return false;
  queue.push_back(event);
  return true;
}

}  // namespace

SdlPads::~SdlPads() {
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::start(std::deque<InputEvent>& queue, size_t maxQueued) {
  if (started_) return true;
  // A game may ask every frame: a system without the subsystem is asked once.
  if (startFailed_) return false;  // the reason was given at the first try
  // Buttons by position on every pad, as the table names them: SDL would
  // otherwise follow the labels of Nintendo pads, whose A sits on the right.
  // A user's environment setting still wins.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    setLastError("pads: SDL game controllers do not start: %s", SDL_GetError());
    startFailed_ = true;
    return false;
  }
  started_ = true;
  // SDL also queues an added event for each of these; it finds them open.
  openNewPads(queue, maxQueued);
  return true;
}

SdlPads::Pad* SdlPads::padWithId(SDL_JoystickID id) {
  for (Pad& pad : pads_)
    if (pad.id == id) return &pad;
  return nullptr;
}

const SdlPads::Pad* SdlPads::padOfPlayer(int32_t player) const {
  for (const Pad& pad : pads_)
    if (pad.player == player) return &pad;
  return nullptr;
}

int32_t SdlPads::freePlayer() const {
  int32_t player = 0;
  while (padOfPlayer(player)) ++player;
  return player;
}

void SdlPads::openNewPads(std::deque<InputEvent>& queue, size_t maxQueued) {
  // Device indexes in SDL's added events go stale when devices come and go
  // before the event is read, so every listed device is looked at.
  const int devices = SDL_NumJoysticks();
  for (int index = 0; index < devices; ++index) {
    if (!SDL_IsGameController(index)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (id < 0 || padWithId(id)) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    if (!controller) continue;
    Pad pad;
    pad.controller = controller;
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    pad.player = freePlayer();
    const char* name = SDL_GameControllerName(controller);
    pad.name = name ? name : "";
    // Pads with player lights show the number (SDL counts from 0, as we do).
    SDL_GameControllerSetPlayerIndex(controller, pad.player);
    pads_.push_back(pad);
    queueLimited(queue, padEvent(kPadConnected, 0, 0, pad.player), maxQueued);
  }
}

void SdlPads::closePad(SDL_JoystickID id, std::deque<InputEvent>& queue, size_t maxQueued) {
  const auto it =
      std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
  if (it == pads_.end()) return;
  // A pad that goes cannot release its buttons any more: the game must not
  // keep them down.
  for (int32_t button = 1; button <= kPadButtonCount; ++button)
    if (it->held & bitOf(button))
      queueLimited(queue, padEvent(kPadButtonRelease, button, 0, it->player), maxQueued);
  queueLimited(queue, padEvent(kPadDisconnected, 0, 0, it->player), maxQueued);
  SDL_GameControllerClose(it->controller);
  pads_.erase(it);
}

void SdlPads::translate(const SDL_Event& event, std::deque<InputEvent>& queue, size_t maxQueued) {
  if (!started_) return;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      openNewPads(queue, maxQueued);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closePad(event.cdevice.which, queue, maxQueued);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      translateButton(event.cbutton, queue, maxQueued);
      break;
    case SDL_CONTROLLERAXISMOTION:
      translateAxis(event.caxis, queue, maxQueued);
      break;
    default:
      break;
  }
}

void SdlPads::translateButton(const SDL_ControllerButtonEvent& event,
                              std::deque<InputEvent>& queue, size_t maxQueued) {
  Pad* pad = padWithId(event.which);
  const int32_t button = padButtonOf(event.button);
  if (!pad || button == 0) return;
  const uint32_t bit = bitOf(button);
  if (event.state == SDL_PRESSED) {
    // SDL repeats no buttons, but a press of a held one adds nothing.
    if (pad->held & bit) return;
    pad->held |= bit;
    pad->releasedOnFocusLoss &= ~bit;
    queueLimited(queue, padEvent(kPadButtonPress, button, 0, pad->player), maxQueued);
    return;
  }
  // The game already had this release when the window lost focus.
  if (pad->releasedOnFocusLoss & bit) {
    pad->releasedOnFocusLoss &= ~bit;
    return;
  }
  if (!(pad->held & bit)) return;
  pad->held &= ~bit;
  queueLimited(queue, padEvent(kPadButtonRelease, button, 0, pad->player), maxQueued);
}

void SdlPads::translateAxis(const SDL_ControllerAxisEvent& event, std::deque<InputEvent>& queue,
                            size_t maxQueued) {
  const Pad* pad = padWithId(event.which);
  const int32_t axis = padAxisOf(event.axis);
  if (!pad || axis == 0) return;
  int32_t value = event.value;
  // SDL gives triggers 0..32767 already; a mapping that says otherwise is
  // held to the documented range.
  if (axis == kPadLeftTrigger || axis == kPadRightTrigger) value = std::max(value, 0);
  queuePadAxisMotion(queue, padEvent(kPadAxisMotion, axis, value, pad->player), maxQueued);
}

void SdlPads::releaseHeld(std::deque<InputEvent>& queue, size_t maxQueued) {
  for (Pad& pad : pads_) {
    for (int32_t button = 1; button <= kPadButtonCount; ++button) {
      const uint32_t bit = bitOf(button);
      if (!(pad.held & bit)) continue;
      queueLimited(queue, padEvent(kPadButtonRelease, button, 0, pad.player), maxQueued);
      pad.releasedOnFocusLoss |= bit;
    }
    pad.held = 0;
  }
}

bool SdlPads::addMappings(const char* fileName, std::deque<InputEvent>& queue, size_t maxQueued) {
  if (!fileName || !start(queue, maxQueued)) return false;
  std::vector<char> text;
  if (!readMappingFile(fileName, text)) {
    setLastError("pads: cannot read the mappings in %s", fileName);
    return false;
  }
  SDL_RWops* memory = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (!memory || SDL_GameControllerAddMappingsFromRW(memory, 1) < 0) {
    setLastError("pads: %s: %s", fileName, SDL_GetError());
    return false;
  }
  openNewPads(queue, maxQueued);
  return true;
}

const char* SdlPads::name(int32_t player) const {
  const Pad* pad = padOfPlayer(player);
  return pad ? pad->name.c_str() : nullptr;
}

bool SdlPads::rumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) {
  const Pad* pad = padOfPlayer(player);
  if (!pad || low < 0 || low > 0xFFFF || high < 0 || high > 0xFFFF || milliseconds < 0)
    return false;
  // SDL reads a duration of 0 as "until told otherwise"; ours stops.
  if (milliseconds == 0) low = high = 0;
  return SDL_GameControllerRumble(pad->controller, static_cast<uint16_t>(low),
                                  static_cast<uint16_t>(high),
                                  static_cast<uint32_t>(milliseconds)) == 0;
}

// --- The SDL backend's pad functions.

Truth SdlBackend::addPadMappings(const char* fileName) {
  return pads_.addMappings(fileName, events_, kMaxQueuedEvents) ? kTrue : kFalse;
}

int32_t SdlBackend::padCount() {
  return pads_.start(events_, kMaxQueuedEvents) ? pads_.count() : 0;
}

const char* SdlBackend::padName(int32_t player) {
  return pads_.start(events_, kMaxQueuedEvents) ? pads_.name(player) : nullptr;
}

Truth SdlBackend::padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) {
  if (!pads_.start(events_, kMaxQueuedEvents)) return kFalse;
  return pads_.rumble(player, low, high, milliseconds) ? kTrue : kFalse;
}

}  // namespace brindle
