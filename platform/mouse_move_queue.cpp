/*
 * Folds a pointer move into the queue's last event, keeping the newest position but summing
 * distances, so no travel is lost between frames.
 */
#include "platform/mouse_move_queue.h"

#include <algorithm>

namespace brindle {

namespace {

int32_t heldSum(int32_t a, int64_t b) {
  // The sum is made in 64 bits before clamping: 2147483647 + 5 stays 2147483647 instead of
  // overflowing.
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

}  // namespace

bool mergeMouseMove(std::deque<InputEvent>& queue, int32_t x, int32_t y, int64_t dx, int64_t dy) {
  if (queue.empty() || queue.back().type != kMouseMove) return false;
  InputEvent& last = queue.back();
  last.x = x;
  last.y = y;
  last.dx = heldSum(last.dx, dx);
  last.dy = heldSum(last.dy, dy);
  return true;
}

}  // namespace brindle
