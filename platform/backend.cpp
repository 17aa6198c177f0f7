// Dispatch from the platform functions to the installed backend, and the
// defaults that hold while none is installed.
#include "platform/backend.h"
#include "platform/last_error.h"
#include "platform/pads.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace brindle {

namespace {
// Holds the one installed backend and forwards the platform calls to it, answering with zeros,
// null, kFalse or the standard clock and sleep while there is none. Drawing runs from lockScreen
// through marking changed rows to unlockScreen, which presents them in one go. The pointer is not
// owned and has no lock of its own. A backend must be installed before a screen or an audio output
// can open.
Backend* current = nullptr;
}  // namespace

// Changes are kept as one span, not a list: rows 10 to 20 and then 100 to 110 are shown as 10 to
// 110. The empty span, INT32_MAX to -1, lets the first call set both ends exactly.
void Backend::markRowsChanged(int32_t firstRow, int32_t lastRow) {
  changedFirst_ = std::min(changedFirst_, firstRow);
  changedLast_ = std::max(changedLast_, lastRow);
}

void Backend::presentChangedRows() {
  if (changedLast_ < changedFirst_) return;
  const int32_t first = changedFirst_;
  const int32_t last = changedLast_;
  // The span is emptied before present() runs, so rows marked during that call are kept for the
  // next one.
  changedFirst_ = INT32_MAX;
  changedLast_ = -1;
  present(first, last);
}

void installBackend(Backend* backend) {
  // The old output is closed while its backend is still current. Installing the same backend again
  // leaves its sound playing.
  if (current && current != backend) current->closeAudio();
  current = backend;
}
Backend* installedBackend() { return current; }

void setWindowTitle(const char* text) {
  if (current) current->setWindowTitle(text);
}

void setScreenMode(int32_t width, int32_t height, int32_t depth, int32_t pages, int32_t flags,
                   int32_t refresh) {
  if (!current) {
    setLastError("no screen: no platform backend is installed");
    return;
  }
  current->setScreenMode(width, height, depth, pages, flags, refresh);
  // Success is judged by whether pixels exist afterwards. The reason goes through "%s" so that a
  // percent sign in it is not taken as a format.
  if (!current->screen().pixels) setLastError("%s", current->screenFailureReason().c_str());
}

uint32_t* screenAddress() { return current ? current->screen().pixels : nullptr; }

void lockScreen(int32_t, int32_t) {
  if (!current) return;
  // The backend gets to finish reading the screen before the lock is recorded and the caller
  // starts to write.
  current->screenLocking();
  current->setScreenLocked(true);
}

void unlockScreen(int32_t firstLine, int32_t lastLine) {
  if (!current) return;
  current->setScreenLocked(false);
  // Pixels written through screenAddress() are marked by nobody: the lines
  // the caller names are shown whatever the block transfer marked.
  const int32_t height = current->screen().height;
  // A negative first line means the top and a negative last line the bottom: on 480 rows, -1 and
  // -1 give 0 to 479, and a last line of 600 is cut to 479.
  const int32_t first = firstLine < 0 ? 0 : firstLine;
  const int32_t last = lastLine < 0 ? height - 1 : std::min(lastLine, height - 1);
  // An empty range marks nothing, but rows marked earlier are still presented below.
  if (first <= last) current->markRowsChanged(first, last);
  current->presentChangedRows();
}

Truth pollEvent(InputEvent& event) { return current ? current->pollEvent(event) : kFalse; }

void getMouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clip) {
  if (current) {
    current->getMouse(x, y, wheel, buttons, clip);
    return;
  }
  // Callers may pass null for values they do not want.
  for (int32_t* out : {x, y, wheel, buttons, clip})
    if (out) *out = 0;
}

void setMouse(int32_t x, int32_t y, int32_t visible, int32_t clip) {
  if (current) current->setMouse(x, y, visible, clip);
}

int32_t nextScreenMode(int32_t depth) { return current ? current->nextScreenMode(depth) : 0; }

double timerSeconds() {
  if (current) return current->timerSeconds();
  using Clock = std::chrono::steady_clock;
  // Counted from the clock's own starting point, so only differences between two readings mean
  // anything.
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void sleepMs(int32_t milliseconds, int32_t kind) {
  if (current) {
    current->sleepMs(milliseconds, kind);
    return;
  }
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Truth hostRunsFrames(FrameStep step) { return current ? current->runFrames(step) : kFalse; }

Truth addPadMappings(const char* fileName) {
  return current ? current->addPadMappings(fileName) : kFalse;
}

int32_t padCount() { return current ? current->padCount() : 0; }

const char* padName(int32_t player) { return current ? current->padName(player) : nullptr; }

Truth padRumble(int32_t player, int32_t low, int32_t high, int32_t milliseconds) {
  return current ? current->padRumble(player, low, high, milliseconds) : kFalse;
}

Truth openAudio(int32_t rate, int32_t channels, AudioPull pull, void* context) {
  if (!current) {
    setLastError("audio: no platform backend is installed");
    return kFalse;
  }
  if (!pull || rate <= 0 || channels <= 0) {
    setLastError("audio: no such output format");
    return kFalse;
  }
  // A refused format has already returned and leaves the running output alone; from here on the
  // old output is gone even if the new one fails to open.
  current->closeAudio();
  return current->openAudio(rate, channels, pull, context);
}

void closeAudio() {
  if (current) current->closeAudio();
}

Truth audioIsOpen() { return current ? current->audioIsOpen() : kFalse; }

Truth toggleFullScreen() { return current ? current->toggleFullScreen() : kFalse; }

}  // namespace brindle
