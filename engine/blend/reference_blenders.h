// The engine blenders written literally, one pixel and one channel at a time,
// with the floating-point coverage and dodge quotients as stated. They are the
// oracle the fast blenders and row kernels are tested against; nothing in the
// drawing path uses them.
#pragma once

#include <cstdint>

#include "platform/blit.h"

namespace brindle {

// The channel result of drawing mode `mode` (9 to 37) for source channel s and
// destination channel d of colour channel `channel` (0 blue, 1 green, 2 red).
// Builds the interpolation curve if mode 17 finds it missing.
int32_t referenceChannel(int32_t mode, int32_t channel, int32_t s, int32_t d);

// The coverage rule with c = a / 255.0 stored in single precision.
uint32_t referenceApplyCoverage(uint32_t blended, uint32_t destination, uint32_t sourceAlpha,
                                int32_t bytesPerPixel);

// The literal blender of drawing mode 8 to 37 (same parameter as the engine's);
// null for any other number.
Blender referenceBlenderForMode(int32_t mode);

}  // namespace brindle
