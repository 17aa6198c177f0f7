// The picture a text draw makes, as pieces of coverage placed on the target
// (line inks, or single glyphs of lines too large to keep whole), and the
// one routine that draws them as a single image through the row kernels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/text/font_cache.h"

namespace brindle {

// [start, end) code point ranges of the lines of `text`, split at "\n" (a
// "\r" before it belongs to the break); an empty text has no lines.
void splitLines(const std::u32string& text, std::vector<std::pair<size_t, size_t>>& lines);
// The same over the bytes of NUL-terminated UTF-8: a newline byte never lies
// inside a sequence, so splitting before decoding gives the same lines.
void splitLines(const char* text, std::vector<std::pair<size_t, size_t>>& lines);

// Adds the pieces of `line` with its origin (left edge, baseline) at (x, y).
void addLinePieces(Font& font, ShapedLine& line, int64_t x, int64_t y,
                   std::vector<CoveragePiece>& pieces);

// Draws the pieces as one image covering their union, each pixel `colour`
// with alpha = colour's alpha x coverage / 255 (the larger coverage where
// pieces overlap), in `mode` 0..37, clipped to `clip` when it is set; the
// same pixels, locking and changed rows as drawImageOnto of that image.
void drawCoveragePieces(Font& font, Image& target, const std::vector<CoveragePiece>& pieces,
                        const Rect* clip, uint32_t colour, int32_t mode);

}  // namespace brindle
