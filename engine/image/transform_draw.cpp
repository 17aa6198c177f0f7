// Transformed drawing: checks the arguments, limits the part to the image,
// finds on each target row the run of pixels whose centres sample the part,
// samples the run into a row of pixels and hands it to the drawing mode's row
// operation, the same one drawImage uses.
//
// Whole-number translations go to drawImage itself. Whole-number scales and
// flips along the axes with the nearest filter sample each source row once
// for all the target rows it covers, through a column table; an unscaled,
// unflipped row is read in place. Where the processor has AVX2 the runs of
// 64 rows at a time are found at once (the same runs, see transform_rows.h),
// which is most of the cost of a small sprite's short rows, and the alpha
// mode samples and blends a run in one pass.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/image/draw.h"
#include "engine/image/mode_rows.h"
#include "engine/image/transform.h"
#include "engine/image/transform_paths.h"
#include "engine/image/transform_rows.h"
#include "engine/image/transform_sampling.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

// As drawImage: below this opacity a 4-byte image without saved alpha is not
// drawn.
constexpr uint8_t kMinimumDrawnOpacity = 4;
// Translations up to this size are exact in the block transfer's
// single-precision position.
constexpr double kExactTranslation = 16777216.0;
// Scales up to this size take the column-table path.
constexpr double kLargestTableScale = 65536.0;

bool fastPaths = true;

struct ColumnRun {
  int32_t first = 0;  // first target column
  int32_t last = -1;  // last target column, inclusive
  bool empty() const { return first > last; }
};

// floor and ceil of values the callers keep well inside the 32-bit range,
// without a library call.
int32_t floorToInt(double value) {
  const auto whole = static_cast<int32_t>(value);
  return whole - (value < whole ? 1 : 0);
}
int32_t ceilToInt(double value) { return -floorToInt(-value); }

// floor(value) when it lies in 0 to size - 1; otherwise some number outside.
int32_t floorWithin(double value, int32_t size) {
  return floorToInt(std::clamp(value, -1.0, static_cast<double>(size)));
}

// floor((n + 0.5 - offset) / scale) for n = 0, 1, 2, ... at a whole-number
// scale, limited to -1 .. size as floorWithin limits it. The value changes
// by one every |scale| steps, so it is divided out only at the start (or
// after a jump), then stepped: a limited value steps from where the real one
// enters the range, which is all that matters outside it.
struct WholeSteps {
  double scale = 1, offset = 0;
  int32_t size = 0;
  int32_t value = 0;
  int64_t changesAt = INT64_MIN;

  int32_t at(int32_t n) {
    if (n < changesAt) return value;
    const auto stride = static_cast<int64_t>(std::fabs(scale));
    if (changesAt != INT64_MIN && n < changesAt + stride) {
      value += scale > 0 ? 1 : -1;
      changesAt += stride;
      return value;
    }
    value = floorWithin((n + 0.5 - offset) / scale, size);
    // The first n past this one whose quotient falls into the next whole number.
    const double next = scale > 0 ? std::ceil(scale * (value + 1.0) + offset - 0.5)
                                  : std::floor(scale * value + offset - 0.5) + 1;
    changesAt = static_cast<int64_t>(std::clamp(next, n + 1.0, 4.0e18));
    return value;
  }
};

// One axis of the part: at target pixel (x, y) the part coordinate of the
// pixel's centre is start + perRow * y + perColumn * x, and samples exist
// where it lies within (low, high), or [low, high) when `lowIncluded`.
struct Axis {
  double start = 0, perRow = 0, perColumn = 0;
  double low = 0, high = 0;
  bool lowIncluded = false;
  // Where the coordinate crosses low and high: column lowAt + lowPerRow * y.
  double lowAt = 0, lowPerRow = 0, highAt = 0, highPerRow = 0;
  bool tame = true;  // the four above are finite

