// A watcher on the random source, for recording and replaying a game: told
// every seed and every number handed out, after the fact. It cannot change
// them. One at a time; everything runs on the main thread.
#pragma once

#include <cstdint>

namespace brindle {

struct RandomObserver {
  void (*seeded)(double seed, void* context) = nullptr;
  void (*drawn)(int32_t n, double value, void* context) = nullptr;
  void* context = nullptr;
};

// Makes `observer` (copied) the one told; null: none.
void setRandomObserver(const RandomObserver* observer);

}  // namespace brindle
