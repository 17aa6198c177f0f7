// Drawing 8-bit coverage in one colour through a drawing mode's row kernel:
// the part text and shapes share. Each pixel is the colour with alpha =
// colour's alpha x coverage / 255 rounded to nearest, handed to the mode's
// kernel exactly as drawImage would hand an image of those pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/image/image.h"
#include "engine/text/coverage_rows.h"
#include "platform/blit.h"
#include "platform/blit_kernels.h"

namespace brindle {

// The drawing mode's row operation on 4-byte pixels: the plain block-transfer
// kernels (with the add factor) or the blender's row kernel.
struct CoverageModeKernel {
  ByteRowKernel copy = nullptr;
  PixelRowKernel plain = nullptr;
  uint32_t factor = 0;
  RowKernel blend = nullptr;
  bool onlyInk = false;  // clear pixels leave the destination unchanged
  // The alpha mode blended straight from coverage (no pixels made between,
  // no spans looked for); null where the processor has no such path.
  AlphaBlocks fusedAlpha = nullptr;

  // Whether the mode changes anything at all (mode 8 keeps the destination).
  bool draws() const { return copy || plain || blend; }
  void run(uint32_t* destination, const uint32_t* source, int32_t count) const;
};

// The kernel of `mode` 0..37 (no kernel for any other number).
CoverageModeKernel coverageModeKernel(int32_t mode);

// Colours `count` coverage bytes into `pixels` (room for `count`) and runs
// the kernel over them onto `destination`: over the whole row, or only over
// its inked pixels when `inkOnly` is set or the mode leaves clear pixels alone.
void drawCoverageRow(const CoverageModeKernel& kernel, uint32_t* destination,
                     const uint8_t* coverage, int32_t count, uint32_t colour, uint32_t* pixels,
                     bool inkOnly);

// A drawable box of a target, right and bottom exclusive.
struct DrawBox {
  int64_t left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
  DrawBox intersect(const DrawBox& other) const;
};

// The target's drawable box (a buffer's size, or the screen's), or false
// without one: no screen open, or a buffer that is not 4 bytes per pixel.
bool coverageTargetBox(const Image& target, DrawBox& box);

// A 4-byte pixel buffer header over `words` (grown to hold it), width x
// height: the source blitRows places, whose rows a row callback locates its
// own data by.
PixelBuffer* coverageScratchBuffer(std::vector<uint32_t>& words, int32_t width, int32_t height);

}  // namespace brindle