  Axis(double a, double b, double c, double lowEdge, double highEdge, bool includeLow)
      : start(a * 0.5 + b * 0.5 + c),
        perRow(b),
        perColumn(a),
        low(lowEdge),
        high(highEdge),
        lowIncluded(includeLow) {
    if (perColumn == 0) return;
    lowAt = (low - start) / perColumn;
    lowPerRow = -perRow / perColumn;
    highAt = (high - start) / perColumn;
    highPerRow = lowPerRow;
    tame = std::isfinite(lowAt) && std::isfinite(highAt) && std::isfinite(lowPerRow);
  }

  double at(int32_t x, int32_t y) const { return start + perRow * y + perColumn * x; }

  // The crossings as within() takes them on a row, for the row planner;
  // false where within() would not step them (a coordinate that stays the
  // same along a row, crossings too steep or too far to step).
  bool edges(AxisEdges& edges) const {
    constexpr double kFar = 1.0e12;
    if (perColumn == 0 || !tame || !(std::fabs(lowAt) < kFar) || !(std::fabs(highAt) < kFar) ||
        !(std::fabs(lowPerRow) < kFar))
      return false;
    edges.start = start;
    edges.perRow = perRow;
    edges.perColumn = perColumn;
    // ceil(x) is -floor(-x), and -(a + b * y) is (-a) + (-b) * y exactly.
    auto set = [](double at, double perRowAt, bool ceiling, double offset, double& edgeAt,
                  double& edgePerRow, double& sign, double& edgeOffset) {
      sign = ceiling ? -1 : 1;
      edgeAt = sign * at;
      edgePerRow = sign * perRowAt;
      edgeOffset = offset;
    };
    if (perColumn > 0) {
      // first: ceil(low crossing), or floor + 1 when low is excluded; last: ceil(high) - 1.
      set(lowAt, lowPerRow, lowIncluded, lowIncluded ? 0 : 1, edges.firstAt, edges.firstPerRow,
          edges.firstSign, edges.firstOffset);
      set(highAt, highPerRow, true, -1, edges.lastAt, edges.lastPerRow, edges.lastSign,
          edges.lastOffset);
    } else {
      // first: floor(high crossing) + 1; last: floor(low), or ceil - 1 when low is excluded.
      set(highAt, highPerRow, false, 1, edges.firstAt, edges.firstPerRow, edges.firstSign,
          edges.firstOffset);
      set(lowAt, lowPerRow, !lowIncluded, lowIncluded ? 0 : -1, edges.lastAt, edges.lastPerRow,
          edges.lastSign, edges.lastOffset);
    }
    return true;
  }

  // The columns of `run` whose coordinate on row y lies within the edges.
  ColumnRun within(int32_t y, ColumnRun run) const {
    if (perColumn == 0) {
      const double p = start + perRow * y;
      const bool inside = (lowIncluded ? p >= low : p > low) && p < high;
      return inside ? run : ColumnRun{};
    }
    double atLow = lowAt + lowPerRow * y, atHigh = highAt + highPerRow * y;
    if (!tame) {
      // Crossings too steep to step: divided out on each row.
      const double p = start + perRow * y;
      atLow = (low - p) / perColumn;
      atHigh = (high - p) / perColumn;
    }
    // Only sums of opposite infinities get here as NaN: nothing lies within.
    if (std::isnan(atLow) || std::isnan(atHigh)) return ColumnRun{};
    const double floorLimit = run.first - 2.0, ceilLimit = run.last + 2.0;
    atLow = std::clamp(atLow, floorLimit, ceilLimit);
    atHigh = std::clamp(atHigh, floorLimit, ceilLimit);
    int32_t first, last;
    if (perColumn > 0) {
      first = lowIncluded ? ceilToInt(atLow) : floorToInt(atLow) + 1;
      last = ceilToInt(atHigh) - 1;
    } else {
      first = floorToInt(atHigh) + 1;
      last = lowIncluded ? floorToInt(atLow) : ceilToInt(atLow) - 1;
    }
    run.first = std::max(run.first, first);
    run.last = std::min(run.last, last);
    return run;
  }
};

int64_t toWalk(double value) {
  constexpr double kLimit = 4.0e18;
  if (std::isnan(value)) return 0;  // the samplers keep any walk inside the part
  return static_cast<int64_t>(std::clamp(value * kWalkOne, -kLimit, kLimit));
}

