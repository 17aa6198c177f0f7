// Drawing a text's coverage as one image: the union of the pieces, clipped
// to the target (and the caller's rectangle), composed by the larger
// coverage, turned into pixels of the text's colour row by row and handed to
// the drawing mode's row kernel through blitRows, which places, clips, locks
// the screen and marks its rows exactly as drawImage does.
//
// Modes where a pixel of alpha 0 leaves the destination as it was (alpha,
// keep, and every blender, whose coverage rule keeps the destination below
// alpha 26) are run only over the inked spans of each row; the others over
// whole rows, as the image's clear pixels change the destination there.
#include <algorithm>
#include <cstring>

#include "engine/blend/blend.h"
#include "engine/image/draw.h"
#include "engine/text/coverage_rows.h"
#include "engine/text/text_pieces.h"
#include "platform/backend.h"
#include "platform/blit_kernels.h"

namespace brindle {

namespace {

constexpr int32_t kAddModeFactor = 255;
constexpr int32_t kPixelBufferHeaderWords = sizeof(PixelBuffer) / sizeof(uint32_t);

struct Box {
  int64_t left, top, right, bottom;  // right and bottom exclusive
  bool empty() const { return left >= right || top >= bottom; }
  Box intersect(const Box& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
};

// The drawing mode's row operation on 4-byte pixels: the plain block-transfer
// kernels (with the add factor) or the blender's row kernel.
struct ModeKernel {
  ByteRowKernel copy = nullptr;
  PixelRowKernel plain = nullptr;
  uint32_t factor = 0;
  RowKernel blend = nullptr;
  bool onlyInk = false;  // clear pixels leave the destination unchanged

  void run(uint32_t* destination, const uint32_t* source, int32_t count) const {
    if (copy)
      copy(reinterpret_cast<uint8_t*>(destination), reinterpret_cast<const uint8_t*>(source),
           static_cast<size_t>(count) * 4);
    else if (plain)
      plain(destination, source, static_cast<size_t>(count), factor);
    else if (blend)
      blend(destination, source, count, nullptr);
  }
};

ModeKernel modeKernel(int32_t mode) {
  ModeKernel kernel;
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
  ModeKernel kernel;
  // The alpha mode blended straight from coverage (no pixels made between,
  // no spans looked for); null where that is not taken.
  AlphaBlocks fusedAlpha;
};

void drawRow(uint32_t* destination, const uint32_t* source, int32_t count, const void* context) {
  const auto& row = *static_cast<const RowContext*>(context);
  const ptrdiff_t offset = source - row.rows;
  uint32_t* pixels = row.pixels;
  const uint8_t* coverage =
      row.coverage + (offset / row.pixelPitch) * row.coveragePitch + offset % row.pixelPitch;
  if (row.fusedAlpha) {
    alphaCoverageRowWith(row.fusedAlpha, destination, coverage, count, row.colour);
    return;
  }
  if (!row.kernel.onlyInk) {
    colourCoverageRow(pixels, coverage, count, row.colour);
    row.kernel.run(destination, pixels, count);
    return;
  }
  if (!row.kernel.blend && !row.kernel.plain) return;
  int32_t start = 0, end = 0;
  while (nextInkedSpan(coverage, count, start, end)) {
    colourCoverageRow(pixels + start, coverage + start, end - start, row.colour);
    row.kernel.run(destination + start, pixels + start, end - start);
    start = end;
  }
}

// The row callback of a line drawn from its kept pixels: the mode's kernel
// over the row, or over its inked spans.
struct KeptRowContext {
  const CoverageBox* box;
  const uint32_t* pixels;
  ModeKernel kernel;
};

void drawKeptRow(uint32_t* destination, const uint32_t* source, int32_t count,
                 const void* context) {
  const auto& row = *static_cast<const KeptRowContext*>(context);
  if (!row.kernel.onlyInk) {
    row.kernel.run(destination, source, count);
    return;
  }
  if (!row.kernel.blend && !row.kernel.plain) return;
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

// The target's drawable box, or false without one (no screen open, a
// buffer the block transfer would refuse).
bool targetBox(const Image& target, Box& box) {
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

// A 4-byte pixel buffer header over `words`, for the visible part.
PixelBuffer* scratchBuffer(std::vector<uint32_t>& words, int32_t width, int32_t height) {
  const size_t need = kPixelBufferHeaderWords + static_cast<size_t>(width) * height;
  if (words.size() < need) words.resize(need);
  auto* buffer = reinterpret_cast<PixelBuffer*>(words.data());
  std::memset(buffer, 0, sizeof(PixelBuffer));
  buffer->type = kPixelBufferType;
  buffer->bytesPerPixel = 4;
  buffer->width = width;
  buffer->height = height;
  buffer->pitch = width * 4;
  return buffer;
}

}  // namespace

void drawCoveragePieces(Font& font, Image& target, const std::vector<CoveragePiece>& pieces,
                        const Rect* clip, uint32_t colour, int32_t mode) {
  if (mode < kDrawCopy || mode > kDrawLastBlender || !font.cache) return;
  Box bounds;
  if (!targetBox(target, bounds)) return;
  Box ink{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const CoveragePiece& piece : pieces) {
    ink.left = std::min(ink.left, piece.x);
    ink.top = std::min(ink.top, piece.y);
    ink.right = std::max(ink.right, piece.x + piece.width);
    ink.bottom = std::max(ink.bottom, piece.y + piece.height);
  }
  Box visible = ink.intersect(bounds);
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
    KeptRowContext context{&box, box.pixels.data() + kPixelBufferHeaderWords, modeKernel(mode)};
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
      const Box part = visible.intersect(
          {piece.x, piece.y, piece.x + piece.width, piece.y + piece.height});
      if (part.empty()) continue;
      for (int64_t y = part.top; y < part.bottom; ++y)
        maxCoverageRow(composed.data() + (y - visible.top) * width + (part.left - visible.left),
                       piece.coverage + (y - piece.y) * piece.pitch + (part.left - piece.x),
                       static_cast<int32_t>(part.right - part.left));
    }
    coverage = composed.data();
  }

  PixelBuffer* source = scratchBuffer(font.cache->pixels, width, height);
  std::vector<uint32_t>& rowPixels = font.cache->rowPixels;
  if (rowPixels.size() < static_cast<size_t>(width)) rowPixels.resize(static_cast<size_t>(width));
  RowContext context{coverage, coveragePitch, reinterpret_cast<const uint32_t*>(source->rows()),
                     width, rowPixels.data(), colour, modeKernel(mode),
                     mode == kDrawAlpha ? activeAlphaBlocks() : nullptr};
  blitRows(target.buffer, static_cast<float>(visible.left), static_cast<float>(visible.top),
           source, 0, 0, width, height, drawRow, &context);
}

}  // namespace brindle
