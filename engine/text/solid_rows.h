// The alpha mode with one source pixel over a run of destination pixels: a
// shape's interior, a filled rectangle. Each destination pixel d becomes,
// per channel, (d x (256 - a) + s x a) >> 8 for the source s and its alpha
// a, which is the alpha mode's rule for a row of copies of s; with the
// source's own products made once, a vector step is two products per eight
// channels. Built plainly, for SSE2, AVX2 and AVX-512, bit-exact with each other
// (solid_rows_test).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/text/coverage_rows.h"

namespace brindle {

using SolidAlphaRow = void (*)(uint32_t* destination, int32_t count, uint32_t source);

// The plain rule, pixel by pixel.
void solidAlphaRowPlain(uint32_t* destination, int32_t count, uint32_t source);
// The vector builds; null where the build lacks them (AVX2 and AVX-512
// are taken only once the processor says it runs them).
extern const SolidAlphaRow solidAlphaRowSse2;
extern const SolidAlphaRow solidAlphaRowAvx2;
extern const SolidAlphaRow solidAlphaRowAvx512;
// The fastest build this processor runs.
SolidAlphaRow activeSolidAlphaRow();

// The solid row with its first pixel blended from `head` and its last
// from `tail` (a rectangle's row with its edge pixels), in one pass;
// count of 2 or more (1: the head alone).
using SolidAlphaEdgesRow = void (*)(uint32_t* destination, int32_t count, uint32_t source,
                                    uint32_t head, uint32_t tail);
void solidAlphaEdgesRowPlain(uint32_t* destination, int32_t count, uint32_t source, uint32_t head,
                             uint32_t tail);
extern const SolidAlphaEdgesRow solidAlphaEdgesRowSse2;
extern const SolidAlphaEdgesRow solidAlphaEdgesRowAvx2;
extern const SolidAlphaEdgesRow solidAlphaEdgesRowAvx512;
SolidAlphaEdgesRow activeSolidAlphaEdgesRow();

// `rows` such rows, each `pitch` bytes below the one before (a rectangle's
// rows of full height), with what the row's lanes need made once: built for
// AVX-512 only (null elsewhere); activeSolidAlphaEdgesRows is null where it
// is not taken, and the rows are then the row's calls one by one.
using SolidAlphaEdgesRows = void (*)(uint32_t* firstRow, ptrdiff_t pitch, int32_t rows,
                                     int32_t count, uint32_t source, uint32_t head, uint32_t tail);
extern const SolidAlphaEdgesRows solidAlphaEdgesRowsAvx512;
SolidAlphaEdgesRows activeSolidAlphaEdgesRows();

// The alpha mode over a row of sources, each pixel its own (the edge
// pixels of a shape, with their coverage in their alpha), for runs of any
// length, short ones included: built for AVX-512 only (null elsewhere, and
// taken only once the processor says it runs it); activeAlphaPixelsRow is
// null where it is not taken.
using AlphaPixelsRow = void (*)(uint32_t* destination, const uint32_t* source, int32_t count);
extern const AlphaPixelsRow alphaPixelsRowAvx512;
AlphaPixelsRow activeAlphaPixelsRow();

// The same row of sources blended onto `rows` rows, each `pitch` bytes below
// the one before (a frame's sides down its band of rows); built and taken
// as the row of sources is.
using AlphaPixelsRows = void (*)(uint32_t* firstRow, ptrdiff_t pitch, int32_t rows,
                                 const uint32_t* source, int32_t count);
extern const AlphaPixelsRows alphaPixelsRowsAvx512;
AlphaPixelsRows activeAlphaPixelsRows();

// The rule for one pixel: the coverage rule's at full coverage, which
// leaves the source as it is.
inline uint32_t solidAlphaPixel(uint32_t source, uint32_t destination) {
  return alphaCoveragePixel(255, source, destination);
}

// The same rule for one pixel in one 64-bit word: the four channels in
// 16-bit fields, where no product or sum reaches the next field.
inline uint32_t alphaBlendPixel(uint32_t source, uint32_t destination) {
  const uint64_t alpha = source >> 24;
  const auto spread = [](uint32_t p) {
    return uint64_t{p & 0x00FF00FFu} | (uint64_t{p & 0xFF00FF00u} << 24);
  };
  const uint64_t sum =
      ((spread(destination) * (256 - alpha) + spread(source) * alpha) >> 8) & 0x00FF00FF00FF00FFu;
  return (static_cast<uint32_t>(sum) & 0x00FF00FFu) |
         (static_cast<uint32_t>(sum >> 24) & 0xFF00FF00u);
}

// The source's products per 16-bit lane as the vector builds take them:
// blue x a and red x a (the even bytes), green x a and alpha x a (the odd).
inline uint32_t solidEvenProducts(uint32_t source) {
  const uint32_t a = source >> 24;
  return ((source & 0xFF) * a) | ((((source >> 16) & 0xFF) * a) << 16);
}
inline uint32_t solidOddProducts(uint32_t source) {
  const uint32_t a = source >> 24;
  return (((source >> 8) & 0xFF) * a) | ((a * a) << 16);
}

}  // namespace brindle