// Everything a row of the drawing needs.
struct Drawing {
  SourcePart part;
  Transform forward;
  int32_t filter = kFilterNearest;
  ModeRows rows;
  int32_t left = 0, right = 0;  // target columns that can be touched
  uint32_t* samples = nullptr;  // one row of sampled pixels
  Axis u{1, 0, 0, 0, 0, false}, v{1, 0, 0, 0, 0, false};
  int64_t uStep = 0, vStep = 0;  // the walk's steps from one column to the next
  RowSampler sample = nullptr;
  AlphaRowDrawer drawAlpha = nullptr;  // sampling and the alpha mode in one pass

  // Rows planned kPlannedRows at a time: their runs and walks found at once.
  PlannedRows* plan = nullptr;
  RowPlanner planner = nullptr;
  AxisEdges uEdges, vEdges;
  int32_t planTop = 0, bottom = 0;
  LaneSteps steps;
  PlannedAlphaDrawer drawPlanned = nullptr;

  // The whole-number path: part column of each target column of the run.
  bool byTable = false;
  ColumnRun tableRun;
  const int32_t* columns = nullptr;
  ColumnGather gather = nullptr;
  int32_t sampledRow = -1;  // the part row `samples` holds
  WholeSteps partRows;
};

void paintGeneralRow(uint32_t* targetRow, int32_t y, const Drawing& drawing) {
  const ColumnRun run = drawing.v.within(y, drawing.u.within(y, {drawing.left, drawing.right - 1}));
  if (run.empty()) return;
  const int32_t count = run.last - run.first + 1;
  SampleWalk walk;
  walk.u = toWalk(drawing.u.at(run.first, y));
  walk.v = toWalk(drawing.v.at(run.first, y));
  walk.du = count > 1 ? drawing.uStep : 0;
  walk.dv = count > 1 ? drawing.vStep : 0;
  if (drawing.drawAlpha) {
    drawing.drawAlpha(drawing.part, walk, count, targetRow + run.first);
    return;
  }
  drawing.sample(drawing.part, walk, count, drawing.samples);
  drawing.rows.run(targetRow + run.first, drawing.samples, count);
}

void paintTableRow(uint32_t* targetRow, int32_t y, Drawing& drawing) {
  const Transform& t = drawing.forward;
  const int32_t partRow = drawing.partRows.at(y);
  if (partRow < 0 || partRow >= drawing.part.height) return;
  const uint32_t* source = drawing.part.row(partRow);
  const ColumnRun& run = drawing.tableRun;
  const int32_t count = run.last - run.first + 1;
  if (t.a == 1) {
    drawing.rows.run(targetRow + run.first, source + drawing.columns[0], count);
    return;
  }
  if (partRow != drawing.sampledRow) {
    drawing.gather(source, drawing.part.width, drawing.columns, count, drawing.samples);
    drawing.sampledRow = partRow;
  }
  drawing.rows.run(targetRow + run.first, drawing.samples, count);
}

// Plans the rows from y on.
void planFrom(int32_t y, Drawing& drawing) {
  drawing.planTop = y;
  drawing.planner(drawing.uEdges, drawing.vEdges, drawing.left, drawing.right, y,
                  std::min(drawing.bottom - y, kPlannedRows), *drawing.plan);
}

void paintPlannedRow(uint32_t* targetRow, int32_t y, Drawing& drawing) {
  if (y - drawing.planTop >= kPlannedRows) planFrom(y, drawing);
  const PlannedRows& plan = *drawing.plan;
  const int32_t k = y - drawing.planTop;
  const int32_t count = plan.count[k];
  if (count < 1) return;
  const int32_t first = plan.first[k];
  if (drawing.drawPlanned) {
    drawing.drawPlanned(drawing.part, drawing.steps, count, plan.u[k], plan.v[k],
                        targetRow + first);
    return;
  }
  SampleWalk walk;
  walk.u = plan.u[k];
  walk.v = plan.v[k];
  walk.du = count > 1 ? drawing.uStep : 0;
  walk.dv = count > 1 ? drawing.vStep : 0;
  drawing.sample(drawing.part, walk, count, drawing.samples);
  drawing.rows.run(targetRow + first, drawing.samples, count);
}

