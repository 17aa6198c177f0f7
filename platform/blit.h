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
// with its top-left pixel at (x, y) of `target` (null: the screen), x and y
// rounded half away from zero. Each corner of the part is clamped into the
// source on its own; the part is then clipped to the target (a buffer's
// width x height, or the whole screen), and nothing outside is read or
// written. Screen rows written are marked changed; an unlocked screen is
// locked with lockScreen for the transfer and released with unlockScreen
// after it (which presents them), a locked one is left locked.
//
// Nothing is drawn without an open screen, without a source, or when source
// and target differ in bytes per pixel, except alpha mode from a 1-byte
// source onto 4 bytes, which replaces the alpha byte of each destination
// pixel with the source byte. Between buffers of 1 or 2 bytes per pixel only
// copy draws (it moves the bytes); every other mode is defined for 4-byte
// pixels only and draws nothing there.
//
// `alpha` is the add mode's factor, limited to 0..255. Custom mode calls
// `blender`(s, d, `parameter`) once per pixel, rows from the top, each left
// to right, mask colour included, and stores what it returns; a null blender
// draws nothing. A part that overlaps itself in one buffer is read as it was
// before the transfer.
void blit(PixelBuffer* target, float x, float y, const PixelBuffer* source, int32_t sourceX,
          int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, BlitMode mode, int32_t alpha,
          Blender blender, void* parameter);

// One row of a transfer: `count` destination pixels combined in place with as
// many source pixels. Row kernels let a caller run its own vectorised loop
// under blit's placement, clamping, clipping, locking and row marking.
using RowKernel = void (*)(uint32_t* destination, const uint32_t* source, int32_t count,
                           const void* context);

// blit's placement, clamping, clipping, screen locking and row marking for a
// 4-byte source onto a 4-byte target (null: the screen), calling `kernel`
// once per clipped row, top to bottom, with the row's destination and source
// pixels (source rows read as before the transfer, as in blit). Draws nothing
// without a screen, a source or a kernel, or when either side is not 4 bytes
// per pixel.
void blitRows(PixelBuffer* target, float x, float y, const PixelBuffer* source, int32_t sourceX,
              int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, RowKernel kernel,
              const void* context);

// The size of a 4-byte drawing target (null: the screen) into width and
// height. False when there is no screen, or the target cannot be drawn on
// with 4-byte pixels.
bool pixelTargetSize(const PixelBuffer* target, int32_t& width, int32_t& height);
// The columns left..right-1 and rows top..bottom-1 of that target a drawing
// may change: all of a buffer, the screen within its clip (setScreenClip).
// False as pixelTargetSize is.
bool pixelTargetArea(const PixelBuffer* target, int32_t& left, int32_t& top, int32_t& right,
                     int32_t& bottom);

// One row of a drawing that makes its own pixels: `row` is the first pixel of
// target row `y`, which is `width` pixels wide.
using TargetRowPainter = void (*)(uint32_t* row, int32_t y, int32_t width, void* context);

// blit's target resolution, screen locking and row marking for a 4-byte
// target (null: the screen), for drawing whose pixels are not a source part:
// calls `painter` for each row from `top` to `bottom` (exclusive), clipped to
// the target, top to bottom. Draws nothing where pixelTargetSize is false.
void paintTargetRows(PixelBuffer* target, int32_t top, int32_t bottom, TargetRowPainter painter,
                     void* context);
// Limits every transfer onto the screen (blit and blitRows with a null
// target) to the columns x..x+width-1 of rows y..y+height-1, until cleared
// or set again; buffers are never clipped. A width or height below 1 lets
// nothing onto the screen. Main thread only, like the transfers.
void setScreenClip(int32_t x, int32_t y, int32_t width, int32_t height);
void clearScreenClip();

}  // namespace brindle
