// The platform layer: window, 32-bit screen, input events, pointer, display
// modes, timer, sleep, random numbers, mutexes and the fatal-error exit.
//
// Every window, screen, input and clock operation goes to the installed
// Backend (platform/backend.h): the SDL2 one for real windows, the headless
// one for tests. With no backend installed there is no screen, no event, and
// the clock and sleep are the real ones. Pixel buffers and the block transfer
// are in platform/pixel_buffer.h and platform/blit.h.
#pragma once

#include <cstdint>

#include "platform/truth.h"

namespace brindle {

// Event types of InputEvent::type.
enum EventType : int32_t {
  kKeyPress = 1,
  kKeyRelease = 2,
  kKeyRepeat = 3,
  kMouseMove = 4,
  kButtonPress = 5,
  kButtonRelease = 6,
  kDoubleClick = 7,
  kWheel = 8,
  kMouseEnter = 9,
  kMouseLeave = 10,
  kFocusGained = 11,
  kFocusLost = 12,
  kCloseRequest = 13,
  kHorizontalWheel = 14,
  // Gamepads (buttons, axes and functions in platform/pads.h).
  kPadButtonPress = 15,
  kPadButtonRelease = 16,
  kPadAxisMotion = 17,
  kPadConnected = 18,
  kPadDisconnected = 19,
};

// Mouse buttons in InputEvent::button and in getMouse's button mask.
enum MouseButton : int32_t { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };

// setScreenMode flags. Flag 8 scales the screen into the window by whole
// multiples only (nearest, centred, bars around), for pixel art.
enum ScreenFlag : int32_t {
  kScreenFullScreen = 1,
  kScreenNoModeSwitch = 4,
  kScreenIntegerScale = 8,
};

// Five signed 32-bit words. The second word is the key's PC set-1 scan code
// (Escape is 1), the mouse x, the button or the wheel position; the third is
// the key's ASCII value or the mouse y. The words alias one another by design.
//
// Pad events (15 to 19) use the same words: the second is the pad button or
// axis (platform/pads.h; 0 for connect and disconnect), the third the axis
// value (-32768..32767, triggers 0..32767; 0 for the other pad events), the
// fourth the pad's player number, the fifth 0.
struct InputEvent {
  int32_t type;
  union {
    int32_t scancode;
    int32_t x;
    int32_t button;
    int32_t z;
    int32_t padButton;
    int32_t padAxis;
  };
  union {
    int32_t ascii;
    int32_t y;
    int32_t padValue;
  };
  union {
    int32_t dx;
    int32_t padPlayer;
  };
  int32_t dy;
};
static_assert(sizeof(InputEvent) == 20, "InputEvent is five 32-bit words");

// Sets the window title (up to 127 characters); may be called before the
// window exists.
void setWindowTitle(const char* text);

// Opens the window with a 32-bit screen. Flag 1: full screen; flag 4: the user
// cannot switch between window and full screen; flag 8: whole-multiple
// scaling. Reports nothing: success shows as a non-null screenAddress().
void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                   int32_t refresh);

// The screen's first pixel word (0xAARRGGBB), or null when no screen exists.
uint32_t* screenAddress();

// Screen drawing happens between lockScreen and unlockScreen.
// unlockScreen(first, last) presents at least lines first to last (a
// negative first: from the top; a negative last: to the bottom, so
// unlockScreen(-1, -1) presents every line) and every row the block transfer
// Switches the screen between its window and full screen: a window the size
// of the desktop, the screen scaled into it as in a window (whole multiples
// with flag 8), the pointer mapping following. False, with nothing changed,
// where the backend has no window to switch (headless, a replay). A game
// keeps its own note of which it asked for: what it shows must not depend on
// the backend's answer, or a replay would differ.
Truth toggleFullScreen();

// marked changed since the last unlock.
void lockScreen(int32_t firstLine = -1, int32_t lastLine = -1);
void unlockScreen(int32_t firstLine = -1, int32_t lastLine = -1);

// Never blocks: moves the oldest queued event into `event` and yields true,
// or yields false and leaves `event` alone.
Truth pollEvent(InputEvent& event);

// Reads the pointer in screen pixels; any out-pointer may be null.
void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip);

// Moves the pointer and shows (1) or hides (0) the system pointer; a clip of
// -1 leaves clipping unchanged.
void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip);

// depth > 0: builds the ascending, duplicate-free list of that depth's
// full-screen modes and yields the first; depth 0: yields the next; 0 after
// the last. A mode is width * 65536 + height.
int32_t nextScreenMode(int32_t depth);

// Seconds, high resolution.
double timerSeconds();

// A plain sleep that key presses do not cut short (kind 1).
void sleepMs(int32_t milliseconds, int32_t kind);

// One step of the program's frame loop: false once there are no more frames.
using FrameStep = Truth (*)();
// True when the backend's host runs the frames itself (a browser, one per
// animation frame): it calls `step` until that yields false and the caller
// returns without looping. False (every desktop backend): the caller loops.
Truth hostRunsFrames(FrameStep step);

// randomNumber(1): the next value in [0, 1); randomNumber(0): the last value
// again without drawing (0 before any draw).
void seedRandom(double seed);
double randomNumber(int32_t n);

// Non-recursive mutexes. Every operation accepts null (a failed creation) and
// then does nothing.
struct Mutex;
Mutex* createMutex();
void destroyMutex(Mutex* mutex);
void lockMutex(Mutex* mutex);
void unlockMutex(Mutex* mutex);

// Writes "Aborting due to runtime error <code>" with the code's text, the
// line and the module to standard error and exits with status `code`.
[[noreturn]] void fatalError(int32_t code, int32_t line, const char* module);

constexpr int32_t kErrorOutOfMemory = 4;

}  // namespace brindle
