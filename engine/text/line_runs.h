// A line split into runs of one direction and script: bidirectional levels
// from FriBiDi, scripts guessed from the characters, the runs put in visual
// order. Internal to engine/text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text/font_cache.h"

namespace brindle {

// A line's base direction: from its own first strong character (a line of
// its own), or given (a line wrapped out of a paragraph takes the
// paragraph's).
enum class LineDirection : int32_t { kAuto, kLeftToRight, kRightToLeft };

// Text that cannot hold a right-to-left character (plain ASCII, anything
// below U+0590) skips FriBiDi and the script lookups, which would find one
// level and, for ASCII, one script; kGeneral runs them anyway, so that the
// two can be compared.
enum class BidiShortcuts : int32_t { kTake, kGeneral };

// The runs of the `length` code points in visual order (left to right),
// kept in `scratch`; none for an empty line.
const std::vector<LineRun>& visualRuns(const char32_t* text, size_t length, LineDirection base,
                                       ShapeScratch& scratch,
                                       BidiShortcuts shortcuts = BidiShortcuts::kTake);

// The direction of a paragraph by its first strong character; kAuto when it
// has none.
LineDirection paragraphDirection(const char32_t* text, size_t length,
                                 BidiShortcuts shortcuts = BidiShortcuts::kTake);

}  // namespace brindle
