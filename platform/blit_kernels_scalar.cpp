// The portable row kernels: plain loops, a word at a time. They build on any
// processor; the vector paths are checked against the same reference.
#include <cstring>

#include "platform/blit_kernels.h"

namespace brindle {

namespace {

constexpr uint32_t kColourBits = 0x00FFFFFFu;
constexpr uint32_t kMask = 0x00FF00FFu;

void copyRow(uint8_t* d, const uint8_t* s, size_t bytes) { std::memcpy(d, s, bytes); }

void invertRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  for (size_t i = 0; i < n; ++i) d[i] = ~s[i];
}

void transparentRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t colour = s[i] & kColourBits;
    if (colour != kMask) d[i] = colour;
  }
}

void andRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  for (size_t i = 0; i < n; ++i) d[i] &= s[i];
}

void orRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  for (size_t i = 0; i < n; ++i) d[i] |= s[i];
}

void xorRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  for (size_t i = 0; i < n; ++i) d[i] ^= s[i];
}

// Per byte (d * (256 - a) + s * a) >> 8, which equals d + floor((s - d) a / 256).
// Two bytes at a time in 16-bit fields of a word: red and blue, alpha and green.
void alphaRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t sp = s[i];
    const uint32_t dp = d[i];
    const uint32_t a = sp >> 24;
    const uint32_t rb = ((dp & 0x00FF00FFu) * (256 - a) + (sp & 0x00FF00FFu) * a) >> 8;
    const uint32_t ag = ((dp >> 8) & 0x00FF00FFu) * (256 - a) + ((sp >> 8) & 0x00FF00FFu) * a;
    d[i] = (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
  }
}

// Per byte min(255, d + (s * alpha >> 8)).
void addRow(uint32_t* d, const uint32_t* s, size_t n, uint32_t alpha) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t sp = s[i];
    if ((sp & kColourBits) == kMask) continue;
    const uint32_t dp = d[i];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      uint32_t sum = ((dp >> shift) & 0xFF) + ((((sp >> shift) & 0xFF) * alpha) >> 8);
      if (sum > 255) sum = 255;
      out |= sum << shift;
    }
    d[i] = out;
  }
}

const BlitKernels kKernels = {copyRow, invertRow, transparentRow, andRow,
                              orRow,   xorRow,    alphaRow,       addRow};

}  // namespace

const BlitKernels* scalarBlitKernels() { return &kKernels; }

}  // namespace brindle
