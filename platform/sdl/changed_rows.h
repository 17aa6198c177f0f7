// Finding the rows of a screen that differ from the picture last shown. The
// main loop names every line at each unlock, whether anything was drawn or
// not; showing only what differs keeps a still picture from costing the
// upload and the presentation each refresh.
#pragma once

#include <cstdint>

namespace brindle {

// Narrows rows *first to *last of `screen` to the span from the first to the
// last of them that differs from `shown` (both `width` pixels a row, tightly
// packed, the same height) and copies that span into `shown`. False, and
// nothing copied, when none differs (then *first > *last).
bool takeChangedRows(uint32_t* shown, const uint32_t* screen, int32_t width, int32_t* first,
                     int32_t* last);

// Copies rows first to last of `screen` into `shown` as they are.
void copyRows(uint32_t* shown, const uint32_t* screen, int32_t width, int32_t first,
              int32_t last);

}  // namespace brindle
