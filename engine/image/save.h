// Saving images as PNG: to a file written whole or not at all, to a block in
// memory, and the screen as a screenshot. The encoding is lossless and picks
// the smallest fitting colour type (engine/png/png_write.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/image/image.h"
#include "platform/truth.h"

namespace brindle {

// Writes the image's 4-byte pixels as the PNG file `fileName` at zlib `level`
// (0 to 9, -1 for zlib's default), replacing any file or symbolic link there;
// a file replaced keeps its permission bits and, where permitted, its owner
// (engine/png/png_write.h tells how the file is written). False, with no file
// written, any old one intact and a reason in lastError(), for an image
// without a 4-byte buffer, a null name, another level, or any failure to
// write.
Truth savePngFile(const Image& image, const char* fileName, int32_t level);

// Encodes the image as PNG into a new block: `bytes` and `size` receive it,
// to be freed with releasePngMemory. False, with `bytes` null, `size` 0 and a
// reason in lastError(), for an image without a 4-byte buffer, another level,
// or no memory.
Truth savePngMemory(const Image& image, int32_t level, uint8_t*& bytes, size_t& size);

// Frees a block from savePngMemory; null is accepted and does nothing.
void releasePngMemory(uint8_t* bytes);

// Writes the screen (alpha taken as 255) as the PNG file `fileName` at zlib's
// default level; false, with a reason in lastError(), when no screen is open
// or the file cannot be written.
Truth saveScreenshot(const char* fileName);

}  // namespace brindle
