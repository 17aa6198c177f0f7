// A drawing mode as one operation on a row of 4-byte pixels: what drawImage
// does to each destination pixel with the pixel drawn over it, for drawing
// that makes its source pixels itself (transformed images).
#pragma once

#include <cstdint>

#include "platform/blit.h"
#include "platform/blit_kernels.h"

namespace brindle {

struct ModeRows {
  ByteRowKernel copy = nullptr;    // mode 0
  PixelRowKernel plain = nullptr;  // modes 1 to 7
  uint32_t factor = 0;             // the add mode's factor
  RowKernel blend = nullptr;       // modes 8 to 37
  Blender blender = nullptr;       // mode 38, called once per pixel
  void* parameter = nullptr;       // mode 38's parameter

  // Combines `count` destination pixels in place with as many source pixels,
  // left to right; the two rows must not overlap.
  void run(uint32_t* destination, const uint32_t* source, int32_t count) const;
};

// The row operation of `mode` for a 4-byte image, with the same results as
// drawImage. False for a mode drawImage draws nothing in: a number outside 0
// to 38, or 38 without a blender.
bool modeRowsFor(int32_t mode, Blender blender, void* parameter, ModeRows& rows);

}  // namespace brindle
