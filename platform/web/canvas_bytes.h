// The engine's screen words as a 2D canvas takes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// Writes `count` words 0xAARRGGBB as the bytes R, G, B, 255 each into `out`
// (4 * count bytes): the canvas's pixels are opaque whatever the screen's
// alpha holds. Vectorised where WebAssembly's vectors are built in.
void toCanvasBytes(const uint32_t* words, size_t count, uint8_t* out);

}  // namespace brindle
