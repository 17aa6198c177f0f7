// Runs of one coverage go to the alpha mode's solid row (no source row at
// all) or to the mode's kernel over a row of copies of their pixel, filled
// again only when the pixel changes; runs of coverage bytes go through the
// coverage drawing text uses.
#include "engine/shapes/span_draw.h"

#include <algorithm>

#include "engine/image/draw.h"
#include "engine/text/coverage_rows.h"

namespace brindle {

namespace {

// These rows only ever grow, so a pointer into one holds until a call on the same thread asks for
// a longer row and the vector reallocates.
struct SpanScratch {
  std::vector<uint32_t> solid, pixels, runPixels;
  std::vector<uint8_t> coverage;
};

thread_local SpanScratch scratch;

}  // namespace

bool spanTargetArea(const Image& target, DrawBox& area) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  if (!pixelTargetArea(target.buffer, left, top, right, bottom)) return false;
  area = {left, top, right, bottom};
  return !area.empty();
}

// Points the painter at the thread's shared rows, so a second begin on the thread may move or
// overwrite what an earlier painter still uses: finish one before starting the next.
bool SpanPainter::begin(int32_t mode, uint32_t colour, int32_t width) {
  if (mode < kDrawCopy || mode > kDrawLastBlender) return false;
  kernel_ = coverageModeKernel(mode);
  if (!kernel_.draws()) return false;
  colour_ = colour;
  solidAlpha_ = mode == kDrawAlpha ? activeSolidAlphaRow() : nullptr;
  alphaPixels_ = mode == kDrawAlpha ? activeAlphaPixelsRow() : nullptr;
  solidAlphaEdges_ = mode == kDrawAlpha ? activeSolidAlphaEdgesRow() : nullptr;
  const auto need = static_cast<size_t>(std::max(width, 1));
  if (scratch.pixels.size() < need) scratch.pixels.resize(need);
  if (scratch.solid.size() < need) scratch.solid.resize(need);
  solid_ = scratch.solid.data();
  pixels_ = scratch.pixels.data();
  width_ = static_cast<int32_t>(need);
  // The shared row may still hold another painter's pixel, so the first fill that needs it must
  // write it.
  solidReady_ = false;
  return true;
}

// `count` must not exceed the width given to begin, since the kernel reads that many pixels from
// solid_.
void SpanPainter::fill(uint32_t* destination, int32_t count, uint8_t coverage) {
  if (coverage == 0 || count <= 0) return;
  const uint32_t pixel = colourCoveragePixel(coverage, colour_);
  if (solidAlpha_) {
    solidAlpha_(destination, count, pixel);
    return;
  }
  if (kernel_.copy) {
    std::fill_n(destination, count, pixel);
    return;
  }
  // The whole width is filled, not just `count`, so a run of 3 followed by one of 200 in the same
  // pixel fills the row once.
  if (!solidReady_ || solidPixel_ != pixel) {
    std::fill_n(solid_, width_, pixel);
    solidPixel_ = pixel;
    solidReady_ = true;
  }
  kernel_.run(destination, solid_, count);
}

void SpanPainter::cover(uint32_t* destination, const uint8_t* coverage, int32_t count) {
  if (count <= 0) return;
  drawCoverageRow(kernel_, destination, coverage, count, colour_, pixels_, true);
}

void paintSpanRows(Image& target, int32_t top, int32_t bottom, SpanRowFunction row, void* context,
                   int32_t fetchLeft, int32_t fetchRight) {
  if (top >= bottom) return;
  if (PixelBuffer* buffer = target.buffer) {
    const ptrdiff_t pitch = buffer->pitch;
    uint8_t* at = buffer->row(top);
    for (int32_t y = top; y < bottom; ++y, at += pitch) {
      // With rows 0 to 4, rows 0, 1 and 2 fetch rows 2, 3 and 4; the last two rows have nothing
      // left to fetch.
      if (y + 2 < bottom) {
        if (fetchLeft >= 0) __builtin_prefetch(at + 2 * pitch + 4 * ptrdiff_t{fetchLeft}, 1);
        if (fetchRight >= 0) __builtin_prefetch(at + 2 * pitch + 4 * ptrdiff_t{fetchRight}, 1);
      }
      row(reinterpret_cast<uint32_t*>(at), y, context);
    }
    return;
  }
  // The lambda below captures nothing, so that it converts to a plain function pointer; row and
  // context travel through this struct, which lives only until this call returns.
  struct Screen {
    SpanRowFunction row;
    void* context;
  } screen{row, context};
  paintTargetRows(
      nullptr, top, bottom,
      [](uint32_t* pixels, int32_t y, int32_t, void* c) {
        const auto& s = *static_cast<const Screen*>(c);
        s.row(pixels, y, s.context);
      },
      &screen);
}

// The bytes are not cleared: they hold whatever an earlier row left, so the caller writes each one
// it reads.
uint8_t* spanCoverageRow(int32_t count) {
  const auto need = static_cast<size_t>(std::max(count, 1)) + 16;
  if (scratch.coverage.size() < need) scratch.coverage.resize(need);
  return scratch.coverage.data();
}

// Kept apart from the painter's own pixel row, so pixels made here survive a cover call between
// rows.
uint32_t* spanPixelRow(int32_t count) {
  const auto need = static_cast<size_t>(std::max(count, 1));
  if (scratch.runPixels.size() < need) scratch.runPixels.resize(need);
  return scratch.runPixels.data();
}

}  // namespace brindle
