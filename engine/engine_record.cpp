// The engine record's lifetime. It lives in static storage and is built by
// the first detail::EngineLifetime object to be constructed (one exists in
// every file that includes engine/engine.h, ahead of that file's own statics)
// and destroyed by the last one to go, after every object that could use it.
#include <new>
#include <type_traits>

#include "engine/engine.h"

namespace brindle {

namespace {
std::aligned_storage_t<sizeof(Engine), alignof(Engine)> engineStorage;
int lifetimeCount = 0;  // only touched during static initialisation and exit
}  // namespace

Engine& engine() { return *std::launder(reinterpret_cast<Engine*>(&engineStorage)); }

detail::EngineLifetime::EngineLifetime() {
  if (lifetimeCount++ == 0) new (&engineStorage) Engine();
}

detail::EngineLifetime::~EngineLifetime() {
  if (--lifetimeCount == 0) engine().~Engine();
}

}  // namespace brindle
