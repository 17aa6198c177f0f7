// ALSA's error messages, routed away from standard error. SDL loads ALSA
// itself, by name, when it starts audio; loading the same library first
// gives both of us the one copy, whose message handler is set here.
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/last_error.h"
#include "platform/sdl/library_messages.h"

namespace brindle {

namespace {

// ALSA's handler type: where, which function, the error, then printf words.
using AlsaHandler = void (*)(const char* file, int line, const char* function, int error,
                             const char* format, ...);
using AlsaSetHandler = int (*)(AlsaHandler handler);

std::atomic<bool> alsaReported{false};

void noteAlsaMessage(const char*, int, const char*, int, const char* format, ...) {
  // One report: the first line says what is missing, the rest follow from it.
  if (alsaReported.exchange(true)) return;
  char text[200];
  va_list words;
  va_start(words, format);
  std::vsnprintf(text, sizeof text, format, words);
  va_end(words);
  setLastError("audio: ALSA: %s", text);
}

}  // namespace

void quietAudioLibrary() {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) return;
  // Kept loaded for the life of the program: SDL's copy is this one.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;  // no ALSA: nothing of it will print
  auto setHandler = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&noteAlsaMessage);
}

}  // namespace brindle
