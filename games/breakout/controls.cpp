// Input events to paddle controls.
#include "games/breakout/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/pads.h"

namespace brindle::breakout {

namespace {

// Turns input events into state kept in the caller's Controls: held flags, a stick position and
// the pointer's x. applyEvent and trackModifiers update separate fields, and confirmPressed reads
// the Alt flags the latter keeps, so it depends on that tracking being current. The remaining
// questions look only at the event.
constexpr double kPadAxisMax = 32767.0;

// The keys set in the settings, and A / D beside them.
void holdKey(Controls& controls, int32_t scancode, Truth held) {
  if (scancode == controls.boundLeft || scancode == kKeyA) controls.keyLeft = held;
  if (scancode == controls.boundRight || scancode == kKeyD) controls.keyRight = held;
}

void holdPadButton(Controls& controls, int32_t button, Truth held) {
  if (button == kPadLeft) controls.padLeft = held;
  if (button == kPadRight) controls.padRight = held;
}

// The stick's travel, -1 to 1, with the dead zone taken out so that a
// stick just past it moves the paddle slowly.
double stickTravel(int32_t value) {
  // A raw -32768 would come out just below -1, hence the clamp.
  const double travel = std::clamp(static_cast<double>(value) / kPadAxisMax, -1.0, 1.0);
  const double magnitude = std::fabs(travel);
  if (magnitude < kStickDeadZone) return 0.0;
  // Rescales what lies beyond the dead zone to the full range: travel 0.6 gives (0.6 - 0.2) / 0.8
  // = 0.5, and -0.6 gives -0.5.
  return std::copysign((magnitude - kStickDeadZone) / (1.0 - kStickDeadZone), travel);
}

}  // namespace

void applyEvent(Controls& controls, int32_t eventType, const InputEvent& event) {
  switch (eventType) {
    case kKeyPress:
    // A repeat also counts as held, so a key kept down through releaseControls takes effect again.
    case kKeyRepeat:
      holdKey(controls, event.scancode, kTrue);
      break;
    case kKeyRelease:
      holdKey(controls, event.scancode, kFalse);
      break;
    case kMouseMove:
      controls.mouseMoved = kTrue;
      controls.mouseX = event.x;
      break;
    case kPadButtonPress:
      holdPadButton(controls, event.padButton, kTrue);
      break;
    case kPadButtonRelease:
      holdPadButton(controls, event.padButton, kFalse);
      break;
    case kPadAxisMotion:
      if (event.padAxis == kPadLeftX) controls.padAxis = stickTravel(event.padValue);
      break;
    case kPadDisconnected:
      // An unplugged pad may send no releases, so its held state is cleared here.
      controls.padLeft = controls.padRight = kFalse;
      controls.padAxis = 0.0;
      break;
    default:
      break;
  }
}

// Leaves the Alt flags alone, since they must stay right across scenes.
void releaseControls(Controls& controls) {
  controls.keyLeft = controls.keyRight = kFalse;
  controls.padLeft = controls.padRight = kFalse;
  controls.padAxis = 0.0;
  controls.mouseMoved = kFalse;
  controls.launch = kFalse;
}

void trackModifiers(Controls& controls, int32_t eventType, const InputEvent& event) {
  // Repeats must stop here: below, anything but a press would count as a release and drop a held
  // Alt.
  if (eventType != kKeyPress && eventType != kKeyRelease) return;
  const Truth held = eventType == kKeyPress ? kTrue : kFalse;
  if (event.scancode == kKeyLeftAlt) controls.leftAlt = held;
  if (event.scancode == kKeyRightAlt) controls.rightAlt = held;
}

bool keyPressed(int32_t eventType, const InputEvent& event, int32_t scancode) {
  return eventType == kKeyPress && event.scancode == scancode;
}

bool confirmPressed(int32_t eventType, const InputEvent& event, const Controls& controls) {
  const bool alt = controls.leftAlt != kFalse || controls.rightAlt != kFalse;
  const bool enter =
      keyPressed(eventType, event, kKeyEnter) || keyPressed(eventType, event, kKeyKeypadEnter);
  // Alt blocks only Enter; Space confirms regardless.
  return (enter && !alt) || keyPressed(eventType, event, kKeySpace);
}

bool padPressed(int32_t eventType, const InputEvent& event, int32_t button) {
  return eventType == kPadButtonPress && event.padButton == button;
}

bool leftClick(int32_t eventType, const InputEvent& event) {
  return eventType == kButtonPress && event.button == kButtonLeft;
}

}  // namespace brindle::breakout