void paintRow(uint32_t* row, int32_t y, int32_t /*width*/, void* context) {
  auto& drawing = *static_cast<Drawing*>(context);
  if (drawing.plan)
    paintPlannedRow(row, y, drawing);
  else if (drawing.byTable)
    paintTableRow(row, y, drawing);
  else
    paintGeneralRow(row, y, drawing);
}

bool wholeNumber(double value, double limit) {
  return value == std::nearbyint(value) && std::fabs(value) <= limit;
}

// The target run and part columns of a whole-number scale along x into
// `columns`; the run is empty when no column samples the part.
ColumnRun tableColumns(const Transform& t, int32_t partWidth, int32_t left, int32_t right,
                       std::vector<int32_t>& columns) {
  columns.clear();
  ColumnRun run;
  WholeSteps steps{t.a, t.c, partWidth};
  for (int32_t x = left; x < right; ++x) {
    const int32_t i = steps.at(x);
    if (i < 0 || i >= partWidth) {
      if (!run.empty()) break;
      continue;
    }
    if (run.empty()) run.first = x;
    run.last = x;
    columns.push_back(i);
  }
  return run;
}

// The rows of `source` drawn, copied out when the target is the same buffer,
// so that every sample reads the image as it was before the drawing.
struct PartPixels {
  SourcePart part;
  uint32_t* copy = nullptr;
  ~PartPixels() { std::free(copy); }
};

bool takePart(const PixelBuffer& buffer, int32_t x, int32_t y, int32_t width, int32_t height,
              bool copyOut, PartPixels& pixels) {
  pixels.part = {
      buffer.rows() + static_cast<ptrdiff_t>(y) * buffer.pitch + static_cast<ptrdiff_t>(x) * 4,
      buffer.pitch, width, height};
  if (!copyOut) return true;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  pixels.copy = static_cast<uint32_t*>(std::malloc(rowBytes * static_cast<size_t>(height)));
  if (!pixels.copy) return false;
  for (int32_t j = 0; j < height; ++j)
    std::memcpy(reinterpret_cast<uint8_t*>(pixels.copy) + rowBytes * j, pixels.part.row(j),
                rowBytes);
  pixels.part = {reinterpret_cast<const uint8_t*>(pixels.copy), static_cast<ptrdiff_t>(rowBytes),
                 width, height};
  return true;
}

int32_t clampedCorner(int64_t value, int32_t size) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, size - 1));
}

// The largest part coordinate the row planner's fixed-point conversion takes.
constexpr double kPlannedReach = 262144.0;  // 2^18

// Plans the rows of a drawing where the path in use has a planner, the
// crossings step and the coordinates stay small: the first kPlannedRows now,
// the others as they are reached.
void planRows(Drawing& drawing, const Transform& inv, int32_t top, int32_t bottom,
              PlannedRows& plan) {
  drawing.planner = rowPlanner();
  if (!drawing.planner) return;
  if (!drawing.u.edges(drawing.uEdges) || !drawing.v.edges(drawing.vEdges)) return;
  for (int32_t y : {top, bottom - 1})
    for (int32_t x : {drawing.left, drawing.right - 1})
      if (!(std::fabs(drawing.u.at(x, y)) < kPlannedReach) ||
          !(std::fabs(drawing.v.at(x, y)) < kPlannedReach))
        return;
  if (!(std::fabs(inv.a) < kPlannedReach) || !(std::fabs(inv.d) < kPlannedReach)) return;
  drawing.plan = &plan;
  drawing.bottom = bottom;
  planFrom(top, drawing);
  drawing.steps = laneSteps(drawing.uStep, drawing.vStep);
  if (drawing.drawAlpha) drawing.drawPlanned = plannedAlphaDrawerFor(drawing.filter);
}

// The largest part copied inside a clear border for bilinear drawing.
constexpr int32_t kLargestBorderedPart = 1024;

