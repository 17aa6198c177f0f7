// Non-recursive mutexes behind an opaque handle; null (a failed creation)
// turns every operation into a no-op, so a list whose lock could not be made
// still works, without mutual exclusion.
#include <mutex>
#include <new>

#include "platform/platform.h"

namespace brindle {

struct Mutex {
  std::mutex native;
};

Mutex* createMutex() { return new (std::nothrow) Mutex; }

void destroyMutex(Mutex* mutex) { delete mutex; }

void lockMutex(Mutex* mutex) {
  if (mutex) mutex->native.lock();
}

void unlockMutex(Mutex* mutex) {
  if (mutex) mutex->native.unlock();
}

}  // namespace brindle
