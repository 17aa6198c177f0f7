// The pad events a backend queues: axis motions merged so that a stick never
// builds a backlog behind the one event a frame the loop hands out.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/platform.h"

namespace brindle {

// Queues `motion` (an axis motion) at the end of `queue`, or, when the
// events after the queued motion of the same pad and axis are all axis
// motions, puts its value into that one instead. Other events keep their
// order. False when the queue is full and the motion was dropped.
bool queuePadAxisMotion(std::deque<InputEvent>& queue, const InputEvent& motion, size_t maxQueued);

}  // namespace brindle