// A small part copied inside a clear border, for the bordered bilinear drawer.
void borderPart(Drawing& drawing, std::vector<uint32_t>& bordered) {
  const SourcePart& part = drawing.part;
  const PlannedAlphaDrawer drawer = borderedBilinearAlphaDrawer();
  if (!drawing.drawPlanned || drawing.filter != kFilterBilinear || !drawer ||
      int64_t{part.width} * part.height > kLargestBorderedPart)
    return;
  const int32_t pitch = part.width + 2 * kClearBorder;
  bordered.assign(static_cast<size_t>(pitch) * (part.height + 2 * kClearBorder), 0);
  uint32_t* origin = bordered.data() + static_cast<ptrdiff_t>(kClearBorder) * pitch + kClearBorder;
  for (int32_t j = 0; j < part.height; ++j)
    std::memcpy(origin + static_cast<ptrdiff_t>(j) * pitch, part.row(j),
                static_cast<size_t>(part.width) * 4);
  // Only the alpha drawer reads the part from here on.
  drawing.part = {reinterpret_cast<const uint8_t*>(origin), static_cast<ptrdiff_t>(pitch) * 4,
                  part.width, part.height};
  drawing.drawPlanned = drawer;
}

}  // namespace

void useTransformFastPaths(bool on) { fastPaths = on; }
bool transformFastPathsInUse() { return fastPaths; }

