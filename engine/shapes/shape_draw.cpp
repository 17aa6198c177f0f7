// Shapes through the shared coverage drawing: the path is rasterised a row
// at a time inside blitRows's row callback (which places, locks the screen
// and marks the rows as drawImage does), so each row's coverage and pixels
// are still in the first-level cache when the mode's kernel reads them.
#include "engine/shapes/shape_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/shapes/coverage_raster.h"
#include "engine/shapes/shapes.h"
#include "engine/text/coverage_draw.h"
#include "engine/text/coverage_rows.h"

namespace brindle {

namespace {

// Curves this far outside the target are flattened coarsely.
constexpr double kCullMargin = 2;
// Bounds are kept inside this range so that width and height fit 32 bits.
constexpr double kBoundsLimit = (1 << 30) - 1;

struct ShapeSettings {
  Truth antialias = kTrue;
  double miterLimit = kDefaultMiterLimit;
  Rect lastBounds;
};

thread_local ShapeSettings settings;

// Memory kept between shapes.
struct ShapeScratch {
  ShapeRaster raster;
  std::vector<uint32_t> sourceWords;  // the header blitRows places
  std::vector<uint8_t> coverage;
  std::vector<uint32_t> solid;
  std::vector<CoverageSpan> spans;
};

thread_local ShapeScratch scratch;

struct ShapeRowContext {
  ShapeRaster* raster;
  std::vector<CoverageSpan>* spans;
  const uint32_t* rows;
  int32_t width;
  uint8_t* coverage;
  uint32_t* solid;  // the pixel of full coverage all along, between rows
  uint32_t full;
  uint32_t colour;
  CoverageModeKernel kernel;
};

// Puts the span's pixels into the solid row, or puts the full pixel back.
void placeSpan(const ShapeRowContext& row, const CoverageSpan& span, bool restore) {
  uint32_t* at = row.solid + span.start;
  const int32_t count = span.end - span.start;
  if (restore) {
    std::fill_n(at, count, row.full);
  } else if (span.value >= 0) {
    std::fill_n(at, count, colourCoveragePixel(static_cast<uint8_t>(span.value), row.colour));
  } else if (count < 8) {
    for (int32_t i = 0; i < count; ++i)
      at[i] = colourCoveragePixel(row.coverage[span.start + i], row.colour);
  } else {
    colourCoverageRow(at, row.coverage + span.start, count, row.colour);
  }
}

// Spans that touch go to the kernel in one call, their pixels laid into the
// solid row in place (and the full pixel put back after), so a convex
// shape's row is one kernel call however its edges fall. The screen's draw
// clip may cut the row: `source` then starts that many columns in, and only
// `count` columns from there are drawn.
void drawShapeRow(uint32_t* destination, const uint32_t* source, int32_t count,
                  const void* context) {
  const auto& row = *static_cast<const ShapeRowContext*>(context);
  const ptrdiff_t at = source - row.rows;
  const auto index = static_cast<int32_t>(at / row.width);
  const auto offset = static_cast<int32_t>(at % row.width);
  rasterRow(*row.raster, index, row.coverage, *row.spans);
  const std::vector<CoverageSpan>& spans = *row.spans;
  for (size_t first = 0; first < spans.size();) {
    size_t last = first;
    while (last + 1 < spans.size() && spans[last + 1].start == spans[last].end) ++last;
    const int32_t start = std::max(spans[first].start, offset);
    const int32_t end = std::min(spans[last].end, offset + count);
    if (start >= end) {
      first = last + 1;
      continue;
    }
    for (size_t i = first; i <= last; ++i)
      if (spans[i].value != 255) placeSpan(row, spans[i], false);
    row.kernel.run(destination + (start - offset), row.solid + start, end - start);
    for (size_t i = first; i <= last; ++i)
      if (spans[i].value != 255) placeSpan(row, spans[i], true);
    first = last + 1;
  }
}

double clampBound(double v) { return std::clamp(v, -kBoundsLimit, kBoundsLimit); }

}  // namespace

void setShapeAntialias(Truth antialias) { settings.antialias = antialias ? kTrue : kFalse; }
Truth shapeAntialias() { return settings.antialias; }

void setMiterLimit(double limit) {
  settings.miterLimit = std::isfinite(limit) && limit >= 1 ? limit : kDefaultMiterLimit;
}
double shapeMiterLimit() { return settings.miterLimit; }

Rect shapeBounds() { return settings.lastBounds; }

void skipShape() { settings.lastBounds = Rect{}; }

void recordShapeBounds(const Rect& bounds) { settings.lastBounds = bounds; }

void recordShapeBounds(double left, double top, double right, double bottom) {
  const double l = std::floor(clampBound(left)), t = std::floor(clampBound(top));
  const double r = std::ceil(clampBound(right)), b = std::ceil(clampBound(bottom));
  settings.lastBounds = Rect{static_cast<int32_t>(l), static_cast<int32_t>(t),
                             static_cast<int32_t>(r - l), static_cast<int32_t>(b - t)};
}

ShapePath& beginShape(const Image& target) {
  // One path per thread, its segments' memory kept from shape to shape.
  thread_local ShapePath kept;
  ShapePath& path = kept;
  std::vector<ShapeSegment> segments = std::move(path.segments);
  segments.clear();
  path = ShapePath{};
  path.segments = std::move(segments);
  DrawBox box{0, 0, 0, 0};
  if (!coverageTargetBox(target, box)) box = {0, 0, 0, 0};
  path.cullLeft = static_cast<double>(box.left) - kCullMargin;
  path.cullTop = static_cast<double>(box.top) - kCullMargin;
  path.cullRight = static_cast<double>(box.right) + kCullMargin;
  path.cullBottom = static_cast<double>(box.bottom) + kCullMargin;
  if (box.empty()) path.cullRight = path.cullLeft - 1;
  return path;
}

void finishShape(Image& target, const ShapePath& path, uint32_t colour, int32_t mode) {
  if (!path.finite || !path.hasBounds) {
    skipShape();
    return;
  }
  recordShapeBounds(path.left, path.top, path.right, path.bottom);
  const double left = std::floor(clampBound(path.left)), top = std::floor(clampBound(path.top));
  const double right = std::ceil(clampBound(path.right));
  const double bottom = std::ceil(clampBound(path.bottom));
  if (mode < kDrawCopy || mode > kDrawLastBlender) return;
  const CoverageModeKernel kernel = coverageModeKernel(mode);
  DrawBox bounds;
  if (!kernel.draws() || !coverageTargetBox(target, bounds)) return;
  const DrawBox visible =
      bounds.intersect({static_cast<int64_t>(left), static_cast<int64_t>(top),
                        static_cast<int64_t>(right), static_cast<int64_t>(bottom)});
  if (visible.empty() || path.segments.empty()) return;
  const auto width = static_cast<int32_t>(visible.right - visible.left);
  const auto height = static_cast<int32_t>(visible.bottom - visible.top);

  ShapeRaster& raster = scratch.raster;
  prepareRaster(raster, path, visible.left, visible.top, width, height,
                settings.antialias != kFalse);
  if (raster.edges.empty()) return;
  PixelBuffer* source = coverageScratchBuffer(scratch.sourceWords, width, height);
  if (scratch.coverage.size() < static_cast<size_t>(width) + 16)
    scratch.coverage.resize(static_cast<size_t>(width) + 16);
  scratch.solid.resize(static_cast<size_t>(width));
  const uint32_t full = colourCoveragePixel(255, colour);
  std::fill(scratch.solid.begin(), scratch.solid.end(), full);
  ShapeRowContext context{&raster,
                          &scratch.spans,
                          reinterpret_cast<const uint32_t*>(source->rows()),
                          width,
                          scratch.coverage.data(),
                          scratch.solid.data(),
                          full,
                          colour,
                          kernel};
  blitRows(target.buffer, static_cast<float>(visible.left), static_cast<float>(visible.top), source,
           0, 0, width, height, drawShapeRow, &context);
}

}  // namespace brindle
