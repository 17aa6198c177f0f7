// The pointer moves a backend queues: moves that follow one another with
// nothing between them go as one, so a fast pointer never builds a backlog
// behind the one event a frame the loop hands out.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/platform.h"

namespace brindle {

// When the last queued event is a pointer move, makes it end at (x, y) and
// adds (dx, dy) to its distance, each sum held to 32 bits; true then. False,
// queue untouched, otherwise: the caller queues a move of its own.
bool mergeMouseMove(std::deque<InputEvent>& queue, int32_t x, int32_t y, int64_t dx, int64_t dy);

}  // namespace brindle
