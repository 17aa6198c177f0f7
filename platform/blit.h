// The block transfer: copies a part of a source pixel buffer onto a target
// buffer or the screen, combining source and destination pixels by a mode.
#pragma once

#include <cstdint>

#include "platform/pixel_buffer.h"

namespace brindle {

enum class BlitMode : int32_t {
  Copy,
  Invert,
  Transparent,
  And,
  Or,
  Xor,
  Alpha,
  Add,
  Custom,
};

// A per-pixel blend: source and destination 0xAARRGGBB words and the caller's
// parameter in, the new destination pixel out.
using Blender = uint32_t (*)(uint32_t source, uint32_t destination, void* parameter);

// Draws the part (sourceX, sourceY, sourceWidth, sourceHeight) of `source`
// with its top-left pixel at (x, y) of `target` (null: the screen). The part
// is clamped into the source corner by corner and clipped to the target;
// screen rows written are marked changed, and an unlocked screen is locked for
// the transfer. Nothing is drawn without a screen, without a source, or when
// the two differ in bytes per pixel (except alpha mode from a 1-byte source
// onto 4 bytes). `alpha` is the add mode's factor; `blender` and `parameter`
// are the custom mode's.
void blit(PixelBuffer* target, float x, float y, const PixelBuffer* source, int32_t sourceX,
          int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, BlitMode mode, int32_t alpha,
          Blender blender, void* parameter);

// One row of a transfer: `count` destination pixels combined in place with as
// many source pixels. Row kernels let a caller run its own vectorised loop
// under blit's placement, clamping, clipping, locking and row marking.
using RowKernel = void (*)(uint32_t* destination, const uint32_t* source, int32_t count,
                           const void* context);

// blit for 4-byte buffers with `kernel` applied to each clipped row, top to
// bottom.
void blitRows(PixelBuffer* target, float x, float y, const PixelBuffer* source, int32_t sourceX,
              int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, RowKernel kernel,
              const void* context);

}  // namespace brindle
