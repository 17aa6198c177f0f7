// Nearest-neighbour scaling by column and row tables.
#include "platform/sdl/screen_scaler.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace brindle {

namespace {

// Source coordinates of each placed pixel along one axis.
void fillTable(std::vector<int32_t>& table, const PlacementAxis& axis) {
  table.resize(static_cast<size_t>(axis.placedSize));
  // Doubling a 320 pixel row to 640 gives 0, 0, 1, 1 and so on. The clamp keeps each entry a valid
  // index, so scaleRows reads without checking.
  for (int32_t i = 0; i < axis.placedSize; ++i)
    table[static_cast<size_t>(i)] =
        std::clamp(screenCoordinate(axis, axis.placedStart + i), 0, axis.screenSize - 1);
}

}  // namespace

bool buildScaler(ScreenScaler& scaler, const ScreenPlacement& placement, int32_t screenWidth,
                 int32_t screenHeight) {
  scaler.screenWidth = screenWidth;
  scaler.screenHeight = screenHeight;
  try {
    // Drawable pixels are both the positions and the pixels here.
    const int32_t right = placement.x + placement.width;
    const int32_t bottom = placement.y + placement.height;
    // Equal window and drawable sizes make points and pixels the same in screenCoordinate; the
    // length up to the placement's far edge serves as both.
    fillTable(scaler.sourceColumns, horizontalAxis(placement, right, right, screenWidth));
    fillTable(scaler.sourceRows, verticalAxis(placement, bottom, bottom, screenHeight));
    scaler.scaledRow.resize(scaler.sourceColumns.size());
  } catch (const std::bad_alloc&) {
    // An allocation may fail after an earlier table was filled, so all three are emptied together.
    scaler.sourceColumns.clear();
    scaler.sourceRows.clear();
    scaler.scaledRow.clear();
    return false;
  }
  return true;
}

void placedRowsFor(const ScreenScaler& scaler, int32_t screenFirst, int32_t screenLast,
                   int32_t* first, int32_t* last) {
  const std::vector<int32_t>& rows = scaler.sourceRows;
  // The rows ascend, so binary search finds both ends. With sourceRows 0, 0, 1, 1 screen row 1
  // gives 2 to 3. With 1, 3, 5, a halved screen, row 2 is not shown and gives 1 to 0.
  const auto begin = std::lower_bound(rows.begin(), rows.end(), screenFirst);
  const auto end = std::upper_bound(begin, rows.end(), screenLast);
  *first = static_cast<int32_t>(begin - rows.begin());
  *last = static_cast<int32_t>(end - rows.begin()) - 1;
}

void scaleRows(ScreenScaler& scaler, const uint32_t* screen, int32_t first, int32_t last,
               uint8_t* out, int32_t outPitch) {
  const int32_t width = static_cast<int32_t>(scaler.sourceColumns.size());
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const int32_t* columns = scaler.sourceColumns.data();
  uint32_t* scaled = scaler.scaledRow.data();
  // No source row is -1, so the first one is scaled. Starting afresh on each call matters because
  // the screen may have changed since.
  int32_t scaledSource = -1;
  for (int32_t y = first; y <= last; ++y, out += outPitch) {
    const int32_t source = scaler.sourceRows[static_cast<size_t>(y)];
    const uint32_t* row = screen + static_cast<size_t>(source) * scaler.screenWidth;
    // At equal width each column maps to itself, so the row is copied directly.
    if (width == scaler.screenWidth) {
      std::memcpy(out, row, rowBytes);
      continue;
    }
    // A screen row shown on several placed rows is scaled once.
    if (source != scaledSource) {
      for (int32_t x = 0; x < width; ++x) scaled[x] = row[columns[x]];
      scaledSource = source;
    }
    std::memcpy(out, scaled, rowBytes);
  }
}

}  // namespace brindle
