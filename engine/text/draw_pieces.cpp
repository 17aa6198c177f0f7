// Drawing a text's coverage as one image: the union of the pieces, clipped
// to the target (and the caller's rectangle), composed by the larger
// coverage, turned into pixels of the text's colour row by row and handed to
// the drawing mode's row kernel through blitRows, which places, clips, locks
// the screen and marks its rows exactly as drawImage does.
//
// The rows go through the shared coverage drawing (coverage_draw.h).
#include <algorithm>
#include <cstring>

#include "engine/blend/blend.h"
#include "engine/image/draw.h"
#include "engine/text/coverage_draw.h"
#include "engine/text/coverage_rows.h"
#include "engine/text/text_pieces.h"

namespace brindle {

namespace {

constexpr int32_t kPixelBufferHeaderWords = sizeof(PixelBuffer) / sizeof(uint32_t);

// What the row callback needs: where the coverage is, the rows blitRows
// hands out as the source (which only place the row), and the one row the
// pixels are made in, so that they are still in the first-level cache when
// the kernel reads them.
struct RowContext {
  const uint8_t* coverage;
  ptrdiff_t coveragePitch;
  const uint32_t* rows;
  int32_t pixelPitch;
  uint32_t* pixels;
  uint32_t colour;
  CoverageModeKernel kernel;
};

void drawRow(uint32_t* destination, const uint32_t* source, int32_t count, const void* context) {
  const auto& row = *static_cast<const RowContext*>(context);
  const ptrdiff_t offset = source - row.rows;
  const uint8_t* coverage =
      row.coverage + (offset / row.pixelPitch) * row.coveragePitch + offset % row.pixelPitch;
  drawCoverageRow(row.kernel, destination, coverage, count, row.colour, row.pixels, false);
}

// The row callback of a line drawn from its kept pixels: the mode's kernel
// over the row, or over its inked spans.
struct KeptRowContext {
  const CoverageBox* box;
  const uint32_t* pixels;
  CoverageModeKernel kernel;
};

void drawKeptRow(uint32_t* destination, const uint32_t* source, int32_t count,
                 const void* context) {
  const auto& row = *static_cast<const KeptRowContext*>(context);
  if (!row.kernel.onlyInk) {
    row.kernel.run(destination, source, count);
    return;
  }
  if (!row.kernel.draws()) return;
  const CoverageBox& box = *row.box;
  const ptrdiff_t offset = source - row.pixels;
  const auto y = static_cast<size_t>(offset / box.width);
  const auto x = static_cast<int32_t>(offset % box.width);
  for (uint32_t k = box.rowSpans[y]; k < box.rowSpans[y + 1]; ++k) {
    const int32_t start = std::max(box.spans[2 * k], x);
    const int32_t end = std::min(box.spans[2 * k + 1], x + count);
    if (start < end)
      row.kernel.run(destination + (start - x), source + (start - x), end - start);
  }
}

// Gives the line's box its spans and its pixels in `colour`, counting the
// bytes they take in the cache.
void keepLinePixels(Font& font, ShapedLine& line, uint32_t colour) {
  CoverageBox& box = line.ink;
  if (box.rowSpans.empty()) {
    box.rowSpans.push_back(0);
    for (int32_t y = 0; y < box.height; ++y) {
      const uint8_t* row = box.coverage.data() + static_cast<size_t>(y) * box.width;
      int32_t start = 0, end = 0;
      while (nextInkedSpan(row, box.width, start, end)) {
        box.spans.push_back(start);
        box.spans.push_back(end);
        start = end;
      }
      box.rowSpans.push_back(static_cast<uint32_t>(box.spans.size() / 2));
    }
    const size_t pixelCount = static_cast<size_t>(box.width) * box.height;
    box.pixels.resize(kPixelBufferHeaderWords + pixelCount);
    const size_t added = box.spans.size() * sizeof(int32_t) +
                        box.rowSpans.size() * sizeof(uint32_t) + box.pixels.size() * 4;
    *line.entryBytes += added;
    font.cache->bytes += added;
    auto* header = reinterpret_cast<PixelBuffer*>(box.pixels.data());
    std::memset(header, 0, sizeof(PixelBuffer));
    header->type = kPixelBufferType;
    header->bytesPerPixel = 4;
    header->width = box.width;
    header->height = box.height;
    header->pitch = box.width * 4;
  }
  if (box.pixelsReady && box.pixelsColour == colour) return;
  uint32_t* pixels = box.pixels.data() + kPixelBufferHeaderWords;
  colourCoverageRow(pixels, box.coverage.data(), box.width * box.height, colour);
  box.pixelsColour = colour;
  box.pixelsReady = true;
}

}  // namespace

void drawCoveragePieces(Font& font, Image& target, const std::vector<CoveragePiece>& pieces,
                        const Rect* clip, uint32_t colour, int32_t mode) {
  if (mode < kDrawCopy || mode > kDrawLastBlender || !font.cache) return;
  DrawBox bounds;
  if (!coverageTargetBox(target, bounds)) return;
  DrawBox ink{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const CoveragePiece& piece : pieces) {
    ink.left = std::min(ink.left, piece.x);
    ink.top = std::min(ink.top, piece.y);
    ink.right = std::max(ink.right, piece.x + piece.width);
    ink.bottom = std::max(ink.bottom, piece.y + piece.height);
  }
  DrawBox visible = ink.intersect(bounds);
  if (clip)
    visible = visible.intersect({clip->x, clip->y, int64_t{clip->x} + std::max(clip->width, 0),
                                 int64_t{clip->y} + std::max(clip->height, 0)});
  if (pieces.empty() || ink.empty() || visible.empty()) return;
  const auto width = static_cast<int32_t>(visible.right - visible.left);
  const auto height = static_cast<int32_t>(visible.bottom - visible.top);

  const CoveragePiece& first = pieces.front();
  if (pieces.size() == 1 && first.line && first.line->entryBytes) {
    // A kept line: its pixels in this colour are made once, then every
    // draw runs only the mode's kernel.
    keepLinePixels(font, *first.line, colour);
    const CoverageBox& box = first.line->ink;
    KeptRowContext context{&box, box.pixels.data() + kPixelBufferHeaderWords,
                           coverageModeKernel(mode)};
    blitRows(target.buffer, static_cast<float>(visible.left), static_cast<float>(visible.top),
             reinterpret_cast<const PixelBuffer*>(box.pixels.data()),
             static_cast<int32_t>(visible.left - first.x),
             static_cast<int32_t>(visible.top - first.y), width, height, drawKeptRow, &context);
    return;
  }

  // One piece that holds the whole visible part is read in place.
  const uint8_t* coverage = nullptr;
  ptrdiff_t coveragePitch = width;
  if (pieces.size() == 1) {
    coverage = first.coverage + (visible.top - first.y) * first.pitch + (visible.left - first.x);
    coveragePitch = first.pitch;
  } else {
    std::vector<uint8_t>& composed = font.cache->coverage;
    composed.assign(static_cast<size_t>(width) * height, 0);
    for (const CoveragePiece& piece : pieces) {
      const DrawBox part = visible.intersect(
          {piece.x, piece.y, piece.x + piece.width, piece.y + piece.height});
      if (part.empty()) continue;
      for (int64_t y = part.top; y < part.bottom; ++y)
        maxCoverageRow(composed.data() + (y - visible.top) * width + (part.left - visible.left),
                       piece.coverage + (y - piece.y) * piece.pitch + (part.left - piece.x),
                       static_cast<int32_t>(part.right - part.left));
    }
    coverage = composed.data();
  }

  PixelBuffer* source = coverageScratchBuffer(font.cache->pixels, width, height);
  std::vector<uint32_t>& rowPixels = font.cache->rowPixels;
  if (rowPixels.size() < static_cast<size_t>(width)) rowPixels.resize(static_cast<size_t>(width));
  RowContext context{coverage, coveragePitch, reinterpret_cast<const uint32_t*>(source->rows()),
                     width, rowPixels.data(), colour, coverageModeKernel(mode)};
  blitRows(target.buffer, static_cast<float>(visible.left), static_cast<float>(visible.top),
           source, 0, 0, width, height, drawRow, &context);
}

}  // namespace brindle
