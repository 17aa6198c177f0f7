// Coverage to pixels to the mode's kernel, shared by text and shapes.
//
// Modes where a pixel of alpha 0 leaves the destination as it was (alpha,
// keep, and every blender, whose coverage rule keeps the destination below
// alpha 26) need only the inked spans of a row.
#include "engine/text/coverage_draw.h"

#include <algorithm>
#include <cstring>

#include "engine/blend/blend.h"
#include "engine/image/draw.h"
#include "engine/text/coverage_rows.h"
#include "platform/backend.h"

namespace brindle {

namespace {
constexpr int32_t kAddModeFactor = 255;
constexpr int32_t kPixelBufferHeaderWords = sizeof(PixelBuffer) / sizeof(uint32_t);
}  // namespace

// Tries the pointers in a fixed order, though coverageModeKernel sets at most one of them; with
// none set the destination stays as it was. The copy kernel counts bytes, the other two count
// pixels.
void CoverageModeKernel::run(uint32_t* destination, const uint32_t* source, int32_t count) const {
  if (copy)
    copy(reinterpret_cast<uint8_t*>(destination), reinterpret_cast<const uint8_t*>(source),
         static_cast<size_t>(count) * 4);
  else if (plain)
    plain(destination, source, static_cast<size_t>(count), factor);
  else if (blend)
    blend(destination, source, count, nullptr);
}

// A mode out of range returns the default kernel, whose draws() is false, so drawCoverageRow does
// nothing with it.
CoverageModeKernel coverageModeKernel(int32_t mode) {
  CoverageModeKernel kernel;
  if (mode < kDrawCopy || mode > kDrawLastBlender) return kernel;
  const BlitKernels& plain = activeBlitKernels();
  switch (mode) {
    case kDrawCopy: kernel.copy = plain.copy; break;
    case kDrawInvert: kernel.plain = plain.invert; break;
    case kDrawTransparent: kernel.plain = plain.transparent; break;
    case kDrawAnd: kernel.plain = plain.bitAnd; break;
    case kDrawOr: kernel.plain = plain.bitOr; break;
    case kDrawXor: kernel.plain = plain.bitXor; break;
    case kDrawAlpha:
      kernel.plain = plain.alpha;
      kernel.onlyInk = true;
      // Null here leaves the mode on the plain alpha kernel, run over inked spans.
      kernel.fusedAlpha = activeAlphaBlocks();
      break;
    case kDrawAdd:
      kernel.plain = plain.add;
      kernel.factor = kAddModeFactor;
      break;
    default:
      kernel.blend = blendRowKernel(mode);
      kernel.onlyInk = true;
      if (mode == kDrawFirstBlender) kernel.blend = nullptr;  // keeps the destination
      break;
  }
  return kernel;
}

// `pixels` is indexed by the same offsets as `destination`, so it needs room for the whole row
// even when only spans are coloured; the fused path leaves it untouched.
void drawCoverageRow(const CoverageModeKernel& kernel, uint32_t* destination,
                     const uint8_t* coverage, int32_t count, uint32_t colour, uint32_t* pixels,
                     bool inkOnly) {
  if (!kernel.draws()) return;
  if (kernel.fusedAlpha) {  // the same pixels as colouring, then the alpha rule
    alphaCoverageRowWith(kernel.fusedAlpha, destination, coverage, count, colour);
    return;
  }
  // Here clear pixels reach the kernel too, as the colour with alpha 0, so a mode such as copy
  // overwrites the destination under them.
  if (!inkOnly && !kernel.onlyInk) {
    colourCoverageRow(pixels, coverage, count, colour);
    kernel.run(destination, pixels, count);
    return;
  }
  int32_t start = 0, end = 0;
  while (nextInkedSpan(coverage, count, start, end)) {
    if (kernel.onlyInk) {
      colourCoverageRow(pixels + start, coverage + start, end - start, colour);
      kernel.run(destination + start, pixels + start, end - start);
    } else {
      // A span may hold clear bytes, which these modes would change.
      for (int32_t i = start; i < end;) {
        // Coverage 0 9 9 0 0 7 gives the span [1, 6), drawn as the runs [1, 3) and [5, 6). A span
        // starts on an inked byte, so no run is empty.
        int32_t j = i;
        while (j < end && coverage[j] != 0) ++j;
        colourCoverageRow(pixels + i, coverage + i, j - i, colour);
        kernel.run(destination + i, pixels + i, j - i);
        while (j < end && coverage[j] == 0) ++j;
        i = j;
      }
    }
    // The search resumes from `start`; left where it was, it would find the same span forever.
    start = end;
  }
}

// Boxes that don't meet give an inverted box, not a clamped one: columns [0, 10) and [20, 30) give
// left 20, right 10, which empty() reports.
DrawBox DrawBox::intersect(const DrawBox& other) const {
  return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
          std::min(bottom, other.bottom)};
}

// An open screen is required even when the target has its own buffer. `box` is already filled in
// when a buffer is refused for its pixel size.
bool coverageTargetBox(const Image& target, DrawBox& box) {
  Backend* backend = installedBackend();
  if (!backend) return false;
  const ScreenSurface screen = backend->screen();
  if (!screen.pixels) return false;
  if (target.buffer) {
    box = {0, 0, target.buffer->width, target.buffer->height};
    return target.buffer->bytesPerPixel == 4;
  }
  box = {0, 0, screen.width, screen.height};
  return true;
}

// The result points into `words`, so resizing that vector can leave it dangling. The vector never
// shrinks here, so it can be reused across sizes.
PixelBuffer* coverageScratchBuffer(std::vector<uint32_t>& words, int32_t width, int32_t height) {
  const size_t need = kPixelBufferHeaderWords + static_cast<size_t>(width) * height;
  if (words.size() < need) words.resize(need);
  auto* buffer = reinterpret_cast<PixelBuffer*>(words.data());
  // Clears the header alone; pixel words keep what an earlier use left.
  std::memset(buffer, 0, sizeof(PixelBuffer));
  buffer->type = kPixelBufferType;
  buffer->bytesPerPixel = 4;
  buffer->width = width;
  buffer->height = height;
  buffer->pitch = width * 4;
  return buffer;
}

}  // namespace brindle
