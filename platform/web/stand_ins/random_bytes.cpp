// getrandom(), which this Emscripten's C library declares but does not
// define, over getentropy() (the browser's crypto.getRandomValues), at most
// 256 bytes a call as getentropy allows.
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int) {
  const size_t chunk = length < 256 ? length : 256;
  if (getentropy(buffer, chunk) != 0) return -1;
  return static_cast<ssize_t>(chunk);
}
