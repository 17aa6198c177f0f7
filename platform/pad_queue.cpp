// Queueing pad axis motions.
#include "platform/pad_queue.h"

namespace brindle {

bool queuePadAxisMotion(std::deque<InputEvent>& queue, const InputEvent& motion,
                        size_t maxQueued) {
  // Only axis motions may stand between the two, so every other event keeps
  // its place; each pad axis appears at most once in such a run, which
  // bounds the walk.
  for (auto it = queue.rbegin(); it != queue.rend() && it->type == kPadAxisMotion; ++it) {
    if (it->padAxis == motion.padAxis && it->padPlayer == motion.padPlayer) {
      it->padValue = motion.padValue;
      return true;
    }
  }
  if (queue.size() >= maxQueued) return false;
  queue.push_back(motion);
  return true;
}

}  // namespace brindle