Truth drawImagePartTransformed(const Image& image, PixelBuffer* target, int32_t sourceX,
                               int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                               const Transform& t, int32_t filter, int32_t mode, Blender blender,
                               void* parameter) {
  const PixelBuffer* buffer = image.buffer;
  if (!buffer) {
    setLastError("transformed drawing: the image has no pixels");
    return kFalse;
  }
  if (image.bytesPerPixel != 4 || buffer->bytesPerPixel != 4 || buffer->width < 1 ||
      buffer->height < 1) {
    setLastError("transformed drawing: only images of 4 bytes per pixel are drawn");
    return kFalse;
  }
  if (filter != kFilterNearest && filter != kFilterBilinear) {
    setLastError("transformed drawing: unknown filter %d", filter);
    return kFalse;
  }
  Drawing drawing;
  Transform inv;
  if (!modeRowsFor(mode, blender, parameter, drawing.rows)) {
    setLastError(mode == kDrawCustom ? "transformed drawing: mode 38 needs a blender"
                                     : "transformed drawing: unknown drawing mode %d",
                 mode);
    return kFalse;
  }
  if (!inverse(t, inv)) {
    setLastError("transformed drawing: the transform is singular or not finite");
    return kFalse;
  }
  // The part of the target that may change: all of it, or the screen within
  // the draw clip of the pass.
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  if (!pixelTargetArea(target, clipLeft, clipTop, clipRight, clipBottom)) {
    setLastError("transformed drawing: no screen, or a target not of 4 bytes per pixel");
    return kFalse;
  }
  if (!image.savedAlpha && image.opacity < kMinimumDrawnOpacity) return kTrue;

  if (sourceWidth < 1) sourceWidth = image.width;
  if (sourceHeight < 1) sourceHeight = image.height;
  if (fastPaths && t.a == 1 && t.b == 0 && t.d == 0 && t.e == 1 &&
      wholeNumber(t.c, kExactTranslation) && wholeNumber(t.f, kExactTranslation)) {
    drawImage(image, target, static_cast<int32_t>(t.c), static_cast<int32_t>(t.f), sourceX, sourceY,
              sourceWidth, sourceHeight, mode, blender, parameter);
    return kTrue;
  }

  // The part as drawImage limits it: each corner clamped into the image.
  const int32_t partLeft = clampedCorner(sourceX, buffer->width);
  const int32_t partTop = clampedCorner(sourceY, buffer->height);
  const int32_t partRight = clampedCorner(int64_t{sourceX} + sourceWidth - 1, buffer->width);
  const int32_t partBottom = clampedCorner(int64_t{sourceY} + sourceHeight - 1, buffer->height);
  const int32_t partWidth = partRight - partLeft + 1;
  const int32_t partHeight = partBottom - partTop + 1;

  double areaLeft, areaTop, areaRight, areaBottom;
  // Nearest samples only the part itself; bilinear reaches half a pixel beyond it.
  const double reach = filter == kFilterNearest ? 0.0 : 0.5;
  if (!transformedArea(partWidth, partHeight, t, reach, areaLeft, areaTop, areaRight, areaBottom))
    return kTrue;
  // The area within what may change: each edge limited to its clip.
  auto within = [](double edge, int32_t low, int32_t high) {
    return static_cast<int32_t>(
        std::clamp(edge, static_cast<double>(low), static_cast<double>(high)));
  };
  const int32_t top = within(areaTop, clipTop, clipBottom);
  const int32_t bottom = within(areaBottom, clipTop, clipBottom);
  drawing.left = within(areaLeft, clipLeft, clipRight);
  drawing.right = within(areaRight, clipLeft, clipRight);
  if (top >= bottom || drawing.left >= drawing.right) return kTrue;

  PartPixels pixels;
  if (!takePart(*buffer, partLeft, partTop, partWidth, partHeight, target == buffer, pixels)) {
    setLastError("transformed drawing: out of memory for a copy of the image");
    return kFalse;
  }
  drawing.part = pixels.part;
  drawing.forward = t;
  drawing.filter = filter;
  // Nearest samples the part itself; bilinear reaches half a pixel beyond it.
  const bool nearest = filter == kFilterNearest;
  const double margin = nearest ? 0.0 : 0.5;
  drawing.u = Axis(inv.a, inv.b, inv.c, -margin, partWidth + margin, nearest);
  drawing.v = Axis(inv.d, inv.e, inv.f, -margin, partHeight + margin, nearest);
  drawing.uStep = toWalk(inv.a);
  drawing.vStep = toWalk(inv.d);
  drawing.sample = rowSamplerFor(filter);
  if (fastPaths && mode == kDrawAlpha) drawing.drawAlpha = alphaRowDrawerFor(filter);

  thread_local std::vector<uint32_t> samples;
  thread_local std::vector<int32_t> columns;
  samples.resize(static_cast<size_t>(drawing.right - drawing.left) + kSampleSlack);
  drawing.samples = samples.data();
  if (fastPaths && filter == kFilterNearest && t.b == 0 && t.d == 0 &&
      wholeNumber(t.a, kLargestTableScale) && wholeNumber(t.e, kLargestTableScale)) {
    drawing.byTable = true;
    drawing.partRows = WholeSteps{t.e, t.f, partHeight};
    drawing.tableRun = tableColumns(t, partWidth, drawing.left, drawing.right, columns);
    if (drawing.tableRun.empty()) return kTrue;
    drawing.columns = columns.data();
    drawing.gather = columnGather();
  }
  PlannedRows plan;
  thread_local std::vector<uint32_t> bordered;
  if (fastPaths && !drawing.byTable) {
    planRows(drawing, inv, top, bottom, plan);
    borderPart(drawing, bordered);
  }
  paintTargetRows(target, top, bottom, paintRow, &drawing);
  return kTrue;
}

Truth drawImagePartTransformed(const Image& image, Image& target, int32_t sourceX, int32_t sourceY,
                               int32_t sourceWidth, int32_t sourceHeight, const Transform& t,
                               int32_t filter, int32_t mode, Blender blender, void* parameter) {
  return drawImagePartTransformed(image, target.buffer, sourceX, sourceY, sourceWidth, sourceHeight,
                                  t, filter, mode, blender, parameter);
}

Truth drawImageTransformed(const Image& image, PixelBuffer* target, const Transform& t,
                           int32_t filter, int32_t mode, Blender blender, void* parameter) {
  return drawImagePartTransformed(image, target, 0, 0, 0, 0, t, filter, mode, blender, parameter);
}

Truth drawImageTransformed(const Image& image, Image& target, const Transform& t, int32_t filter,
                           int32_t mode, Blender blender, void* parameter) {
  return drawImagePartTransformed(image, target.buffer, 0, 0, 0, 0, t, filter, mode, blender,
                                  parameter);
}

}  // namespace brindle
