// Nearest-neighbour scaling of the screen onto its placement in the window.
// The tables come from screenCoordinate, so the pixel drawn at any window
// position is the one the pointer reports there, whatever SDL's own
// stretching would round to.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen_placement.h"

namespace brindle {

struct ScreenScaler {
  int32_t screenWidth = 0, screenHeight = 0;
  // The screen column of each placed column and the screen row of each
  // placed row, ascending.
  std::vector<int32_t> sourceColumns;
  std::vector<int32_t> sourceRows;
  // One scaled row, copied to every placed row that shows it: the output
  // may be a texture's write-only memory.
  std::vector<uint32_t> scaledRow;
};

// Builds the tables for a screen of that size shown at `placement`; false
// (and empty tables) when memory runs out.
bool buildScaler(ScreenScaler& scaler, const ScreenPlacement& placement, int32_t screenWidth,
                 int32_t screenHeight);

// The placed rows that show screen rows screenFirst to screenLast; *first >
// *last when none does.
void placedRowsFor(const ScreenScaler& scaler, int32_t screenFirst, int32_t screenLast,
                   int32_t* first, int32_t* last);

// Writes placed rows first to last, row `first` at `out`, `outPitch` bytes
// apart, from a screen of tightly packed rows.
void scaleRows(ScreenScaler& scaler, const uint32_t* screen, int32_t first, int32_t last,
               uint8_t* out, int32_t outPitch);

}  // namespace brindle
