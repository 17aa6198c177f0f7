// Rows that differ from the last picture shown, found from both ends.
#include "platform/sdl/changed_rows.h"

#include <cstddef>
#include <cstring>

namespace brindle {

// Trims equal rows off both ends of a range with memcmp and copies what is left, so with rows 3
// and 6 of 0 to 9 changed, rows 3 to 6 are copied, the equal ones between included.
bool takeChangedRows(uint32_t* shown, const uint32_t* screen, int32_t width, int32_t* first,
                     int32_t* last) {
  const size_t rowWords = static_cast<size_t>(width);
  auto same = [&](int32_t row) {
    const size_t at = static_cast<size_t>(row) * rowWords;
    return std::memcmp(shown + at, screen + at, rowWords * 4) == 0;
  };
  while (*first <= *last && same(*first)) ++*first;
  while (*last >= *first && same(*last)) --*last;
  if (*first > *last) return false;
  copyRows(shown, screen, width, *first, *last);
  return true;
}

void copyRows(uint32_t* shown, const uint32_t* screen, int32_t width, int32_t first,
              int32_t last) {
  // An empty range must stop here: a negative row count would become a huge size_t.
  if (first > last) return;
  const size_t rowWords = static_cast<size_t>(width);
  std::memcpy(shown + static_cast<size_t>(first) * rowWords,
              screen + static_cast<size_t>(first) * rowWords,
              static_cast<size_t>(last - first + 1) * rowWords * 4);
}

}  // namespace brindle
