// A tiny PNG writer for test fixtures: 8-bit RGBA, no interlace, filter 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brindle {

// The PNG bytes of a width by height picture; `pixels` holds 0xAARRGGBB
// words row by row.
std::vector<uint8_t> encodePngRgba(int32_t width, int32_t height,
                                   const std::vector<uint32_t>& pixels);

// Writes `bytes` to a file of this process in the temporary folder and
// yields its path.
std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace brindle
