// Choosing and applying the PNG filter of one row for the writer.
//
// The rule: of the five filter types, the one whose filtered bytes, each read
// as a signed byte, have the smallest sum of absolute values; ties go to the
// lowest type. The plain per-byte rule is chooseFilterReference; the SSE2 and
// AVX2 kernels give the same type and the same bytes, and bestFilterChooser
// picks the fastest the processor runs, once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// Bytes of zeros every row handed to a chooser has before its first byte, so
// the kernels read left and upper-left neighbours without special cases;
// stride is at most this.
constexpr size_t kFilterRowPadding = 32;

// Filters `length` bytes of `row` (`above` is the previous raw row, all zeros
// for the first one) with the best type for `stride` bytes per pixel (1 to
// kFilterRowPadding), writes the filtered bytes to `out` (not the type byte) and yields the
// type (0 to 4).
using FilterChooser = int32_t (*)(const uint8_t* row, const uint8_t* above, size_t length,
                                  int32_t stride, uint8_t* out);

// The filtered value of `x` for `type` with left `a`, above `b`, upper-left `c`.
uint8_t filterByte(int32_t type, uint8_t x, uint8_t a, uint8_t b, uint8_t c);

// The plain rule, byte by byte; reads no padding (null `above` means zeros).
int32_t chooseFilterReference(const uint8_t* row, const uint8_t* above, size_t length,
                              int32_t stride, uint8_t* out);
// The vector kernels (null when not built for this processor family).
extern const FilterChooser chooseFilterSse2;
extern const FilterChooser chooseFilterAvx2;

// Filters `length` bytes of `row` with the given `type` (0 to 4) into `out`;
// the same padding rule as the choosers. For testing each filter on its own.
using FilterApplier = void (*)(int32_t type, const uint8_t* row, const uint8_t* above,
                               size_t length, int32_t stride, uint8_t* out);
void applyFilterReference(int32_t type, const uint8_t* row, const uint8_t* above, size_t length,
                          int32_t stride, uint8_t* out);
extern const FilterApplier applyFilterSse2;
extern const FilterApplier applyFilterAvx2;

// The fastest chooser this processor runs, decided on the first call.
FilterChooser bestFilterChooser();

}  // namespace brindle
